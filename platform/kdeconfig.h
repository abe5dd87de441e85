#pragma once

#include <QByteArray>
#include <QString>

#include <optional>

// Edits of KDE's configuration files (kdeglobals, kcminputrc) that keep everything else of the
// file as it was: other groups and keys, comments, localised and marked entries. QSettings would
// rewrite the whole file in its own dialect, which KDE reads differently.
namespace kdeconfig {

// The file's text with `key=value` in `group` (a plain group name such as "KDE"): the key's line
// is replaced, or added at the end of the group, or the group is added at the end of the file.
// Nothing when KDE marks the file, the group or the key immutable ("[$i]"): KDE would ignore the
// value.
std::optional<QByteArray> withEntry(const QByteArray& text, const QString& group,
                                    const QString& key, const QString& value);

// The value of `key` in `group`, or nothing when the file has none.
std::optional<QString> entry(const QByteArray& text, const QString& group, const QString& key);

} // namespace kdeconfig
