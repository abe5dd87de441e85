#pragma once

// What the device link tells the window that owns it, on the GUI thread: the report listener's
// findings, queued there from its pool thread in the order they happened.
class LinkOwner {
public:
    virtual ~LinkOwner() = default;

    // The mouse's DPI button switched to this stage (1-based, as the mouse reported it).
    virtual void dpiStageReported(int stage) = 0;
    // The mouse in use went away: its report interface no longer opens.
    virtual void deviceRemoved() = 0;
};
