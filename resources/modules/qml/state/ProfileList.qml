import QtQml
import QtQml.Models
import "../common"
import Meridax.Pages

// The user's profiles by name, as the profile page and the title bar's drop-down show them, and
// the active one. The screen keeps them, so that the profile switch and initUI work whether or not
// the profile page was ever built. Every change of the list writes the name list at once.
//
// Each entry carries a number, allocated once, which is its profile slot ("p<number + 1>.bin").
// Every slot operation goes by that number, never by the entry's position: positions shift when
// an entry before the last is deleted, numbers do not, so an entry always reads, writes and sends
// its own file. A deleted entry's number is free again; New and Import give it to the next entry
// together with a fresh file.
QtObject {
    id: profiles

    // The active profile slot, −1 until initUI has chosen it.
    property int profileNo: -1
    property ListModel profileDataModel0: ListModel {}
    readonly property int maxEntries: 6
    // The position of the active profile in the list.
    readonly property int activePosition: profileDataModel0.count > 0 ? positionOf(profileNo) : -1

    // The list's own selection moves to this position: after the list was read, an entry added or
    // deleted.
    signal selected(int position)
    // An import replaced the file of the profile in use: what the pages hold and what the mouse
    // has are older than the file now.
    signal activeReplaced()

    // The last position announced by selected, for a profile page built after it.
    property int selectedPosition: 0
    onSelected: (position) => profiles.selectedPosition = position

    // Reads the list; entry 0, the standard profile, takes the name standardName.
    function init(standardName: string) {
        const entries = Native.bridge.nameList(2) || [];

        profileDataModel0.clear();
        let remembered = 0;
        for (const text of entries) {
            // A damaged entry (no trailing digit, a number beyond the six slots, a number already
            // taken) would share or invent a slot; it is left out. So are entries beyond the six.
            if (profileDataModel0.count >= maxEntries || text.length < 1)
                continue;
            const digit = text.charAt(text.length - 1);
            if (digit < "0" || digit > "5")
                continue;
            const number = parseInt(digit, 10);
            if (positionOf(number) >= 0)
                continue;
            profileDataModel0.append({ textValue: text.slice(0, -1), profileNo: number });
            if (number === profileNo)
                remembered = profileDataModel0.count - 1;
        }
        const leftOut = profileDataModel0.count < entries.length;
        // Without the standard entry, New would hand out number 0 and reset the file of the
        // profile in use.
        if (profileDataModel0.count === 0)
            profileDataModel0.append({ textValue: "", profileNo: 0 });
        selected(remembered);
        profileDataModel0.setProperty(0, "textValue", standardName);
        // A list with entries left out is used as far as it goes but not rewritten at start:
        // that would cut the user's list for good.
        if (!leftOut)
            writeNameList();
    }

    function writeNameList() {
        const names = [];
        for (let i = 0; i < profileDataModel0.count; ++i) {
            const entry = profileDataModel0.get(i);
            names.push(entry.textValue + entry.profileNo);
        }
        Native.bridge.updataNameList(2, names);
    }

    // The slot of the entry at a position; −1 when there is no such entry.
    function numberAt(position: int): int {
        if (position < 0 || position >= profileDataModel0.count)
            return -1;
        return profileDataModel0.get(position).profileNo;
    }

    // The position of the entry with that number; −1 when none has it.
    function positionOf(number: int): int {
        for (let i = 0; i < profileDataModel0.count; ++i) {
            if (profileDataModel0.get(i).profileNo === number)
                return i;
        }
        return -1;
    }

    function hasName(name: string): bool {
        for (let i = 0; i < profileDataModel0.count; ++i) {
            if (profileDataModel0.get(i).textValue === name)
                return true;
        }
        return false;
    }

    // Moves the list's selection to a position.
    function select(position: int) {
        selected(position);
    }

    function freeName(): string {
        let i = 0;
        while (i < 12 && hasName("profile_" + i))
            ++i;
        return "profile_" + i;
    }

    function freeNumber(): int {
        let n = 0;
        while (n < maxEntries && positionOf(n) >= 0)
            ++n;
        return n;
    }

    // Appends an entry and selects it; false when the list is full.
    function addEntry(name: string, number: int): bool {
        if (profileDataModel0.count >= maxEntries)
            return false;
        profileDataModel0.append({ textValue: name, profileNo: number });
        selected(profileDataModel0.count - 1);
        writeNameList();
        return true;
    }

    // New: an entry with a fresh copy of the factory profile in its slot.
    function newProfile() {
        const number = freeNumber();
        if (!addEntry(freeName(), number))
            return;
        Native.bridge.resetProfile(number);
    }

    // Import into a new entry, or into the entry at `position` when the list is full. The entry
    // is added once the import has replaced its file: a cancelled or refused import adds nothing
    // and changes no file.
    function importProfile(position: int) {
        const full = profileDataModel0.count >= maxEntries;
        const number = full ? numberAt(position) : freeNumber();
        if (number < 0)
            return;
        if (!Native.bridge.loadProfile(number))
            return;
        if (!full)
            addEntry(freeName(), number);
        else if (number === profileNo)
            activeReplaced();
    }

    // Deletes the entry at a position, never the standard one nor the active one; true when it
    // did.
    function remove(position: int): bool {
        if (position <= 0 || position >= profileDataModel0.count || position === activePosition
                || numberAt(position) === profileNo)
            return false;
        profileDataModel0.remove(position);
        selected(Math.min(position, profileDataModel0.count - 1));
        writeNameList();
        return true;
    }

    // Why a rename of the entry at a position to text is refused, as the position of its text in
    // the language group "profile"; −1 when it is taken. The unchanged name is no rename: −2.
    // A name ends up in the name list and may name an exported file: it must be a plain file
    // name, the same rule as a macro's.
    function renameRefusal(position: int, text: string): int {
        if (position < 0 || position >= profileDataModel0.count
                || profileDataModel0.get(position).textValue === text)
            return -2;
        if (text.trim() === "")
            return ProfileText.NameEmpty;
        if (!MacroRules.isValidName(text))
            return ProfileText.NameNotAFileName;
        if (hasName(text))
            return ProfileText.NameTaken;
        return -1;
    }

    // Renames the entry at a position; false, with nothing changed, when renameRefusal() refuses
    // it.
    function rename(position: int, text: string): bool {
        if (renameRefusal(position, text) !== -1)
            return false;
        profileDataModel0.setProperty(position, "textValue", text);
        writeNameList();
        return true;
    }

    // Export: the active profile's file, whichever entry was asked for.
    function exportActive() {
        Native.bridge.saveProfile(profileNo);
    }
}
