#pragma once

// Sets one of the flags an area counts as unsaved (a part the mouse did not take) and tells
// dirtyChanged only when the area's dirty itself changed.
template<typename Area> void setDirtyFlag(Area& area, bool& flag, bool value)
{
    if (flag == value)
        return;
    const bool wasDirty = area.dirty();
    flag = value;
    if (area.dirty() != wasDirty)
        emit area.dirtyChanged();
}
