import QtQuick
import "../common"
import Meridax.Pages

// The system settings page: the desktop's pointer speed, double-click speed and wheel lines. Each
// change is stored in the profile and applied at once, so a profile switch switches them too.
Rectangle {
    id: systemPage

    property var systemSettingLang: ["System Setting", "Mouse Speed", "Double Click Speed", "Slow",
        "Fast", "Scroll Speed", "Number of Rows", "Scroll one Screen",
        "Not available on this desktop", "Applies at next login", "", "", "", "", ""]

    // The close icon was clicked.
    signal closed()
    // The rows field took the focus: what is open on the screen closes.
    signal mainFocusRequested()

    width: 416
    height: 312
    color: Theme.colorGray0
    border.color: Theme.colorGray1

    QtObject {
        id: d

        readonly property int knobMin: 3
        readonly property int knobMax: 337
        readonly property int screenLines: 1000
        readonly property int maxRows: 100

        function integer(value) {
            if (value === undefined || value === null)
                return NaN;
            const text = String(value).trim();
            const n = Number(text);
            return text !== "" && Number.isInteger(n) ? n : NaN;
        }

        // A stored knob position; anything that is no position on the track keeps the knob.
        function placeKnob(slider, stored) {
            const x = d.integer(stored);
            if (!isNaN(x))
                slider.setValue(Math.max(d.knobMin, Math.min(d.knobMax, x)));
        }

        function selectRows(isRows) {
            rowsButton.isSelect = isRows;
            screenButton.isSelect = !isRows;
        }

        // When the desktop takes each setting (pointer speed, double-click, wheel): 0 now,
        // 1 at the next login, 2 never. Asked when the page is shown: the desktop's settings are
        // reached only once they are needed.
        property var applies: [0, 0, 0]

        function readApplies() {
            const bridge = Native.bridge;
            if (bridge)
                d.applies = [bridge.pointerSettingApplies(0), bridge.pointerSettingApplies(1),
                             bridge.pointerSettingApplies(2)];
        }

        // The line under a row: nothing when the setting applies at once.
        function note(setting) {
            const applies = d.applies[setting];
            return applies === 1 ? systemPage.systemSettingLang[9]
                                 : applies === 2 ? systemPage.systemSettingLang[8] : "";
        }

        function scrollValue() {
            if (!rowsButton.isSelect)
                return d.screenLines;
            const rows = d.integer(rowsField.textValue);
            return rows >= 1 ? Math.min(rows, d.maxRows) : 1;
        }
    }

    // The step (0 … 10) of a knob position: the index of the first of the limits 4, 37, 70, 104,
    // 138, 172, 205, 239, 272, 305, 338 above it, 0 when none is.
    function step(x) {
        return PageMath.pointerStep(x);
    }

    function init(isSendData, isRecovery) {
        d.placeKnob(speedSlider, Native.bridge.getData("mouse/mouseRate", isRecovery));
        d.placeKnob(doubleSlider, Native.bridge.getData("mouse/doubleRate", isRecovery));
        const scroll = d.integer(Native.bridge.getData("mouse/scrollRate", isRecovery));
        if (scroll > d.maxRows) {
            d.selectRows(false);
        } else if (scroll >= 1) {
            d.selectRows(true);
            rowsField.textValue = String(scroll);
        }
        if (isSendData)
            saveData(true, 0);
    }

    // isStep: 0 all three, 1 pointer speed, 2 double-click, 3 scrolling; all are stored each time.
    function saveData(isSendData, isStep) {
        const mouseRate = Math.round(speedSlider.position);
        const doubleRate = Math.round(doubleSlider.position);
        const scroll = d.scrollValue();
        Native.bridge.setData("mouse/mouseRate", mouseRate);
        Native.bridge.setData("mouse/doubleRate", doubleRate);
        Native.bridge.setData("mouse/scrollRate", scroll);
        if (!isSendData)
            return;
        if (isStep === 0 || isStep === 1)
            Native.bridge.mouseSetCursorSpeed(step(mouseRate));
        if (isStep === 0 || isStep === 2)
            Native.bridge.mouseSetDoubleClickSpeed(step(doubleRate));
        if (isStep === 0 || isStep === 3)
            Native.bridge.mouseSetVerticalScrollLines(scroll);
    }

    onVisibleChanged: {
        if (visible)
            d.readApplies();
    }

    function systemSettingFocus() {
        rowsField.closeFocus();
    }

    // The panel moves with the pointer, never beyond the window.
    MouseArea {
        anchors.fill: parent
        drag.target: systemPage
        // Follows the pointer from where it was pressed, not from where the drag began.
        drag.smoothed: false
        drag.minimumX: 0
        drag.minimumY: 0
        drag.maximumX: systemPage.parent.width - systemPage.width
        drag.maximumY: systemPage.parent.height - systemPage.height
        onPressed: systemPage.systemSettingFocus()
    }

    // ---- Title bar ----------------------------------------------------------------------------

    Rectangle {
        width: parent.width
        height: 40
        color: Theme.colorBlack
        Text {
            x: 16
            anchors.verticalCenter: parent.verticalCenter
            text: systemPage.systemSettingLang[0]
            font.family: Theme.fontFamily
            font.pixelSize: Theme.fontMiddleSize
            font.bold: true
            color: Theme.fontColor
        }
        Image {
            objectName: "systemSettingReset"
            x: closeIcon.x - 16 - width
            anchors.verticalCenter: parent.verticalCenter
            source: resetArea.containsMouse ? Theme.skinImage("mouseRate", "backH")
                                            : Theme.skinImage("mouseRate", "back")
            MouseArea {
                id: resetArea
                anchors.fill: parent
                anchors.margins: -4
                hoverEnabled: true
                onClicked: {
                    systemPage.systemSettingFocus();
                    systemPage.init(true, true);
                }
            }
        }
        Image {
            id: closeIcon
            objectName: "systemSettingClose"
            x: parent.width - 16 - width
            anchors.verticalCenter: parent.verticalCenter
            source: closeArea.containsMouse ? Theme.skinImage("mouseRate", "closeH")
                                            : Theme.skinImage("mouseRate", "close")
            MouseArea {
                id: closeArea
                anchors.fill: parent
                anchors.margins: -4
                hoverEnabled: true
                onClicked: {
                    systemPage.systemSettingFocus();
                    systemPage.visible = false;
                    systemPage.closed();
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

    // ---- Pointer speed and double-click speed -------------------------------------------------

    SpeedRow {
        objectName: "speedRow"
        y: 52
        label: systemPage.systemSettingLang[1]
        note: d.note(0)
        slow: systemPage.systemSettingLang[3]
        fast: systemPage.systemSettingLang[4]
        SliderButton {
            id: speedSlider
            objectName: "speedSlider"
            y: 30
            width: 352
            onBtnClick: systemPage.systemSettingFocus()
            onValueChangeDelay: systemPage.saveData(true, 1)
        }
    }

    SpeedRow {
        objectName: "doubleRow"
        y: 128
        label: systemPage.systemSettingLang[2]
        note: d.note(1)
        slow: systemPage.systemSettingLang[3]
        fast: systemPage.systemSettingLang[4]
        SliderButton {
            id: doubleSlider
            objectName: "doubleSlider"
            y: 30
            width: 352
            onBtnClick: systemPage.systemSettingFocus()
            onValueChangeDelay: systemPage.saveData(true, 2)
        }
    }

    // ---- Wheel --------------------------------------------------------------------------------

    Text {
        x: 32
        y: 204
        text: systemPage.systemSettingLang[5]
        font.family: Theme.fontFamily
        font.pixelSize: Theme.fontNormalSize
        color: Theme.fontColor
    }

    Row {
        x: 32
        y: 232
        spacing: 12
        RadioButton {
            id: rowsButton
            objectName: "rowsButton"
            anchors.verticalCenter: parent.verticalCenter
            textValue: systemPage.systemSettingLang[6]
            isSelect: true
            onBtnClick: {
                screenButton.isSelect = false;
                systemPage.saveData(true, 3);
            }
        }
        Rectangle {
            width: rowsField.width
            height: rowsField.height
            color: Theme.colorBlack
            border.color: Theme.colorGray1
            RectInput {
                id: rowsField
                objectName: "rowsField"
                minValue: 1
                maxValue: 100
                textValue: "1"
                txtInput.maximumLength: 3
                onInputSignal: systemPage.mainFocusRequested()
                onEndInputSignal: {
                    const rows = Number(rowsField.textValue);
                    if (rowsField.textValue === "" || !(rows >= 1))
                        rowsField.textValue = "1";
                    systemPage.saveData(true, 3);
                }
            }
        }
    }

    RadioButton {
        id: screenButton
        objectName: "screenButton"
        x: 32
        y: 268
        textValue: systemPage.systemSettingLang[7]
        onBtnClick: {
            rowsButton.isSelect = false;
            systemPage.saveData(true, 3);
        }
    }

    NoteText {
        objectName: "wheelNote"
        x: 32
        y: 292
        width: 352
        horizontalAlignment: Text.AlignLeft
        text: d.note(2)
    }

    // What the desktop does with a setting, in one short line.
    component NoteText: Text {
        visible: text !== ""
        elide: Text.ElideRight
        font.family: Theme.fontFamily
        font.pixelSize: Theme.fontMinSize
        color: Theme.colorOrange
        Accessible.role: Accessible.StaticText
        Accessible.name: text
    }

    // A label over a 352-pixel slider with "Slow" under its left end and "Fast" under its right.
    component SpeedRow: Item {
        id: speedRow
        property string label: ""
        property string slow: ""
        property string fast: ""
        property string note: ""
        x: 32
        width: 352
        height: 64

        Text {
            text: speedRow.label
            font.family: Theme.fontFamily
            font.pixelSize: Theme.fontNormalSize
            color: Theme.fontColor
        }
        Text {
            y: 44
            text: speedRow.slow
            font.family: Theme.fontFamily
            font.pixelSize: Theme.fontMinSize
            color: Theme.colorGray2
        }
        Text {
            anchors.right: parent.right
            y: 44
            text: speedRow.fast
            font.family: Theme.fontFamily
            font.pixelSize: Theme.fontMinSize
            color: Theme.colorGray2
        }
        // Between "Slow" and "Fast".
        NoteText {
            objectName: speedRow.objectName + "Note"
            x: 64
            y: 44
            width: parent.width - 128
            horizontalAlignment: Text.AlignHCenter
            text: speedRow.note
        }
    }
}
