#pragma once

#include <QString>

// Who the program is to the desktop and to the package; packaging/ uses the same names.
namespace ProgramInfo {

// The executable, and the name of the per-user folders (~/.local/share/meridax-mouse).
inline constexpr char kName[] = "meridax-mouse";

// The reverse-DNS id: the desktop entry, the AppStream metadata, the icon and the login start
// entry are all "<appId>.desktop" or "<appId>.svg".
QString appId();
QString version();

// Gives the application object the program's name, version and desktop entry.
void apply();

} // namespace ProgramInfo
