#include "windowinputsource.h"

#include <QGuiApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QWindow>

#include <algorithm>

namespace {

constexpr quint32 kXkbOffset = 8; // XKB key code = evdev code + 8

// Qt's buttons as X button numbers, the numbering mouseMessageForButton() takes.
struct ButtonNumber {
    Qt::MouseButton button;
    int number;
};
constexpr ButtonNumber kButtons[] = {
    {Qt::LeftButton, 1}, {Qt::MiddleButton, 2},  {Qt::RightButton, 3},
    {Qt::BackButton, 8}, {Qt::ForwardButton, 9},
};

int buttonNumber(Qt::MouseButton button)
{
    for (const ButtonNumber& b : kButtons) {
        if (b.button == button)
            return b.number;
    }
    return 0;
}

} // namespace

WindowInputSource::WindowInputSource(QObject* parent) : QObject(parent) {}

WindowInputSource::~WindowInputSource()
{
    uninstall();
}

bool WindowInputSource::install(KeyboardProc keyboard, MouseProc mouse)
{
    uninstall();
    auto* app = qobject_cast<QGuiApplication*>(QCoreApplication::instance());
    if (!app)
        return false;
    keyboard_ = std::move(keyboard);
    mouse_ = std::move(mouse);
    app->installEventFilter(this);
    // The releases of keys still held when the program loses the focus go to another program.
    connect(app, &QGuiApplication::focusWindowChanged, this, [this](QWindow* focus) {
        if (!focus)
            releaseHeld();
    });
    installed_ = true;
    return true;
}

void WindowInputSource::uninstall()
{
    if (!installed_)
        return;
    if (QCoreApplication* app = QCoreApplication::instance()) {
        app->removeEventFilter(this);
        disconnect(app, nullptr, this, nullptr);
    }
    keyboard_ = nullptr;
    mouse_ = nullptr;
    heldKeys_.clear();
    heldButtons_ = {};
    installed_ = false;
}

bool WindowInputSource::eventFilter(QObject* watched, QEvent* event)
{
    // Only what the window system hands to a window; never consumed.
    if (!event->spontaneous() || !watched->isWindowType())
        return false;
    switch (event->type()) {
    case QEvent::KeyPress:
    case QEvent::KeyRelease: {
        const auto* k = static_cast<const QKeyEvent*>(event);
        if (!k->isAutoRepeat() && k->nativeScanCode() > kXkbOffset)
            key(int(k->nativeScanCode() - kXkbOffset), event->type() == QEvent::KeyPress);
        break;
    }
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseMove:
        mouse(static_cast<const QMouseEvent*>(event));
        break;
    default:
        break;
    }
    return false;
}

void WindowInputSource::key(int evdevCode, bool down)
{
    const auto held = std::find(heldKeys_.begin(), heldKeys_.end(), evdevCode);
    if (down && held == heldKeys_.end())
        heldKeys_.push_back(evdevCode);
    else if (!down && held != heldKeys_.end())
        heldKeys_.erase(held);
    const std::optional<KeyboardHookRecord> record = keys_.translate(evdevCode, down);
    // A copy: the procedure may uninstall the source while it runs.
    if (KeyboardProc keyboard = keyboard_; record && keyboard)
        keyboard(*record);
}

void WindowInputSource::mouse(const QMouseEvent* event)
{
    // Wayland tells a program nothing about where its window is: there the position is the
    // pointer's place in the window.
    const QPoint at = event->globalPosition().toPoint();
    // A button the window system no longer reports held was let go where the program could not
    // see it: a drag handed to the compositor ends with a release the window never gets.
    Qt::MouseButtons gone = heldButtons_ & ~event->buttons();
    if (event->type() == QEvent::MouseButtonRelease)
        gone &= ~event->button();
    for (const ButtonNumber& b : kButtons) {
        if (gone & b.button)
            button(b.button, false, at);
    }
    if (event->type() != QEvent::MouseMove)
        button(event->button(), event->type() == QEvent::MouseButtonPress, at);
}

void WindowInputSource::button(Qt::MouseButton which, bool down, QPoint at)
{
    const int number = buttonNumber(which);
    // Only releases of presses seen here: never a second one for a release already reported.
    if (number == 0 || (!down && !heldButtons_.testFlag(which)))
        return;
    heldButtons_.setFlag(which, down);
    const std::optional<uint32_t> message = mouseMessageForButton(number, down);
    if (MouseProc mouse = mouse_; message && mouse)
        mouse(MouseHookRecord{hook::Action, *message, at.x(), at.y()});
}

void WindowInputSource::releaseHeld()
{
    // Last pressed first, so that modifiers outlast the keys they modify.
    while (installed_ && !heldKeys_.empty())
        key(heldKeys_.back(), false);
}
