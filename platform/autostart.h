#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

// The program's login start: an XDG autostart entry "<appId>.desktop" in
// $XDG_CONFIG_HOME/autostart (~/.config/autostart), which the desktop runs at every login.
class Autostart {
public:
    // command: the program and its arguments, as the entry is to run them.
    Autostart(const QString& appId, const QString& name, const QStringList& command);

    QString entryPath() const;
    // The entry exists and is not switched off (Hidden=true, or X-GNOME-Autostart-enabled=false
    // as GNOME's start-up settings write it).
    bool isEnabled() const;
    // Writes or removes the entry. False, with the reason in *error, when that failed; the entry
    // is then as it was.
    bool setEnabled(bool enabled, QString* error = nullptr) const;
    // The text of the entry that setEnabled(true) writes.
    QByteArray entry() const;

    // How the program at programPath is best named in an entry: by its bare name when that name
    // finds this very program on PATH (as for /usr/bin/meridax-mouse, which survives upgrades),
    // otherwise by its absolute path.
    static QString programReference(const QString& programPath);

private:
    QString appId_, name_;
    QStringList command_;
};

// The Exec value of a desktop entry that runs command: arguments quoted where they hold a reserved
// character, '%' doubled, and the value escapes of the entry format applied.
QString desktopExecValue(const QStringList& command);

// Whether an entry's text leaves it switched on (see Autostart::isEnabled).
bool desktopEntryEnabled(const QByteArray& text);
