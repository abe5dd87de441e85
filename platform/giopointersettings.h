#pragma once

#include "pointersettings.h"

#include <QString>

#include <optional>

struct _GSettings;

// Where a GSettings desktop keeps the pointer speed and the double-click time, and how its own
// settings tool maps them (see gioPointerScheme).
struct GioPointerScheme {
    const char* schema;
    const char* speedKey;
    // The stored speed for a libinput acceleration −1 … 1.
    double (*speed)(double acceleration);
    const char* doubleClickKey;
    int shortestDoubleClick;
    int longestDoubleClick;
};

// The scheme of a desktop that keeps its pointer settings in GSettings (GNOME and the desktops
// built on it, MATE, Cinnamon); nothing for the others.
const GioPointerScheme* gioPointerScheme(PointerDesktop desktop);

// Pointer settings of a desktop through GSettings, on the scheme's schema. None of these desktops
// keeps a line count for the wheel, so that call always fails. Without the schema every call
// fails. The desktop's settings daemon applies each change at once.
class GioPointerSettings : public PointerSettings {
public:
    // schemaDirectory: empty for the system's schemas, or a folder with a compiled schema file.
    explicit GioPointerSettings(const GioPointerScheme& scheme,
                                const QString& schemaDirectory = {});
    // GNOME's.
    explicit GioPointerSettings(const QString& schemaDirectory = {});
    ~GioPointerSettings() override;
    GioPointerSettings(const GioPointerSettings&) = delete;
    GioPointerSettings& operator=(const GioPointerSettings&) = delete;

    bool isAvailable() const { return settings_ != nullptr; }

    bool setMouseSpeed(int speed) override;
    bool setDoubleClickTime(int ms) override;
    bool setWheelScrollLines(unsigned lines) override;
    PointerApplies applies(PointerSetting setting) override;

private:
    const GioPointerScheme& scheme_;
    _GSettings* settings_ = nullptr;
    bool hasSpeed_ = false;
    bool hasDoubleClick_ = false;
};

// The GNOME speed for a pointer speed 1 … 20: the page's step (speed / 2, step 0 for speed 1)
// spread linearly over −1 … 1. Nothing for speeds outside 1 … 20.
std::optional<double> gnomePointerSpeed(int speed);

// The double-click time the desktop is given: at most 5000 ms; nothing for 0 or less.
std::optional<int> gnomeDoubleClickTime(int ms);
