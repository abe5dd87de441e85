import QtQml
import "../common"
import Meridax.Pages

// The desktop's pointer settings of the current profile, as the system settings page shows them:
// the knob positions of the pointer-speed and double-click sliders and the wheel's lines. The
// screen keeps them, so that a profile switch and the factory reset apply them whether or not the
// page was ever built. Every change is stored in the profile and applied at once.
QtObject {
    // Knob positions, 3 … 337.
    property real mouseRate: knobMin
    property real doubleRate: knobMin
    // "Number of Rows" chosen (else "Scroll one Screen"), and the text of its field.
    property bool byRows: true
    property string rows: "1"

    readonly property int knobMin: 3
    readonly property int knobMax: 337
    readonly property int screenLines: 1000
    readonly property int maxRows: 100

    // The step (0 … 10) of a knob position: the index of the first of the limits 4, 37, 70, 104,
    // 138, 172, 205, 239, 272, 305, 338 above it, 0 when none is.
    function step(x: real): int {
        return PageMath.pointerStep(x);
    }

    // The lines per notch sent for the wheel.
    function scrollValue(): int {
        if (!byRows)
            return screenLines;
        const n = StoredValue.integer(rows);
        return n >= 1 ? Math.min(n, maxRows) : 1;
    }

    function init(isSendData: bool, isRecovery: bool) {
        // A stored knob position; anything that is no position on the track keeps the knob.
        const place = (stored) => {
            const x = StoredValue.integer(stored);
            return isNaN(x) ? NaN : Math.max(knobMin, Math.min(knobMax, x));
        };
        const speed = place(Native.bridge.getData(SettingKeys.mouseRate, isRecovery));
        if (!isNaN(speed))
            mouseRate = speed;
        const doubleClick = place(Native.bridge.getData(SettingKeys.doubleRate, isRecovery));
        if (!isNaN(doubleClick))
            doubleRate = doubleClick;
        const scroll = StoredValue.integer(Native.bridge.getData(SettingKeys.scrollRate, isRecovery));
        if (scroll > maxRows) {
            byRows = false;
        } else if (scroll >= 1) {
            byRows = true;
            rows = String(scroll);
        }
        if (isSendData)
            saveData(true, 0);
    }

    // isStep: 0 all three, 1 pointer speed, 2 double-click, 3 scrolling; all are stored each time.
    function saveData(isSendData: bool, isStep: int) {
        const speed = Math.round(mouseRate);
        const doubleClick = Math.round(doubleRate);
        const scroll = scrollValue();
        Native.bridge.setData(SettingKeys.mouseRate, speed);
        Native.bridge.setData(SettingKeys.doubleRate, doubleClick);
        Native.bridge.setData(SettingKeys.scrollRate, scroll);
        if (!isSendData)
            return;
        if (isStep === 0 || isStep === 1)
            Native.bridge.mouseSetCursorSpeed(step(speed));
        if (isStep === 0 || isStep === 2)
            Native.bridge.mouseSetDoubleClickSpeed(step(doubleClick));
        if (isStep === 0 || isStep === 3)
            Native.bridge.mouseSetVerticalScrollLines(scroll);
    }
}
