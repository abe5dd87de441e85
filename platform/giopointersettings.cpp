// Before any Qt header: Qt's "signals" keyword would clash with a GIO struct member.
#include <gio/gio.h>

#include "giopointersettings.h"

#include <QFile>

#include <algorithm>
#include <cmath>

namespace {

double unchanged(double acceleration)
{
    return acceleration;
}

// MATE's mouse preferences: an acceleration slider 1 … 10, stored as is in "motion-acceleration",
// which MATE's settings daemon spreads over libinput's −1 … 1; so a libinput acceleration a is
// stored as 1 + 4.5 (a + 1), to two decimals. Its double-click time goes from 100 to 1000 ms.
double mateAcceleration(double acceleration)
{
    return std::round(100.0 * (1.0 + 4.5 * (acceleration + 1.0))) / 100.0;
}

// GNOME keeps libinput's −1 … 1 as "speed"; its double-click time is given up to Windows' own
// longest, 5000 ms. Cinnamon's mouse settings show the same −1 … 1 as a slider and a double-click
// time from 100 to 1000 ms, which is what it gets.
const GioPointerScheme kGnome{
    "org.gnome.desktop.peripherals.mouse", "speed", unchanged, "double-click", 1, 5000};
const GioPointerScheme kMate{"org.mate.peripherals-mouse",
                             "motion-acceleration",
                             mateAcceleration,
                             "double-click",
                             100,
                             1000};
const GioPointerScheme kCinnamon{
    "org.cinnamon.desktop.peripherals.mouse", "speed", unchanged, "double-click", 100, 1000};

GSettingsSchemaSource* openSource(const QString& directory)
{
    if (directory.isEmpty()) {
        GSettingsSchemaSource* source = g_settings_schema_source_get_default();
        return source ? g_settings_schema_source_ref(source) : nullptr;
    }
    GError* error = nullptr;
    GSettingsSchemaSource* source = g_settings_schema_source_new_from_directory(
        QFile::encodeName(directory).constData(), nullptr, FALSE, &error);
    if (error)
        g_error_free(error);
    return source;
}

// Writes one value, refusing what the schema would reject instead of letting GSettings complain.
bool setChecked(GSettings* settings, const char* key, GVariant* value)
{
    g_variant_ref_sink(value);
    bool ok = false;
    GSettingsSchema* schema = nullptr;
    g_object_get(settings, "settings-schema", &schema, nullptr);
    if (schema) {
        GSettingsSchemaKey* schemaKey = g_settings_schema_get_key(schema, key);
        ok = g_variant_is_of_type(value, g_settings_schema_key_get_value_type(schemaKey)) &&
             g_settings_schema_key_range_check(schemaKey, value) &&
             g_settings_is_writable(settings, key) && g_settings_set_value(settings, key, value);
        g_settings_schema_key_unref(schemaKey);
        g_settings_schema_unref(schema);
    }
    g_variant_unref(value);
    if (ok)
        g_settings_sync();
    return ok;
}

} // namespace

const GioPointerScheme* gioPointerScheme(PointerDesktop desktop)
{
    switch (desktop) {
    case PointerDesktop::Gnome:
        return &kGnome;
    case PointerDesktop::Mate:
        return &kMate;
    case PointerDesktop::Cinnamon:
        return &kCinnamon;
    case PointerDesktop::Kde:
    case PointerDesktop::Xfce:
    case PointerDesktop::Lxqt:
    case PointerDesktop::Other:
        break;
    }
    return nullptr;
}

std::optional<double> gnomePointerSpeed(int speed)
{
    return pointerAcceleration(speed);
}

std::optional<int> gnomeDoubleClickTime(int ms)
{
    if (ms <= 0)
        return std::nullopt;
    return qMin(ms, kGnome.longestDoubleClick);
}

GioPointerSettings::GioPointerSettings(const QString& schemaDirectory)
    : GioPointerSettings(kGnome, schemaDirectory)
{}

GioPointerSettings::GioPointerSettings(const GioPointerScheme& scheme,
                                       const QString& schemaDirectory)
    : scheme_(scheme)
{
    GSettingsSchemaSource* source = openSource(schemaDirectory);
    if (!source)
        return;
    // Looked up first: creating settings for a schema that is not installed would abort.
    if (GSettingsSchema* schema = g_settings_schema_source_lookup(source, scheme.schema, TRUE)) {
        hasSpeed_ = g_settings_schema_has_key(schema, scheme.speedKey);
        hasDoubleClick_ = g_settings_schema_has_key(schema, scheme.doubleClickKey);
        settings_ = g_settings_new_full(schema, nullptr, nullptr);
        g_settings_schema_unref(schema);
    }
    g_settings_schema_source_unref(source);
}

GioPointerSettings::~GioPointerSettings()
{
    if (settings_)
        g_object_unref(settings_);
}

bool GioPointerSettings::setMouseSpeed(int speed)
{
    const std::optional<double> acceleration = pointerAcceleration(speed);
    if (!settings_ || !hasSpeed_ || !acceleration)
        return false;
    return setChecked(settings_, scheme_.speedKey,
                      g_variant_new_double(scheme_.speed(*acceleration)));
}

bool GioPointerSettings::setDoubleClickTime(int ms)
{
    if (!settings_ || !hasDoubleClick_ || ms <= 0)
        return false;
    const int value = std::clamp(ms, scheme_.shortestDoubleClick, scheme_.longestDoubleClick);
    return setChecked(settings_, scheme_.doubleClickKey, g_variant_new_int32(value));
}

bool GioPointerSettings::setWheelScrollLines(unsigned)
{
    // These desktops scroll by their own rule and keep no line count for the wheel.
    return false;
}

PointerApplies GioPointerSettings::applies(PointerSetting setting)
{
    switch (setting) {
    case PointerSetting::Speed:
        return settings_ && hasSpeed_ ? PointerApplies::Now : PointerApplies::Never;
    case PointerSetting::DoubleClick:
        return settings_ && hasDoubleClick_ ? PointerApplies::Now : PointerApplies::Never;
    case PointerSetting::WheelLines:
        break;
    }
    return PointerApplies::Never;
}
