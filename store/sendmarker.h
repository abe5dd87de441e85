#pragma once

#include <QString>

// The mark that the mouse may not hold the profile in use whole: set before a sequence that sends
// a whole profile (a restore, a profile switch, a factory reset) starts, and removed once its last
// block is out. A run that ended in between (a logout, a kill, the mouse pulled out) leaves it,
// and the next start or connection sends the profile in use whole. The mark is a small file of
// the user's data folder naming what set it.
namespace SendMarker {

QString path(const QString& dataDir);
// Sets the mark (synced, so that it survives a power cut); false when it cannot be written.
bool set(const QString& dataDir, const QString& what);
void clear(const QString& dataDir);
bool isSet(const QString& dataDir);
// What set the mark ("restore", "switch", …); empty when there is none.
QString what(const QString& dataDir);

} // namespace SendMarker
