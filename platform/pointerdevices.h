#pragma once

#include <QList>
#include <QObject>
#include <QString>

// The mice of the display server, as the desktop layers that keep a setting per device need them.
// Touchpads are left out: every desktop gives them a speed of their own.
class PointerDevices : public QObject {
    Q_OBJECT
public:
    struct Mouse {
        int id = 0;
        QString name; // as the server names it
    };

    using QObject::QObject;

    // The mice whose pointer acceleration can be set, in the server's order.
    virtual QList<Mouse> mice() = 0;
    // Sets a mouse's libinput pointer acceleration (−1 … 1); false when the server refused it.
    virtual bool setAcceleration(int id, double acceleration) = 0;

signals:
    // A pointer device was plugged in (or enabled).
    void plugged();
};
