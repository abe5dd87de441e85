#pragma once

#include <QString>

// The identity of this program for one user: the same for every start of the same executable by
// the same user, different for other users and for copies of the program installed elsewhere.
// Needs the application object.
QString instanceKey();
// The same for the program at executablePath, for tools that talk to it.
QString instanceKey(QString executablePath);

// Why path cannot serve as a folder private to this user (it must be a real folder, not a link,
// owned by this user, with mode 0700), or an empty string when it can.
QString privateFolderProblem(const QString& path);

// The user's private runtime folder, where the instance lock and the copy-data socket live:
// XDG_RUNTIME_DIR when it passes privateFolderProblem, otherwise "meridax-mouse-runtime" in the
// user's cache folder (XDG_CACHE_HOME or ~/.cache), made with mode 0700 and checked the same way.
// Never the shared temporary folder, where anybody could take the names first. Empty, with a
// warning, when neither folder is usable.
QString userRuntimeDirectory();
