import QtQuick
import Meridax.Pages

// The key-name table: the one-byte key codes (keyboard usages, 0xF0 … 0xF4 for mouse buttons) and
// their names, index for index, from the program's one table (KeyTable). The codes never change;
// initUI replaces the built-in English names with the language's "keyCode" texts. Both lookups
// take the first match.
QtObject {
    readonly property var keyCode: Array.from(KeyTable.codes)
    property var keyCodeStr: Array.from(KeyTable.builtInNames)

    // The code of the first entry named exactly name; 0 when none is.
    function strTokeycode(name: string): int {
        return KeyTable.strTokeycode(name, keyCodeStr);
    }

    // The name of the first entry with this code; "" when the code is not in the table.
    function keycodeTostr(code: int): string {
        return KeyTable.keycodeTostr(code, keyCodeStr);
    }
}
