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
    // The model's flags and the language, as the session read them (the stored language until
    // then): the scene reads no other language file as it starts.
    readonly property string language: Session.language
    // A language written right to left (its file names it so) mirrors the whole layout; the
    // items that must keep their sides (the mouse picture, the hue bar) turn mirroring off.
    readonly property bool rightToLeft: Native.bridge ? Native.bridge.isRightToLeft(language) : false
    LayoutMirroring.enabled: rightToLeft
    LayoutMirroring.childrenInherit: true
    readonly property string url: Session.url
    readonly property bool isColorful: Session.isColorful
    readonly property bool isGun: Session.isGun
    readonly property string icType: Session.icType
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
    // The line that says why something was refused, and the one a screen reader reads out (a save,
    // a recording started), wherever the focus is.
    readonly property NoticeLine refusalLine: notice
    readonly property NoticeLine announcementLine: announcer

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
    }

    // ---- What the native side asks and sees (the session) ----------------------------------

    // Session.ready is set by the session once the screen is set up and stays set while the scene
    // is let go and built again: the session holds what the pages show.
    Binding { target: Session; property: "theme"; value: Theme }

    // Each request the session leaves to the scene goes to the root's call of its name. (A
    // Connections, not a connect() from script: its connections go with the scene.)
    Connections {
        target: Session
        function onInitRequested() { mainIten.initUI(); }
        function onRunRequested() { mainIten.run(); }
        function onProtectRequested(busyTime) { mainIten.setProtectUI(busyTime); }
        function onKeyCaptured(isDown, usbCode) { mainIten.detectKeyboard(isDown, usbCode); }
        function onMouseButtonCaptured(isDown, buttonCode, x, y) {
            mainIten.detectMouse(isDown, buttonCode, x, y);
        }
        // Taking the focus from whatever holds it commits a field being edited, before the window
        // hides or quits, as the scene's buttons take the focus on a press.
        function onEditsCommitRequested() { mainIten.forceActiveFocus(); }
        function onRefusalShown(text) { notice.show(text); }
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

    function setCurrentDPI(dpiValue) { Session.showCurrentDpi(Number(dpiValue)); }

    function detectKeyboard(isDown, usbCode) { msg_KB(isDown, usbCode); }

    function detectMouse(isDown, buttonCode, x, y) { msg_MS(isDown, buttonCode, x, y); }

    // ---- Functions the pages call -----------------------------------------------------------

    // Blocks input around a sequence of device commands. A protect period still running keeps
    // input blocked past the end of the sequence, and the other way round.
    function controlUIEnable(isEnable) {
        d.sequenceBusy = !isEnable;
        if (isEnable && busyTimer.running)
            return;
        busy.setBusy(!isEnable);
        Native.bridge.setEnabled(isEnable);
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
            // The end of the period: input is free unless a sequence still runs.
            if (!d.sequenceBusy)
                mainIten.controlUIEnable(true);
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
