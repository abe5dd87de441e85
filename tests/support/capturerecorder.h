#pragma once

// What the input capture reports, recorded for comparison: key usages and mouse-button codes with
// their direction and, for buttons, the position.
#include "platform/copydata.h"
#include "shell/inputcapture.h"

#include <QByteArray>
#include <QList>
#include <QTest>

struct CaptureReport {
    int code;
    bool isDown;
    int x = 0;
    int y = 0;
    bool operator==(const CaptureReport&) const = default;
};

namespace QTest {
template<> inline char* toString(const CaptureReport& r)
{
    return qstrdup(QByteArrayLiteral("(%1, %2, %3, %4)")
                       .replace("%1", QByteArray::number(r.code, 16))
                       .replace("%2", r.isDown ? "down" : "up")
                       .replace("%3", QByteArray::number(r.x))
                       .replace("%4", QByteArray::number(r.y))
                       .constData());
}
} // namespace QTest

struct CaptureRecorder {
    QList<CaptureReport> keys;
    QList<CaptureReport> buttons;
    QList<CopyDataRecord> copies;

    void attach(InputCapture& capture)
    {
        capture.registerKeyboardCallback(
            [](uint8_t usage, bool isDown, void* self) {
                static_cast<CaptureRecorder*>(self)->keys.append({usage, isDown});
            },
            this);
        capture.registerMouseCallback(
            [](uint8_t button, bool isDown, int x, int y, void* self) {
                static_cast<CaptureRecorder*>(self)->buttons.append({button, isDown, x, y});
            },
            this);
        capture.registerCopyDataCallback(
            [](const CopyDataRecord& record, void* self) {
                static_cast<CaptureRecorder*>(self)->copies.append(record);
            },
            this);
    }
    void clear()
    {
        keys.clear();
        buttons.clear();
        copies.clear();
    }
};
