pragma ComponentBehavior: Bound

import QtQuick
import "../common"
import Meridax.Pages

// The gun editor: six guns, the three gun slots of the mouse, and the chosen gun's vertical
// offset, fire period and repeat count. Every edit goes to the gun file at once; the slots go to
// the mouse when the editor is closed after a change.
Rectangle {
    id: gunPage

    property int selectGun1: 0
    property int selectGun2: 0
    property int selectGun3: 0
    property bool isSave: false
    property var gunControlLang: ["Gun editor", "Gun", "Select gun", "Cursor Adjust", "X Axis",
        "Y axis", "Fire adjust", "Rate", "Times", "Endness"]
    property alias gunNumberModel: guns
    property alias gunNumber_lv: gunList
    // The pictures are loaded when the editor is first opened: most sessions never open it.
    property bool pictures: false

    // The close icon was clicked.
    signal closed()

    width: 640
    height: 448
    color: Theme.colorGray0
    border.color: Theme.colorGray1

    QtObject {
        id: d

        readonly property int rightColumn: 288

        function integer(value) {
            if (value === undefined || value === null)
                return NaN;
            const text = String(value).trim();
            const n = Number(text);
            return text !== "" && Number.isInteger(n) ? n : NaN;
        }

        function inRange(n, low, high) {
            return !isNaN(n) && n >= low && n <= high;
        }

        function slots() {
            return [gunPage.selectGun1, gunPage.selectGun2, gunPage.selectGun3];
        }

        function assign(slot, index) {
            if (slot === 0)
                gunPage.selectGun1 = index;
            else if (slot === 1)
                gunPage.selectGun2 = index;
            else
                gunPage.selectGun3 = index;
        }

        function rowValues(index) {
            const g = guns.get(index);
            return [g.gunName, g.gunKey, g.gunPeriod, g.gunX, g.gunY, g.gunTimes];
        }

        // A row from the gun file: entries that are absent or out of range keep the row's value.
        function readRow(index) {
            const data = Native.bridge.getGunData(index) || [];
            if (data.length > 0 && String(data[0]).trim() !== "")
                guns.setProperty(index, "gunName", String(data[0]));
            if (data.length > 1 && String(data[1]).trim() !== "")
                guns.setProperty(index, "gunKey", String(data[1]));
            const numbers = [["gunPeriod", 2, PageMath.gunPeriodMin, PageMath.gunPeriodMax],
                             ["gunX", 3, 0, PageMath.gunOffsetMax],
                             ["gunY", 4, 0, PageMath.gunOffsetMax], ["gunTimes", 5, 0, 255]];
            for (const [role, entry, low, high] of numbers) {
                const n = d.integer(data[entry]);
                if (d.inRange(n, low, high))
                    guns.setProperty(index, role, String(n));
            }
        }

        // A finished field: when it holds a new value, the current row takes it and is saved.
        function takeField(role, text) {
            const index = gunList.currentIndex;
            if (index < 0 || guns.get(index)[role] === text)
                return;
            guns.setProperty(index, role, text);
            gunPage.saveData(index, false);
        }
    }

    function init() {
        for (let slot = 0; slot < 3; ++slot)
            slotModel.setProperty(slot, "textValue", gunControlLang[1] + (slot + 1));
        for (let i = 0; i < guns.count; ++i)
            d.readRow(i);
        const stored = Native.bridge.getGlobalData("mouse/selectGun");
        if (stored && stored.length >= 3) {
            for (let slot = 0; slot < 3; ++slot) {
                const n = d.integer(stored[slot]);
                if (d.inRange(n, 0, guns.count - 1))
                    d.assign(slot, n);
            }
        }
        gunList.currentIndex = selectGun1;
        loadGunData(selectGun1);
    }

    function loadGunData(index) {
        if (index < 0 || index >= guns.count)
            return;
        const g = guns.get(index);
        yField.textValue = g.gunY;
        dot.y = PageMath.gunDotY(d.integer(g.gunY));
        const period = d.integer(g.gunPeriod);
        periodControl.sliderControl.setValue(PageMath.gunPeriodKnob(period));
        periodControl.textValue = PageMath.gunPeriodForKnob(PageMath.gunPeriodKnob(period)) + "MS";
        timesField.textValue = g.gunTimes;
        if (g.gunTimes === "0")
            endness.isSelect = true;
    }

    function saveData(index, all) {
        isSave = true;
        if (all) {
            for (let i = 0; i < guns.count; ++i)
                Native.bridge.mouseSaveGundata(i, d.rowValues(i));
        } else {
            Native.bridge.mouseSaveGundata(index, d.rowValues(index));
        }
    }

    function sendData(slot) {
        const g = guns.get(d.slots()[slot]);
        Native.bridge.mouseSendGundata(slot + 1, [d.integer(g.gunTimes) || 0, d.integer(g.gunX) || 0,
                                            d.integer(g.gunY) || 0]);
    }

    function resetData() {
        selectGun1 = 0;
        selectGun2 = 1;
        selectGun3 = 2;
        Native.bridge.setGlobalData("mouse/selectGun", [0, 1, 2]);
        const offsets = [5, 7, 8];
        for (let i = 0; i < 3; ++i) {
            guns.setProperty(i, "gunY", String(offsets[i]));
            guns.setProperty(i, "gunPeriod", "9");
        }
        for (let i = 0; i < 3; ++i)
            saveData(i, false);
        for (let slot = 0; slot < 3; ++slot)
            sendData(slot);
        slotList.currentSelect = 0;
        gunList.currentIndex = 0;
        loadGunData(0);
    }

    function gunControlFocus() {
        slotList.closeMenu();
        periodControl.closeMenu();
        xField.closeFocus();
        yField.closeFocus();
        timesField.closeFocus();
    }

    // Opened on the gun of slot 1 (the main screen sets the list's row): show it with its slot.
    onVisibleChanged: {
        if (!visible)
            return;
        pictures = true;
        slotList.currentSelect = 0;
        loadGunData(gunList.currentIndex);
    }

    // The panel moves with the pointer, never beyond the window.
    MouseArea {
        anchors.fill: parent
        drag.target: gunPage
        // Follows the pointer from where it was pressed, not from where the drag began.
        drag.smoothed: false
        drag.minimumX: 0
        drag.minimumY: 0
        drag.maximumX: gunPage.parent.width - gunPage.width
        drag.maximumY: gunPage.parent.height - gunPage.height
        onPressed: gunPage.gunControlFocus()
    }

    // ---- Title bar ----------------------------------------------------------------------------

    Rectangle {
        width: parent.width
        height: 40
        color: Theme.colorBlack
        Text {
            x: 16
            anchors.verticalCenter: parent.verticalCenter
            text: gunPage.gunControlLang[0]
            font.family: Theme.fontFamily
            font.pixelSize: Theme.fontMiddleSize
            font.bold: true
            color: Theme.fontColor
        }
        Image {
            objectName: "gunControlClose"
            x: parent.width - 16 - width
            anchors.verticalCenter: parent.verticalCenter
            source: closeArea.containsMouse ? Theme.skinImage("gun", "closeH")
                                            : Theme.skinImage("gun", "close")
            MouseArea {
                id: closeArea
                anchors.fill: parent
                anchors.margins: -4
                hoverEnabled: true
                onClicked: {
                    // A field still being edited is taken first, so its change goes out too.
                    gunPage.gunControlFocus();
                    gunPage.visible = false;
                    gunPage.closed();
                    if (gunPage.isSave) {
                        gunPage.isSave = false;
                        for (let slot = 0; slot < 3; ++slot)
                            gunPage.sendData(slot);
                    }
                }
            }
        }
        Rectangle {
            y: parent.height
            width: parent.width
            height: 1
            color: Theme.colorOrange
        }
    }

    // ---- Gun list -----------------------------------------------------------------------------

    Label {
        x: 16
        y: 52
        text: gunPage.gunControlLang[1]
    }

    ListView {
        id: gunList
        objectName: "gunList"
        x: 16
        y: 78
        width: 248
        height: Math.min(342, 58 * count)
        clip: true
        boundsBehavior: Flickable.StopAtBounds
        currentIndex: 0
        model: ListModel {
            id: guns
            ListElement { gunName: "M416"; gunImage: "M416"; gunKey: "L-Click"; gunPeriod: "10"; gunX: "0"; gunY: "10"; gunTimes: "0" }
            ListElement { gunName: "AKM"; gunImage: "AKM"; gunKey: "L-Click"; gunPeriod: "10"; gunX: "0"; gunY: "10"; gunTimes: "0" }
            ListElement { gunName: "M16A4"; gunImage: "M16A4"; gunKey: "L-Click"; gunPeriod: "10"; gunX: "0"; gunY: "10"; gunTimes: "0" }
            ListElement { gunName: "SCAR-L"; gunImage: "SCAR-L"; gunKey: "L-Click"; gunPeriod: "10"; gunX: "0"; gunY: "10"; gunTimes: "0" }
            ListElement { gunName: "UNP9"; gunImage: "UNP9"; gunKey: "L-Click"; gunPeriod: "10"; gunX: "0"; gunY: "10"; gunTimes: "0" }
            ListElement { gunName: "Thomson"; gunImage: "Thomson"; gunKey: "L-Click"; gunPeriod: "10"; gunX: "0"; gunY: "10"; gunTimes: "0" }
        }
        delegate: Rectangle {
            id: row
            required property int index
            required property string gunName
            required property string gunImage
            objectName: "gunRow" + index
            width: ListView.view.width
            height: 58
            color: ListView.isCurrentItem || rowArea.containsMouse ? Theme.colorOrange
                                                                   : Theme.colorBlack

            Image {
                anchors.centerIn: parent
                source: gunPage.pictures ? Theme.skinImage("gun", row.gunImage) : ""
            }
            Text {
                x: 8
                anchors.bottom: parent.bottom
                anchors.bottomMargin: 4
                text: row.gunName
                font.family: Theme.fontFamily
                font.pixelSize: Theme.fontMinSize
                color: Theme.fontColor
            }
            MouseArea {
                id: rowArea
                anchors.fill: parent
                hoverEnabled: true
                onClicked: gunPage.chooseGun(row.index)
            }
        }
    }

    // A click on a gun makes it current and puts it into the slot the slot list shows.
    function chooseGun(index) {
        gunControlFocus();
        gunList.currentIndex = index;
        const slot = slotList.currentSelect;
        if (d.slots()[slot] !== index) {
            d.assign(slot, index);
            Native.bridge.setGlobalData("mouse/selectGun", d.slots());
            isSave = true;
        }
        loadGunData(index);
    }

    // ---- Aiming target ------------------------------------------------------------------------

    Label {
        x: d.rightColumn
        y: 96
        text: gunPage.gunControlLang[3]
    }

    Image {
        id: target
        objectName: "target"
        x: d.rightColumn
        y: 120
        width: 186
        height: 196
        source: gunPage.pictures ? Theme.skinImage("xySetting", "target") : ""

        Image {
            id: dot
            objectName: "dot"
            x: 89
            y: 89
            width: 8
            height: 8
            source: gunPage.pictures ? Theme.skinImage("xySetting", "dot") : ""
            MouseArea {
                objectName: "dotArea"
                anchors.fill: parent
                anchors.margins: -4
                preventStealing: true
                drag.target: dot
                drag.axis: Drag.YAxis
                drag.minimumY: PageMath.gunDotY(0)
                drag.maximumY: PageMath.gunDotY(PageMath.gunOffsetMax)
                drag.threshold: 0
                drag.smoothed: false
                onPressed: gunPage.gunControlFocus()
                // The field shows where the dot is; the row takes it when the field is finished.
                onPositionChanged: yField.textValue = String(PageMath.gunOffsetForDot(dot.y))
            }
        }
    }

    Column {
        x: target.x + target.width + 24
        y: target.y + 48
        spacing: 24
        Row {
            spacing: 8
            Label {
                width: 56
                text: gunPage.gunControlLang[4]
            }
            Framed {
                RectInput {
                    id: xField
                    objectName: "xField"
                    maxValue: 64
                    enabled: false
                    textValue: "0"
                }
            }
        }
        Row {
            spacing: 8
            Label {
                width: 56
                text: gunPage.gunControlLang[5]
            }
            Framed {
                RectInput {
                    id: yField
                    objectName: "yField"
                    maxValue: 64
                    textValue: "10"
                    onInputSignal: gunPage.closeLists()
                    onEndInputSignal: {
                        const v = Math.max(0, Math.min(PageMath.gunOffsetMax,
                                                        Number(yField.textValue) || 0));
                        dot.y = PageMath.gunDotY(v);
                        d.takeField("gunY", String(v));
                    }
                }
            }
        }
    }

    // ---- Fire period and repeat count ---------------------------------------------------------

    Label {
        x: d.rightColumn
        y: 332
        text: gunPage.gunControlLang[6]
    }

    Row {
        x: d.rightColumn
        y: 404
        spacing: 8
        Label {
            width: 56
            text: gunPage.gunControlLang[8]
        }
        Framed {
            RectInput {
                id: timesField
                objectName: "timesField"
                maxValue: 255
                textValue: "0"
                onInputSignal: gunPage.closeLists()
                onEndInputSignal: d.takeField("gunTimes", String(Number(timesField.textValue) || 0))
            }
        }
        Item {
            width: 16
            height: 1
        }
        CheckBox {
            id: endness
            objectName: "endness"
            anchors.verticalCenter: parent.verticalCenter
            textValue: gunPage.gunControlLang[9]
            onBtnClick: {
                // Checking it: the repeat count becomes 0, without end. Unchecking changes nothing.
                if (endness.isSelect)
                    return;
                gunPage.gunControlFocus();
                timesField.textValue = "0";
                d.takeField("gunTimes", "0");
            }
        }
    }

    Label {
        x: d.rightColumn
        y: 364
        height: 24
        verticalAlignment: Text.AlignVCenter
        text: gunPage.gunControlLang[7]
    }

    // Above the repeat-count row, so that its open panel covers it.
    DropDownSlider {
        id: periodControl
        objectName: "periodControl"
        x: d.rightColumn + 64
        y: 364
        width: 120
        textValue: "10ms"
        onBtnClick: gunPage.gunControlFocus()
        onValueChange: (index) => periodControl.textValue = PageMath.gunPeriodForKnob(index) + "MS"
    }

    Connections {
        target: periodControl.sliderControl
        function onBtnClick() {
            xField.closeFocus();
            yField.closeFocus();
            timesField.closeFocus();
        }
        // Released (or arrived after a click on the track): the current row takes the period.
        function onValueChangeDelay(tmpValue) {
            d.takeField("gunPeriod", String(PageMath.gunPeriodForKnob(tmpValue)));
        }
    }

    // ---- Slot list, above everything below it -------------------------------------------------

    Label {
        x: d.rightColumn
        y: 56
        height: 24
        verticalAlignment: Text.AlignVCenter
        text: gunPage.gunControlLang[2]
    }

    DropDownList {
        id: slotList
        objectName: "selectGun"
        x: d.rightColumn + 104
        y: 56
        width: 120
        currentSelect: 0
        mdItems: ListModel {
            id: slotModel
            ListElement { textValue: "Gun1" }
            ListElement { textValue: "Gun2" }
            ListElement { textValue: "Gun3" }
        }
        // A field being edited is taken for the gun it belongs to before another gun shows.
        onBtnClick: gunPage.gunControlFocus()
        // The slot's gun becomes current; no assignment changes.
        onValueChange: (index) => {
            const gun = d.slots()[index];
            gunList.currentIndex = gun;
            gunPage.loadGunData(gun);
        }
    }

    function closeLists() {
        slotList.closeMenu();
        periodControl.closeMenu();
    }

    component Label: Text {
        font.family: Theme.fontFamily
        font.pixelSize: Theme.fontNormalSize
        color: Theme.fontColor
    }

    // A dark box with a border behind a field.
    component Framed: Rectangle {
        width: 48
        height: 20
        color: Theme.colorBlack
        border.color: Theme.colorGray1
    }
}
