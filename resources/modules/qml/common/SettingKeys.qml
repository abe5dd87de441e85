pragma Singleton
import QtQml

// The settings keys the scene reads and writes, in one place. "Global" keys live in the global
// file (getGlobalData / setGlobalData), the others in the current profile (getData / setData).
QtObject {
    // Global: the model.
    readonly property string isColorful: "mouse/isColorful"
    readonly property string icType: "mouse/icType"
    readonly property string isGun: "mouse/isGun"
    readonly property string keyCount: "mouse/keyCount"
    readonly property string sensorType: "mouse/sensorType"
    readonly property string minDpi: "mouse/minDPI"
    readonly property string maxDpi: "mouse/maxDPI"
    readonly property string dpiBase: "mouse/dpiBase"
    // Global: the program.
    readonly property string language: "common/language"
    readonly property string url: "common/url"
    readonly property string profileNo: "mouse/profileNo"
    readonly property string selectGun: "mouse/selectGun"

    // Profile: the pages' values.
    readonly property string reportRate: "mouse/reportRate"
    readonly property string dpiCount: "mouse/dpiCount"
    readonly property string currentDpiCount: "mouse/currentDpiCount"
    readonly property string dpiValueArray: "mouse/dpiValueArray"
    readonly property string lightValue: "mouse/lightValue"
    readonly property string colorValue: "mouse/colorValue"
    readonly property string mouseRate: "mouse/mouseRate"
    readonly property string doubleRate: "mouse/doubleRate"
    readonly property string scrollRate: "mouse/scrollRate"

    // Profile: the name of the macro in a macro slot.
    function macroKey(slot: int): string {
        return "mouseMacroKey/" + slot;
    }
}
