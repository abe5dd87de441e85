import QtQml
import "../common"
import "../Vx"

// What a button can be assigned: the key assignment dialog's fixed choices, and the text of any
// entry as the key function panel and the dialog's title show it. Kept by the screen, so that the
// panel names its entries whether or not the dialog was ever built.
QtObject {
    id: entries

    // The texts of the language group "keyAssigment" and the key names.
    required property var texts
    required property KeyCodeString keyNames

    // Fixed choices: [language index, entry as 8 hexadecimal digits].
    readonly property var mouseChoices: [[KeyAssignmentText.LeftKey, "0000F000"],
        [KeyAssignmentText.MiddleKey, "0000F200"], [KeyAssignmentText.RightKey, "0000F100"],
        [KeyAssignmentText.ForwardKey, "0000F400"], [KeyAssignmentText.BackKey, "0000F300"],
        [KeyAssignmentText.DoubleFire, "00F01E02"]]
    readonly property var mediaChoices: [[KeyAssignmentText.Player, "03008301"],
        [KeyAssignmentText.Next, "0300B500"], [KeyAssignmentText.Previous, "0300B600"],
        [KeyAssignmentText.Stop, "0300B700"], [KeyAssignmentText.Mute, "0300E200"],
        [KeyAssignmentText.PlayPause, "0300CD00"], [KeyAssignmentText.VolumeUp, "0300E900"],
        [KeyAssignmentText.VolumeDown, "0300EA00"]]
    readonly property var dpiChoices: [[KeyAssignmentText.DpiUp, "05000100"],
        [KeyAssignmentText.DpiDown, "05000200"], [KeyAssignmentText.DpiLoop, "05000300"],
        [KeyAssignmentText.SniperKey, "05000400"]]
    readonly property var windowsChoices: [[KeyAssignmentText.MyPc, "06009401"],
        [KeyAssignmentText.Index, "06002302"], [KeyAssignmentText.Search, "06002102"],
        [KeyAssignmentText.Max, "06042C1B"], [KeyAssignmentText.Min, "06042C11"],
        [KeyAssignmentText.Desktop, "0600E307"], [KeyAssignmentText.Run, "0600E315"]]
    readonly property var shortcutChoices: [[KeyAssignmentText.New, "0700E011"],
        [KeyAssignmentText.Cut, "0700E01B"], [KeyAssignmentText.Copy, "0700E006"],
        [KeyAssignmentText.Paste, "0700E019"], [KeyAssignmentText.Save, "0700E016"],
        [KeyAssignmentText.Print, "0700E013"], [KeyAssignmentText.Find, "0700E009"],
        [KeyAssignmentText.Redo, "0700E01C"], [KeyAssignmentText.Undo, "0700E01D"],
        [KeyAssignmentText.SelectAll, "0700E004"]]
    readonly property var gunChoices: [[KeyAssignmentText.OneGun, "08000100"],
        [KeyAssignmentText.TwoGun, "08000200"], [KeyAssignmentText.ThreeGun, "08000300"]]

    function text(index: int): string {
        const t = entries.texts[index];
        return t === undefined || t === null ? "" : String(t);
    }

    // The choice whose third and fourth bytes are code2, code3.
    function pairText(choices: var, code2: int, code3: int): string {
        for (const choice of choices) {
            if (parseInt(choice[1].substr(4, 2), 16) === code2
                    && parseInt(choice[1].substr(6, 2), 16) === code3)
                return text(choice[0]);
        }
        return "";
    }

    // The text of an entry, as the panel and the title show it.
    function keyCodeToString(c0: int, c1: int, c2: int, c3: int): string {
        const code0 = Number(c0), code1 = Number(c1), code2 = Number(c2), code3 = Number(c3);
        switch (code0) {
        case 0x00: {
            const mouse = { 0xF0: KeyAssignmentText.LeftKey, 0xF2: KeyAssignmentText.MiddleKey,
                            0xF1: KeyAssignmentText.RightKey, 0xF4: KeyAssignmentText.ForwardKey,
                            0xF3: KeyAssignmentText.BackKey }[code2];
            return text(mouse !== undefined ? mouse : KeyAssignmentText.DoubleFire);
        }
        case 0x01:
            return entries.keyNames.keycodeTostr(code1);
        case 0x02: {
            const names = [];
            for (let bit = 0; bit < 8; ++bit) {
                if (code1 & (1 << bit))
                    names.push(entries.keyNames.keycodeTostr(0xE0 + bit));
            }
            if (code2 !== 0)
                names.push(entries.keyNames.keycodeTostr(code2));
            if (code3 !== 0)
                names.push(entries.keyNames.keycodeTostr(code3));
            return names.join("+");
        }
        case 0x03:
            return pairText(mediaChoices, code2, code3);
        case 0x04: {
            const name = Native.bridge.getData(SettingKeys.macroKey(code2), false);
            return name === undefined || name === null ? "" : String(name);
        }
        case 0x05:
            return code2 >= 1 && code2 <= 4 ? text(dpiChoices[code2 - 1][0]) : "";
        case 0x06:
            return pairText(windowsChoices, code2, code3);
        case 0x07:
            return pairText(shortcutChoices, code2, code3);
        case 0x08:
            return code2 >= 1 && code2 <= 3 ? text(gunChoices[code2 - 1][0]) : "";
        default:
            return "";
        }
    }
}
