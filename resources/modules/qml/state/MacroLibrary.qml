import QtQml
import QtQml.Models
import "../common"
import "../Vx"

// The macros by name, in the order of the name list, and their transfer to the mouse. The screen
// keeps them: the key assignment dialog lists them and the key function panel sends them, whether
// or not the macro editor was ever built. The editor changes the list through the functions here
// and writes it (write()) once a change is complete.
QtObject {
    id: library

    // The key names the macro files are written with.
    required property KeyCodeString keyNames

    property ListModel names: ListModel {}
    // The names as they were last read or written.
    property var nameList: []

    function list(): var {
        const out = [];
        for (let i = 0; i < names.count; ++i)
            out.push(String(names.get(i).textValue));
        return out;
    }

    function name(index: int): string {
        return index >= 0 && index < names.count ? String(names.get(index).textValue) : "";
    }

    function hasName(text: string): bool {
        for (let i = 0; i < names.count; ++i) {
            if (String(names.get(i).textValue) === text)
                return true;
        }
        return false;
    }

    function init() {
        // Without the filler a list of one name is stored with.
        const read = Array.from(Native.bridge.nameList(0) || [], (name) => String(name));
        names.clear();
        for (const text of read)
            names.append({ textValue: text });
        nameList = read;
    }

    // Writes the name list.
    function write() {
        const current = list();
        Native.bridge.updataNameList(0, current);
        nameList = current;
    }

    function append(text: string) {
        names.append({ textValue: text });
    }

    function insert(index: int, text: string) {
        names.insert(index, { textValue: text });
    }

    function remove(index: int) {
        names.remove(index);
    }

    function rename(index: int, text: string) {
        names.setProperty(index, "textValue", text);
    }

    // Loads a macro, encodes it and sends it to the mouse as the macro of slot index. A macro
    // whose file is missing is not sent.
    function sendMacro(index: int, macroName: string) {
        const stored = Native.bridge.loadMacroIni(macroName) || [];
        if (stored.length === 0)
            return;
        const records = [];
        for (let i = 0; i < stored.length - 1; ++i)
            records.push(String(stored[i]));
        const bytes = Native.bridge.macroDeCode(records, stored[stored.length - 1],
                                                library.keyNames.keyCodeStr);
        Native.bridge.mouseSendMacroData(bytes, index);
    }
}
