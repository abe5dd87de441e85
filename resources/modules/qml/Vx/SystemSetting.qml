import QtQuick
import Meridax.Pages
import "../common"

// The system settings page: the desktop's pointer speed, double-click speed and wheel lines. The
// values are the session's (Session.pointer); each change is stored in the profile and applied at
// once, so a profile switch switches them too.
DialogFrame {
    id: systemPage

    required property var systemSettingLang

    // The page was closed.
    signal closed()
    // The rows field took the focus: what is open on the screen closes.
    signal mainFocusRequested()

    width: 416
    height: 312
    // The panel follows the pointer from where it was pressed.
    smoothDrag: false
    title: systemSettingLang[SystemText.Title]
    accentLine: true
    closeImagePage: "mouseRate"
    closeObjectName: "systemSettingClose"
    titleTools: [
        IconButton {
            objectName: "systemSettingReset"
            page: "mouseRate"
            image: "back"
            name: ControlNames.reset
            onClicked: {
                systemPage.systemSettingFocus();
                Session.pointer.load(true);
                Session.pointer.save();
            }
        }
    ]

    onCloseRequested: {
        systemPage.systemSettingFocus();
        systemPage.visible = false;
        systemPage.closed();
    }
    onBackgroundPressed: systemPage.systemSettingFocus()

    function systemSettingFocus() {
        rowsField.closeFocus();
    }

    // When the desktop takes each setting is asked when the page is shown: the desktop's settings
    // are reached only once they are needed. The line under a row says it, by Session.pointer's
    // applies: nothing when the setting applies at once.
    onVisibleChanged: if (visible) Session.pointer.readApplies()
    readonly property var notes: ["", systemSettingLang[SystemText.NextLogin],
                                  systemSettingLang[SystemText.NotAvailable]]

    // The controls show the values, whoever changed them. The knobs are placed, not bound: a knob
    // on its way to a click on the track must arrive.
    Component.onCompleted: {
        speedSlider.setValue(Session.pointer.mouseRate);
        doubleSlider.setValue(Session.pointer.doubleRate);
    }
    readonly property real mouseRate: Session.pointer.mouseRate
    readonly property real doubleRate: Session.pointer.doubleRate
    onMouseRateChanged: speedSlider.setValue(mouseRate)
    onDoubleRateChanged: doubleSlider.setValue(doubleRate)
    // A radio button selects itself when chosen; these set both from the value after each change.
    Binding {
        target: rowsButton
        property: "isSelect"
        value: Session.pointer.byRows
    }
    Binding {
        target: screenButton
        property: "isSelect"
        value: !Session.pointer.byRows
    }
    Binding {
        target: rowsField
        property: "textValue"
        value: Session.pointer.rows
    }

    // ---- Pointer speed and double-click speed -------------------------------------------------

    SpeedRow {
        objectName: "speedRow"
        y: 52
        label: systemPage.systemSettingLang[SystemText.MouseSpeed]
        note: systemPage.notes[Session.pointer.applies[0]] ?? ""
        slow: systemPage.systemSettingLang[SystemText.Slow]
        fast: systemPage.systemSettingLang[SystemText.Fast]
        SliderButton {
            id: speedSlider
            objectName: "speedSlider"
            y: 30
            width: 352
            Accessible.name: systemPage.systemSettingLang[SystemText.MouseSpeed]
            // From slow to fast in per cent.
            unitValue: speedSlider.percent
            unitMinimum: 0
            unitMaximum: 100
            valueText: speedSlider.percent + " %"
            // A key moves the speed one of the desktop's steps.
            stepTarget: (position, steps) => PageMath.pointerStepKnob(
                            PageMath.pointerStep(position) + steps)
            onBtnClick: systemPage.systemSettingFocus()
            onValueChangeDelay: {
                Session.pointer.setMouseRate(speedSlider.position);
                Session.pointer.saveData(true, 1);
            }
        }
    }

    SpeedRow {
        objectName: "doubleRow"
        y: 128
        label: systemPage.systemSettingLang[SystemText.DoubleClickSpeed]
        note: systemPage.notes[Session.pointer.applies[1]] ?? ""
        slow: systemPage.systemSettingLang[SystemText.Slow]
        fast: systemPage.systemSettingLang[SystemText.Fast]
        SliderButton {
            id: doubleSlider
            objectName: "doubleSlider"
            y: 30
            width: 352
            Accessible.name: systemPage.systemSettingLang[SystemText.DoubleClickSpeed]
            // From slow to fast in per cent.
            unitValue: doubleSlider.percent
            unitMinimum: 0
            unitMaximum: 100
            valueText: doubleSlider.percent + " %"
            onBtnClick: systemPage.systemSettingFocus()
            onValueChangeDelay: {
                Session.pointer.setDoubleRate(doubleSlider.position);
                Session.pointer.saveData(true, 2);
            }
        }
    }

    // ---- Wheel --------------------------------------------------------------------------------

    Label {
        x: 32
        y: 204
        width: 352
        text: systemPage.systemSettingLang[SystemText.ScrollSpeed]
    }

    Row {
        x: 32
        y: 232
        spacing: 12
        RadioButton {
            id: rowsButton
            objectName: "rowsButton"
            anchors.verticalCenter: parent.verticalCenter
            maximumTextWidth: 240
            textValue: systemPage.systemSettingLang[SystemText.NumberOfRows]
            onBtnClick: {
                Session.pointer.setByRows(true);
                Session.pointer.saveData(true, 3);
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
                label: systemPage.systemSettingLang[SystemText.NumberOfRows]
                minValue: Session.pointer.minRows
                maxValue: Session.pointer.maxRows
                txtInput.maximumLength: 3
                onInputSignal: systemPage.mainFocusRequested()
                // An empty text or one below the minimum becomes "1", in the field too.
                onEndInputSignal: {
                    Session.pointer.setRows(rowsField.textValue);
                    rowsField.textValue = Session.pointer.rows;
                    Session.pointer.saveData(true, 3);
                }
            }
        }
    }

    RadioButton {
        id: screenButton
        objectName: "screenButton"
        x: 32
        y: 268
        maximumTextWidth: 320
        textValue: systemPage.systemSettingLang[SystemText.ScrollOneScreen]
        onBtnClick: {
            Session.pointer.setByRows(false);
            Session.pointer.saveData(true, 3);
        }
    }

    NoteText {
        objectName: "wheelNote"
        x: 32
        y: 292
        width: 352
        horizontalAlignment: Text.AlignLeft
        text: systemPage.notes[Session.pointer.applies[2]] ?? ""
    }

    // What the desktop does with a setting, in one short line.
    component NoteText: Label {
        visible: text !== ""
        font: Theme.fontMin
        color: Theme.colorOrange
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

        Label {
            width: parent.width
            text: speedRow.label
        }
        Label {
            id: slowLabel
            y: 44
            width: Math.min(implicitWidth, parent.width / 2 - 8)
            text: speedRow.slow
            font: Theme.fontMin
            color: Theme.colorGray2
        }
        Label {
            id: fastLabel
            // Under the slider's right end, which a mirrored layout leaves where it is.
            LayoutMirroring.enabled: false
            anchors.right: parent.right
            y: 44
            width: Math.min(implicitWidth, parent.width / 2 - 8)
            text: speedRow.fast
            font: Theme.fontMin
            color: Theme.colorGray2
        }
        // Between "Slow" and "Fast", clear of both.
        NoteText {
            readonly property real side: Math.max(slowLabel.width, fastLabel.width) + 8
            objectName: speedRow.objectName + "Note"
            x: side
            y: 44
            width: parent.width - 2 * side
            horizontalAlignment: Text.AlignHCenter
            text: speedRow.note
        }
    }
}
