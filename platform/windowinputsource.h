#pragma once

#include "evdevkeys.h"
#include "inputsource.h"

#include <QObject>
#include <QPoint>

#include <vector>

class QEvent;
class QMouseEvent;

// Input capture from the program's own windows, for window systems that let no program observe
// another's input (Wayland): an event filter on the application sees every key and mouse button
// that reaches one of its windows and turns it into the same hook records as the X11 source
// (the key's native scan code is the XKB key code, evdev + 8, on Wayland and X11 alike). Keys are
// heard only while a window of the program has the focus; keys still held when it loses the focus
// are reported released then, since their releases go elsewhere.
//
// Each event is taken once, where the window system delivers it to a window; the copies Qt
// forwards to widgets and to the scene's own window are not events of their own. Auto-repeat is
// not reported, and neither are keys without a scan code (synthetic events). A button whose
// release the window never got (a drag handed to the compositor) is reported released at the next
// mouse event that shows it up.
class WindowInputSource : public QObject, public InputSource {
    Q_OBJECT
public:
    explicit WindowInputSource(QObject* parent = nullptr);
    ~WindowInputSource() override;

    // False without a GUI application object.
    bool install(KeyboardProc keyboard, MouseProc mouse) override;
    void uninstall() override;
    bool isInstalled() const { return installed_; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void key(int evdevCode, bool down);
    void mouse(const QMouseEvent* event);
    void button(Qt::MouseButton which, bool down, QPoint at);
    void releaseHeld();

    bool installed_ = false;
    KeyRecordTranslator keys_;
    std::vector<int> heldKeys_;    // evdev codes, in the order pressed
    Qt::MouseButtons heldButtons_; // seen pressed, not yet released
    KeyboardProc keyboard_;
    MouseProc mouse_;
};
