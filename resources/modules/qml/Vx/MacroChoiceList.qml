import QtQuick

// The macros to choose from in the key assignment dialog, by name. No macro is chosen at first.
DropDownList {
    id: list
    currentSelect: -1
    mdItems: ListModel {}

    // The macro editor's names. The selection follows its name; a list of the same length without
    // it is a rename, which keeps the position.
    function addData(macroData: var, isInit: bool) {
        const names = [];
        for (let i = 0; i < (macroData ? macroData.length : 0); ++i)
            names.push(String(macroData[i]));
        const selected = currentSelect >= 0 && currentSelect < mdItems.count
                       ? String(mdItems.get(currentSelect).textValue) : null;
        const sameLength = names.length === mdItems.count;
        mdItems.clear();
        for (const name of names)
            mdItems.append({ textValue: name });
        let position = -1;
        if (!isInit && selected !== null) {
            position = names.indexOf(selected);
            if (position < 0 && sameLength)
                position = currentSelect;
        }
        currentSelect = position;
    }

    // The name at a position; "" for none.
    function nameAt(index: int): string {
        return index >= 0 && index < mdItems.count ? String(mdItems.get(index).textValue) : "";
    }
}
