import QtQuick
import Meridax.Pages
import "common"
import "basic"
import "Vx"

// The root of the scene: the model's flags and the main texts, the native side's requests (the
// session's signals), the start-up logo, the busy indicator and the line that says why something
// was refused. The screen itself (MainScreen.qml) is built in the background while the logo shows,
// so the window appears at once; requests that need it before it is ready are carried out when it
// is. The palette, fonts and images are the Theme's.
Item {
    id: mainIten
    objectName: "mainIten"
    width: 1024
    height: 640
    visible: false

    // ---- Model and state --------------------------------------------------------------------
    property var mainLang: ["Editor", "Macro Editor", "Gun Editor", "Report Rate", "Config", "Reset",
        "Reset factory setting", "Cancel", "OK", "System setting", "Save", "", "", "", ""]
    // The language stored: the scene reads no other language file as it starts.
    property string language: Native.bridge ? Native.bridge.language() : ""
    // A language written right to left (its file names it so) mirrors the whole layout; the
    // items that must keep their sides (the mouse picture, the hue bar) turn mirroring off.
    readonly property bool rightToLeft: Native.bridge ? Native.bridge.isRightToLeft(language) : false
    LayoutMirroring.enabled: rightToLeft
    LayoutMirroring.childrenInherit: true
    property string url: "https://www.example.com/"
    property bool isColorful: false
    property bool isGun: true
    property string icType: "553-24"
    property bool isPownOn: false
    // The window is on the screen, not hidden in the tray (set by the window): what animates runs
    // only then.
    readonly property bool windowShown: Session.windowShown
    // The screen, once built; null before. Untyped: naming its type here would make this file load
    // the whole screen before it shows anything.
    readonly property var screen: screenLoader.status === Loader.Ready ? screenLoader.item : null
    readonly property bool isUnsaved: screen ? screen.isUnsaved : false
    // The first busy period has ended: the logo gives way to the screen.
    property bool startupDone: false
    // The scene's palette, for what the window draws natively (the device notice).
    readonly property QtObject theme: Theme
    // Closing the window ends the program (no tray to go to): set by the window, it names the
    // title bar's close button for a screen reader.
    readonly property bool closeQuits: Session.closeQuits
    onCloseQuitsChanged: ControlNames.closeQuits = closeQuits

    // The screen reader's way into the scene: a named pane that every control sits in.
    Accessible.role: Accessible.Pane
    Accessible.name: ControlNames.mainScreen

    signal msg_KB(var isDown, var usbCode)
    signal msg_MS(var isDown, var buttonCode, var x, var y)

    QtObject {
        id: d
        // a controlUIEnable(false) … controlUIEnable(true) span is running
        property bool sequenceBusy: false
        // initUI arrived before the screen was built
        property bool initPending: false
        // the start-up busy period ran out before the screen was built
        property bool startupLate: false

        function enableIfIdle() {
            if (sequenceBusy || busyTimer.running)
                return;
            Native.bridge.setEnabled(true);
            busy.setBusy(false);
        }
    }

    // ---- What the native side asks and sees (the session) ----------------------------------

    // Session.ready is set by the screen once initialised (initPages) and stays set while the
    // scene is let go and built again: the session holds what the pages show.
    Binding { target: Session; property: "theme"; value: Theme }

    // Each request of the native side, as the root function of its name, or the work itself
    // where no page calls it. The screen takes those that choose a profile, a DPI stage or a
    // report rate.
    Connections {
        target: Session
        function onInitRequested() { mainIten.initUI(); }
        function onRunRequested() { mainIten.run(); }
        function onProtectRequested(busyTime) { mainIten.setProtectUI(busyTime); }
        function onCurrentDpiShown(stage) { mainIten.setCurrentDPI(stage); }
        function onKeyCaptured(isDown, usbCode) { mainIten.detectKeyboard(isDown, usbCode); }
        function onMouseButtonCaptured(isDown, buttonCode, x, y) {
            mainIten.detectMouse(isDown, buttonCode, x, y);
        }
        function onEditsCommitRequested() { mainIten.commitEdits(); }
        function onRefusalShown(text) { mainIten.showRefusal(text); }

        // The language was switched (the bridge's switchLanguage): every page takes its texts and
        // the key names from it at once; a screen not yet initialised loads it at initUI. Sends
        // nothing.
        function onLanguageReloadRequested(code) {
            mainIten.language = String(code);
            if (mainIten.screen && mainIten.isPownOn)
                mainIten.screen.reloadTexts();
        }

        // After a restore replaced the files: every page reads them again and the profile in use
        // is sent, as a profile switch sends it. Nothing before the screen has been set up (its
        // first initUI reads the files).
        function onRestoreReloadRequested() {
            if (!mainIten.screen || !mainIten.isPownOn)
                return;
            mainIten.controlUIEnable(false);
            mainIten.isPownOn = false;
            Session.ready = false;
            mainIten.screen.initPages();
            mainIten.screen.sendCurrentProfile();
            mainIten.controlUIEnable(true);
        }
    }

    // ---- Functions the native side's requests reach -----------------------------------------

    function initUI() {
        setProtectUI(1000);
        visible = true;
        if (screen)
            screen.initPages();
        else
            d.initPending = true;
    }

    function run() {
    }

    function setProtectUI(interval) {
        busy.setBusy(true);
        Native.bridge.setEnabled(false);
        busyTimer.interval = Math.max(0, Number(interval) || 0);
        busyTimer.restart();
    }

    function setCurrentDPI(dpiValue) {
        // Before the screen exists there is no stage to show; initUI reads it when it runs.
        if (screen)
            screen.setCurrentDPI(dpiValue);
    }

    function detectKeyboard(isDown, usbCode) {
        msg_KB(isDown, usbCode);
    }

    function detectMouse(isDown, buttonCode, x, y) {
        msg_MS(isDown, buttonCode, x, y);
    }

    // Takes the focus from whatever holds it, so that a field being edited commits its edit: the
    // window calls it before it hides or quits, as the scene's buttons take the focus on a press.
    function commitEdits() {
        forceActiveFocus();
    }

    // Shows one short line saying why something was refused, for about three seconds.
    function showRefusal(text) {
        notice.show(text === undefined || text === null ? "" : String(text));
    }

    // Says what just happened (a save, a recording started) to a screen reader, wherever the focus
    // is; the screen shows it already, and the refusal line stays for refusals.
    function announce(text) {
        announcer.show(text === undefined || text === null ? "" : String(text));
    }

    // ---- Functions the pages call -----------------------------------------------------------

    // Blocks input around a sequence of device commands. A protect period still running keeps
    // input blocked past the end of the sequence, and the other way round.
    function controlUIEnable(isEnable) {
        if (!isEnable) {
            d.sequenceBusy = true;
            busy.setBusy(true);
            Native.bridge.setEnabled(false);
        } else {
            d.sequenceBusy = false;
            d.enableIfIdle();
        }
    }

    function mainFocus() {
        if (screen)
            screen.mainFocus();
    }

    Timer {
        id: busyTimer
        interval: 1000
        onTriggered: {
            // A slow machine may build the screen after the start-up period: the logo then stays,
            // and the period runs once more from when the screen is there, so that it shows whole.
            if (powerOn.visible && !mainIten.screen) {
                d.startupLate = true;
                return;
            }
            d.enableIfIdle();
            if (powerOn.visible) {
                powerOn.visible = false;
                mainIten.startupDone = true;
            }
        }
    }

    // ---- Window -----------------------------------------------------------------------------

    Image {
        id: powerOn
        objectName: "powerOn"
        anchors.centerIn: parent
        source: Theme.sourcePowerOn
    }

    Loader {
        id: screenLoader
        objectName: "screenLoader"
        anchors.fill: parent
        // Built again over an initialised session (the window shown from the tray, or a request
        // while hidden): at once, so that the first frame shows the whole screen.
        asynchronous: !Session.ready
        visible: mainIten.startupDone
        // The screen reaches the root through the property it is given, not by name.
        Component.onCompleted: setSource("MainScreen.qml", { scene: mainIten })
        onLoaded: {
            if (Session.ready && !mainIten.isPownOn) {
                powerOn.visible = false;
                mainIten.startupDone = true;
                mainIten.visible = true;
                mainIten.screen.initPages();
            }
            if (d.initPending) {
                d.initPending = false;
                mainIten.screen.initPages();
            }
            if (d.startupLate) {
                d.startupLate = false;
                busyTimer.restart();
            }
        }
    }

    // Over the screen and its dialogs, below the busy indicator.
    NoticeLine {
        id: notice
        objectName: "notice"
        anchors.horizontalCenter: parent.horizontalCenter
        y: parent.height - 72
        z: 9
    }

    // Unseen: a notification that a screen reader reads as it shows.
    NoticeLine {
        id: announcer
        objectName: "announcer"
        opacity: 0
    }

    BusyIndicator {
        id: busy
        objectName: "busy"
        visible: busy.isBusy && mainIten.windowShown
        anchors.centerIn: parent
        z: 10
    }
}
