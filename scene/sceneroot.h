#pragma once

#include <QVariant>
#include <QVariantList>

#include <optional>

class MouseModel;
class QObject;
class QQuickWidget;

// The functions of the scene's root item (main.qml) that the native side calls, one method each,
// with typed arguments. Nothing else names them.
//
// Queued calls run from the event loop, once no device command is under way (a scene function may
// send one); they may be made from any thread. Direct calls run before the method returns, on the
// GUI thread only, and give what the scene's function returned, or nothing when the scene did not
// take the call (no scene yet, no such function, arguments it cannot take). A call the scene did
// not take is logged (mouse.scene, warning); every call is logged as debug ("setCurrentDPI(2)
// direct").
//
// A new root function is one line here: a method that passes its name and arguments to post() or
// call().
class SceneRoot {
public:
    SceneRoot(QQuickWidget& host, MouseModel& model) : host_(host), model_(model) {}

    // Queued.
    void initUI() { post("initUI"); }
    void run() { post("run"); }
    void detectKeyboard(bool isDown, int usbCode) { post("detectKeyboard", {isDown, usbCode}); }
    void detectMouse(bool isDown, int buttonCode, int x, int y)
    {
        post("detectMouse", {isDown, buttonCode, x, y});
    }

    // After a restore replaced the files: every page reads them again and the profile in use is
    // sent. Queued, or direct (for a caller that already runs between device commands).
    void reloadAfterRestore() { post("reloadAfterRestore"); }
    bool reloadAfterRestoreNow() { return call("reloadAfterRestore").has_value(); }

    // Direct; true when the scene took the call.
    bool setProtectUI(int busyTime) { return call("setProtectUI", {busyTime}).has_value(); }
    bool setCurrentDPI(int stage) { return call("setCurrentDPI", {stage}).has_value(); }
    bool showRefusal(const QString& text) { return call("showRefusal", {text}).has_value(); }
    // A field being edited commits its edit (before the window hides or the program quits).
    bool commitEdits() { return call("commitEdits").has_value(); }
    bool reloadLanguage(const QString& code) { return call("reloadLanguage", {code}).has_value(); }
    bool setDpiStage(int stage) { return call("setDpiStage", {stage}).has_value(); }
    bool setReportRate(int rateIndex) { return call("setReportRate", {rateIndex}).has_value(); }
    // Runs what choosing that profile slot on the profile list runs; true when it switched.
    bool switchProfile(int slot) { return call("switchProfile", {slot}).value_or(false).toBool(); }

    // Calls function of root with args now: each argument converted to the type the function
    // declares (untyped script parameters take the variant as it is). The function's result, an
    // invalid variant for a function without one; nothing when the call was not taken (and said
    // so). At most kMaxArgs arguments.
    static constexpr int kMaxArgs = 10;
    static std::optional<QVariant> callFunction(QObject* root, const char* function,
                                                const QVariantList& args);

    // Logs each control that takes the keyboard focus ("focus saveButton"), in mouse.scene's
    // debug output: what a keyboard-only session did can be read back from the log.
    void logFocus();

private:
    void post(const char* function, const QVariantList& args = {});
    std::optional<QVariant> call(const char* function, const QVariantList& args = {});

    QQuickWidget& host_;
    MouseModel& model_;
};
