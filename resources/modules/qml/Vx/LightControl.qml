pragma ComponentBehavior: Bound

import QtQuick
import "../common"
import Meridax.Pages

// The lighting page: the effect, its speed and brightness in five steps, and eight colours picked
// on the hue bar or typed as red, green and blue. Changes wait for the main screen's Save.
Rectangle {
    id: lightPage

    // What is shown and saved lives in Session.lighting; the page shows it and edits it there.
    readonly property bool isSave: Session.lighting.dirty
    required property var lightControlLang
    property alias lightModel: effectList
    // The eight colours, red, green, blue each.
    readonly property var colors: Session.lighting.colours
    readonly property int selectedBlock: Session.lighting.selectedBlock
    // The position the marker is dragged over; its colour is the block's once let go.
    property int dragAt: -1
    readonly property var selectedRgb: dragAt >= 0
        ? PageMath.hueColour(dragAt) : colors.slice(3 * selectedBlock, 3 * selectedBlock + 3)
    // Hue-bar position of each block's marker (only the selected block's is shown): where its
    // colour lies on the bar, or where the selected one was picked.
    readonly property int markerAt: dragAt >= 0 ? dragAt
        : Session.lighting.pickedAt >= 0 ? Session.lighting.pickedAt
        : PageMath.huePosition(selectedRgb[0], selectedRgb[1], selectedRgb[2])
    readonly property var markerPositions: d.blocks.map((i) => i === selectedBlock ? markerAt
        : PageMath.huePosition(colors[3 * i], colors[3 * i + 1], colors[3 * i + 2]))
    // What the R, G, B fields hold, taken as the selected colour when an entry ends.
    readonly property var typedRgb: [redField.textValue, greenField.textValue, blueField.textValue]
    // A single-colour light shows one block per DPI stage. (isPownOn: the screen is initialised.)
    required property bool isColorful
    required property bool isPownOn
    required property int dpiCount

    // A press on the page that closes what is open on the screen.
    signal mainFocusRequested()

    readonly property int effect: Session.lighting.effect
    readonly property bool speedShown: SettingTable.effectRow(effect)[0]
    readonly property bool brightnessShown: SettingTable.effectRow(effect)[1]
    // The colour section takes input only for some effects.
    readonly property bool colorEnabled: SettingTable.effectHasColours(effect)

    width: 232
    height: d.headHeight + (speedShown ? d.rowHeight : 0) + (brightnessShown ? d.rowHeight : 0)
            + (speedShown || brightnessShown ? d.rowGap : 0) + d.colorHeight
    color: Theme.colorBlack

    QtObject {
        id: d

        readonly property int headHeight: 40
        readonly property int rowHeight: 40
        readonly property int rowGap: 8
        readonly property int colorHeight: 136
        readonly property int blockCount: 8
        readonly property var blocks: [0, 1, 2, 3, 4, 5, 6, 7]
        // The effects offered, named in the language of the texts; the list's rows follow them.
        readonly property var effectNames: Array.from(
            { length: Session.lighting.effectCount },
            (_, i) => String(lightPage.lightControlLang[i < 4 ? LightText.Static + i
                                                              : LightText.Twinkling + i - 4]))
        onEffectNamesChanged: d.effectNames.forEach((name, i) => i < effects.count
                ? effects.setProperty(i, "textValue", name) : effects.append({ textValue: name }))
    }

    // The fields show the selected colour, also while it is picked on the bar.
    onSelectedRgbChanged: {
        redField.textValue = String(selectedRgb[0]);
        greenField.textValue = String(selectedRgb[1]);
        blueField.textValue = String(selectedRgb[2]);
    }
    onEffectChanged: effectList.currentSelect = effect
    Component.onCompleted: d.effectNamesChanged()

    function init(isSendData, isRecovery) {
        Session.lighting.load(isRecovery);
        if (isSendData)
            Session.lighting.save();
    }

    function saveData(isSendData, isStep) {
        Session.lighting.saveParts(isSendData, isStep);
    }

    function lightControlFocus() {
        effectList.closeMenu();
        redField.input.closeFocus();
        greenField.input.closeFocus();
        blueField.input.closeFocus();
    }

    // ---- Top row ------------------------------------------------------------------------------

    Label {
        x: 16
        y: 12
        width: effectList.x - x - 2
        height: 24
        verticalAlignment: Text.AlignVCenter
        text: lightPage.lightControlLang[LightText.Title]
        font: Theme.fontMiddleBold
    }

    IconButton {
        id: resetIcon
        objectName: "lightReset"
        x: parent.width - 16 - width
        y: 16
        page: "lightControl"
        image: "back"
        name: ControlNames.lightingReset
        onClicked: {
            lightPage.lightControlFocus();
            lightPage.init(false, true);
        }
    }

    // ---- Speed and brightness -----------------------------------------------------------------

    Column {
        id: rows
        y: d.headHeight
        width: parent.width

        StepRow {
            id: speedRow
            objectName: "speedRow"
            step: Session.lighting.speed
            onStepPressed: lightPage.lightControlFocus()
            onStepReleased: (step) => Session.lighting.setSpeed(step)
            visible: lightPage.speedShown
            label: lightPage.lightControlLang[LightText.Speed]
        }
        StepRow {
            id: brightnessRow
            objectName: "brightnessRow"
            step: Session.lighting.brightness
            onStepPressed: lightPage.lightControlFocus()
            onStepReleased: (step) => Session.lighting.setBrightness(step)
            visible: lightPage.brightnessShown
            label: lightPage.lightControlLang[LightText.Brightness]
        }
    }

    // ---- Colours ------------------------------------------------------------------------------

    Item {
        id: colorSection
        objectName: "colorSection"
        y: lightPage.height - d.colorHeight
        width: parent.width
        height: d.colorHeight

        Label {
            x: 16
            y: 4
            width: parent.width - 32
            text: lightPage.lightControlLang[LightText.Color]
        }

        Row {
            x: 16
            y: 28
            spacing: 12
            Repeater {
                id: blocks
                model: d.blockCount
                delegate: Item {
                    id: block
                    required property int index
                    objectName: "colorBlock" + index
                    visible: lightPage.isColorful || lightPage.dpiCount > index
                    width: 14
                    height: 30

                    Rectangle {
                        objectName: "swatch"
                        width: 14
                        height: 14
                        readonly property var rgb: block.index === lightPage.selectedBlock
                            ? lightPage.selectedRgb : lightPage.colors.slice(3 * block.index,
                                                                             3 * block.index + 3)
                        color: Qt.rgba(rgb[0] / 255, rgb[1] / 255, rgb[2] / 255, 1)
                        border.width: 1
                        border.color: lightPage.selectedBlock === block.index ? "#ffffff"
                                                                              : Theme.colorGray1
                    }
                    Label {
                        anchors.horizontalCenter: parent.horizontalCenter
                        y: 16
                        text: block.index + 1
                        font: Theme.fontMin
                        color: lightPage.selectedBlock === block.index ? Theme.fontColor
                                                                       : Theme.colorGray2
                    }

                    function choose() {
                        // Under the overlay the colours take no input.
                        if (!lightPage.colorEnabled)
                            return;
                        lightPage.lightControlFocus();
                        Session.lighting.selectBlock(block.index);
                    }

                    // Tab reaches each block; Space or Enter selects it as a click does.
                    activeFocusOnTab: true
                    Keys.onSpacePressed: block.choose()
                    Keys.onReturnPressed: block.choose()
                    Keys.onEnterPressed: block.choose()
                    Accessible.role: Accessible.Button
                    Accessible.name: lightPage.lightControlLang[LightText.Color] + " "
                                     + (block.index + 1)
                    Accessible.onPressAction: block.choose()

                    MouseArea {
                        anchors.fill: parent
                        anchors.margins: -3
                        onClicked: block.choose()
                    }
                    FocusRing {
                        control: block
                    }
                }
            }
        }

        Image {
            id: hueBar
            objectName: "hueBar"
            // The hues run left to right in every language, and so do the marker and its keys.
            LayoutMirroring.enabled: false
            x: Math.floor((parent.width - width) / 2)
            y: 72
            source: Theme.skinImage("lightControl", "hueBar")
        }

        // Each block has its marker on the bar; only the selected block's shows, so one item
        // draws it.
        Item {
            id: marker
            objectName: "marker"
            LayoutMirroring.enabled: false
            LayoutMirroring.childrenInherit: true
            x: hueBar.x + lightPage.markerAt - 4
            y: hueBar.y - 3
            width: 9
            height: 16

            Rectangle {
                x: 2
                y: 2
                width: 5
                height: 12
                color: Qt.rgba(lightPage.selectedRgb[0] / 255, lightPage.selectedRgb[1] / 255,
                               lightPage.selectedRgb[2] / 255, 1)
            }
            Image {
                source: Theme.skinImage("lightControl", "marker")
            }
        }

        // The selected marker follows the pointer along the bar; a press beside it moves it there.
        // With the focus, the arrow keys move it one position, Page Up and Page Down ten, Home
        // and End to the ends.
        MouseArea {
            id: hueArea
            objectName: "hueArea"
            LayoutMirroring.enabled: false
            x: hueBar.x - 4
            y: hueBar.y - 3
            width: hueBar.width + 8
            height: 16
            preventStealing: true
            property real grabOffset: 0
            property bool moved: false
            // What a screen reader reads: the marker's position on the bar.
            readonly property int value: lightPage.markerAt
            readonly property int minimumValue: SettingTable.hue.from
            readonly property int maximumValue: SettingTable.hue.to
            readonly property int stepSize: SettingTable.hue.stepSize

            // The position on the bar under the pointer, less where the marker was grabbed.
            function barAt(mouseX: real): int {
                return Math.max(0, Math.min(PageMath.hueEnd, Math.round(mouseX + x - hueBar.x
                                                                         - grabOffset)));
            }

            // The marker moved by `steps` positions, as a drag that ends there.
            function stepBy(steps: int) {
                const to = Math.max(0, Math.min(PageMath.hueEnd, hueArea.value + steps));
                if (to !== hueArea.value)
                    Session.lighting.pick(to, PageMath.hueColour(to));
            }

            activeFocusOnTab: true
            Keys.onRightPressed: hueArea.stepBy(1)
            Keys.onUpPressed: hueArea.stepBy(1)
            Keys.onLeftPressed: hueArea.stepBy(-1)
            Keys.onDownPressed: hueArea.stepBy(-1)
            Keys.onPressed: (event) => {
                const steps = { [Qt.Key_PageUp]: 10, [Qt.Key_PageDown]: -10,
                                [Qt.Key_Home]: -PageMath.hueEnd, [Qt.Key_End]: PageMath.hueEnd };
                event.accepted = steps[event.key] !== undefined;
                if (event.accepted)
                    hueArea.stepBy(steps[event.key]);
            }
            Accessible.role: Accessible.Slider
            Accessible.name: lightPage.lightControlLang[LightText.Color]
            Accessible.onIncreaseAction: hueArea.stepBy(1)
            Accessible.onDecreaseAction: hueArea.stepBy(-1)

            FocusRing {
                id: hueRing
                control: hueArea
            }

            onPressed: (mouse) => {
                hueRing.pointerPressed();
                lightPage.lightControlFocus();
                const p = mouse.x + x - hueBar.x;
                moved = Math.abs(p - lightPage.markerAt) > 4;
                grabOffset = moved ? 0 : p - lightPage.markerAt;
                if (moved)
                    lightPage.dragAt = barAt(mouse.x);
            }
            onPositionChanged: (mouse) => {
                moved = true;
                lightPage.dragAt = barAt(mouse.x);
            }
            onReleased: {
                if (lightPage.dragAt >= 0)
                    Session.lighting.pick(lightPage.dragAt, PageMath.hueColour(lightPage.dragAt));
                lightPage.dragAt = -1;
            }
            onCanceled: {
                if (lightPage.dragAt >= 0)
                    Session.lighting.pick(lightPage.dragAt, PageMath.hueColour(lightPage.dragAt));
                lightPage.dragAt = -1;
            }
        }

        Row {
            x: 16
            y: 100
            spacing: 12
            ColorField {
                id: redField
                objectName: "redField"
                onEntryStarted: lightPage.mainFocusRequested()
                onEntryFinished: Session.lighting.setColour(lightPage.typedRgb)
                label: "R"
            }
            ColorField {
                id: greenField
                objectName: "greenField"
                onEntryStarted: lightPage.mainFocusRequested()
                onEntryFinished: Session.lighting.setColour(lightPage.typedRgb)
                label: "G"
            }
            ColorField {
                id: blueField
                objectName: "blueField"
                onEntryStarted: lightPage.mainFocusRequested()
                onEntryFinished: Session.lighting.setColour(lightPage.typedRgb)
                label: "B"
            }
        }

        // Effects without colours: the section is dimmed and takes no input.
        Rectangle {
            objectName: "colorOverlay"
            anchors.fill: parent
            color: Qt.rgba(0, 0, 0, 0xB0 / 255)
            visible: !lightPage.colorEnabled
            MouseArea {
                anchors.fill: parent
                hoverEnabled: true
                acceptedButtons: Qt.AllButtons
                onPressed: lightPage.lightControlFocus()
            }
        }
    }

    // Above the rows and colours, so that its open list covers them.
    DropDownList {
        id: effectList
        objectName: "lightModel"
        x: resetIcon.x - 12 - width
        y: 12
        width: 107
        currentSelect: 0
        mdItems: ListModel {
            id: effects
        }
        Accessible.name: lightPage.lightControlLang[LightText.Title]
        onBtnClick: lightPage.mainFocusRequested()
        onValueChange: (index) => Session.lighting.chooseEffect(index)
    }

    // A row of a label, a five-stop slider over its scale, and the step in per cent.
    component StepRow: Item {
        id: stepRow
        property string label: ""
        property alias slider: stepSlider
        property alias box: stepBox
        // The step shown; the knob is placed on it whenever it changes.
        property int step: 0
        signal stepPressed()
        signal stepReleased(int step)

        onStepChanged: stepSlider.setIndexValue(step, false)
        Component.onCompleted: stepSlider.setIndexValue(step, false)

        width: 232
        height: 40

        Label {
            x: 12
            width: 64
            anchors.verticalCenter: parent.verticalCenter
            text: stepRow.label
        }
        SliderButton {
            id: stepSlider
            objectName: "stepSlider"
            x: 80
            y: 14
            width: 96
            isScale: true
            segment: SettingTable.lightBrightness.to - SettingTable.lightBrightness.from
            Accessible.name: stepRow.label
            unitValue: stepSlider.percent
            unitMinimum: 0
            unitMaximum: 100
            unitStep: 25
            valueText: stepSlider.percent + " %"
            onBtnClick: stepRow.stepPressed()
            onValueChangeDelay: stepRow.stepReleased(stepSlider.segmentValue)
        }
        Image {
            x: stepSlider.x
            y: stepSlider.y + 12
            source: Theme.skinImage("lightControl", "scale")
        }
        RectInput {
            id: stepBox
            objectName: "stepBox"
            label: stepRow.label
            x: 180
            anchors.verticalCenter: parent.verticalCenter
            enabled: false
            textValue: SettingTable.lightStepPercent * stepRow.step + "%"
        }
    }

    // "R", "G" or "B" and a 0 … 255 field on a framed box.
    component ColorField: Row {
        id: colorField
        property string label: ""
        property alias textValue: field.textValue
        signal entryStarted()
        signal entryFinished()
        property alias input: field
        spacing: 4
        Label {
            anchors.verticalCenter: parent.verticalCenter
            text: colorField.label
        }
        Rectangle {
            width: field.width
            height: field.height
            color: Theme.colorGray0
            border.color: Theme.colorGray1
            RectInput {
                id: field
                objectName: "field"
                label: colorField.label
                maxValue: SettingTable.colour.to
                textValue: "255"
                onInputSignal: colorField.entryStarted()
                onEndInputSignal: colorField.entryFinished()
            }
        }
    }
}
