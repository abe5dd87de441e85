import QtQml
import QtQml.Models
import "../common"
import Meridax.Pages

// The six guns of the gun editor and the three gun slots of the mouse. The screen keeps them: the
// button assignment sends the fire periods of the slotted guns (periods) with the matrix, and is
// unsaved while they differ from those it sent; the factory reset sets them back, whether or not
// the editor was ever built. Every change of a
// gun goes to the gun file at once; the slots go to the mouse when the editor closes after a
// change (isSave), or at the reset.
QtObject {
    id: guns

    // The gun (row) in each slot.
    property int selectGun1: 0
    property int selectGun2: 0
    property int selectGun3: 0
    property bool isSave: false

    property ListModel rows: ListModel {
        ListElement { gunName: "M416"; gunImage: "M416"; gunKey: "L-Click"; gunPeriod: "10"; gunX: "0"; gunY: "10"; gunTimes: "0" }
        ListElement { gunName: "AKM"; gunImage: "AKM"; gunKey: "L-Click"; gunPeriod: "10"; gunX: "0"; gunY: "10"; gunTimes: "0" }
        ListElement { gunName: "M16A4"; gunImage: "M16A4"; gunKey: "L-Click"; gunPeriod: "10"; gunX: "0"; gunY: "10"; gunTimes: "0" }
        ListElement { gunName: "SCAR-L"; gunImage: "SCAR-L"; gunKey: "L-Click"; gunPeriod: "10"; gunX: "0"; gunY: "10"; gunTimes: "0" }
        ListElement { gunName: "UNP9"; gunImage: "UNP9"; gunKey: "L-Click"; gunPeriod: "10"; gunX: "0"; gunY: "10"; gunTimes: "0" }
        ListElement { gunName: "Thomson"; gunImage: "Thomson"; gunKey: "L-Click"; gunPeriod: "10"; gunX: "0"; gunY: "10"; gunTimes: "0" }
    }

    // Counts the changes of the rows, so that what is read from them follows.
    property int revision: 0
    // The fire periods of the guns in slots 1 to 3, as whole milliseconds.
    readonly property var periods: periodsOf([selectGun1, selectGun2, selectGun3], revision)

    // sendReset() ran: whoever shows the guns shows slot 1 and its gun.
    signal reset()

    function slots(): var {
        return [selectGun1, selectGun2, selectGun3];
    }

    function periodsOf(slotted: var, changes: int): var {
        return slotted.map((gun) => {
            const row = gun >= 0 && gun < rows.count ? rows.get(gun) : null;
            return row ? (parseInt(row.gunPeriod, 10) || 0) : 0;
        });
    }

    function assign(slot: int, index: int) {
        if (slot === 0)
            selectGun1 = index;
        else if (slot === 1)
            selectGun2 = index;
        else
            selectGun3 = index;
    }

    function setRow(index: int, role: string, text: string) {
        rows.setProperty(index, role, text);
        ++revision;
    }

    function rowValues(index: int): var {
        const g = rows.get(index);
        return [g.gunName, g.gunKey, g.gunPeriod, g.gunX, g.gunY, g.gunTimes];
    }

    // A row from the gun file: entries that are absent or out of range keep the row's value.
    function readRow(index: int) {
        const data = Native.bridge.getGunData(index) || [];
        if (data.length > 0 && String(data[0]).trim() !== "")
            setRow(index, "gunName", String(data[0]));
        if (data.length > 1 && String(data[1]).trim() !== "")
            setRow(index, "gunKey", String(data[1]));
        const numbers = [["gunPeriod", 2, SettingTable.gunPeriod], ["gunX", 3, SettingTable.gunOffset],
                         ["gunY", 4, SettingTable.gunOffset], ["gunTimes", 5, SettingTable.gunTimes]];
        for (const [role, entry, range] of numbers) {
            const n = StoredValue.integer(data[entry]);
            if (StoredValue.inRange(n, range.from, range.to))
                setRow(index, role, String(n));
        }
    }

    function init() {
        for (let i = 0; i < rows.count; ++i)
            readRow(i);
        const stored = Native.bridge.getGlobalData(SettingKeys.selectGun);
        if (stored && stored.length >= 3) {
            for (let slot = 0; slot < 3; ++slot) {
                const n = StoredValue.integer(stored[slot]);
                if (StoredValue.inRange(n, 0, rows.count - 1))
                    assign(slot, n);
            }
        }
    }

    // A gun chosen for a slot: the slot takes it and the slots are stored.
    function choose(slot: int, index: int) {
        if (slots()[slot] === index)
            return;
        assign(slot, index);
        Native.bridge.setGlobalData(SettingKeys.selectGun, slots());
        isSave = true;
    }

    // A finished field of the gun `index`: when it holds a new value, the gun takes it and is
    // saved.
    function setField(index: int, role: string, text: string) {
        if (index < 0 || index >= rows.count || rows.get(index)[role] === text)
            return;
        setRow(index, role, text);
        saveData(index, false);
    }

    // Saves gun `index` to the gun file, or every gun when all.
    function saveData(index: int, all: bool) {
        isSave = true;
        if (all) {
            for (let i = 0; i < rows.count; ++i)
                Native.bridge.mouseSaveGundata(i, rowValues(i));
        } else {
            Native.bridge.mouseSaveGundata(index, rowValues(index));
        }
    }

    // Sends slot 0, 1 or 2 with its gun's repeat count and offsets.
    function sendData(slot: int) {
        const g = rows.get(slots()[slot]);
        Native.bridge.mouseSendGundata(slot + 1, [StoredValue.integer(g.gunTimes) || 0, StoredValue.integer(g.gunX) || 0,
                                                  StoredValue.integer(g.gunY) || 0]);
    }

    // The slots go to the mouse when a change waits.
    function sendIfChanged() {
        if (!isSave)
            return;
        isSave = false;
        for (let slot = 0; slot < 3; ++slot)
            sendData(slot);
    }

    // The factory guns: slots 1 to 3 hold the first three guns with their factory offsets and
    // periods, stored at once; nothing is sent. The factory reset runs this before it sends the
    // button assignment, which carries the slotted guns' periods.
    function resetRows() {
        selectGun1 = 0;
        selectGun2 = 1;
        selectGun3 = 2;
        Native.bridge.setGlobalData(SettingKeys.selectGun, [0, 1, 2]);
        const offsets = [5, 7, 8];
        for (let i = 0; i < 3; ++i) {
            setRow(i, "gunY", String(offsets[i]));
            setRow(i, "gunPeriod", "9");
        }
        for (let i = 0; i < 3; ++i)
            saveData(i, false);
    }

    // The slots to the mouse after resetRows().
    function sendReset() {
        for (let slot = 0; slot < 3; ++slot)
            sendData(slot);
        reset();
    }

}
