pragma ComponentBehavior: Bound

import QtQuick
import "../common"
import Meridax.Pages

// The lighting page: the effect, its speed and brightness in five steps, and eight colours picked
// on the hue bar or typed as red, green and blue. Changes wait for the main screen's Save.
Rectangle {
    id: lightPage

    property bool isSave: false
    required property var lightControlLang
    property alias lightModel: effectList
    // The eight colours, red, green, blue each.
    property var colors: [255, 0, 0, 255, 128, 0, 255, 255, 0, 0, 255, 0, 0, 255, 255, 0, 0, 255,
        160, 0, 255, 255, 255, 255]
    property int selectedBlock: 0
    // Hue-bar position of each block's marker (only the selected block's is shown).
    property var markerPositions: [0, 0, 0, 0, 0, 0, 0, 0]
    // The model: a multicolour light, and the screen's pages initialised (false until the first
    // initUI has run). A single-colour light shows one block per DPI stage.
    required property bool isColorful
    required property bool isPownOn
    required property int dpiCount

    // A press on the page that closes what is open on the screen.
    signal mainFocusRequested()

    readonly property int effect: effectList.currentSelect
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

        function hex2(n) {
            return (n < 16 ? "0" : "") + n.toString(16);
        }

        function blockColor(colors, i) {
            return "#" + d.hex2(colors[3 * i]) + d.hex2(colors[3 * i + 1]) + d.hex2(colors[3 * i + 2]);
        }

        function blockRgb(i) {
            const c = lightPage.colors;
            return [c[3 * i], c[3 * i + 1], c[3 * i + 2]];
        }

        function setBlockRgb(i, rgb) {
            const c = lightPage.colors.slice();
            c[3 * i] = rgb[0];
            c[3 * i + 1] = rgb[1];
            c[3 * i + 2] = rgb[2];
            lightPage.colors = c;
        }

        function setMarker(i, p) {
            const m = lightPage.markerPositions.slice();
            m[i] = p;
            lightPage.markerPositions = m;
        }

        function showFields(rgb) {
            redField.textValue = String(rgb[0]);
            greenField.textValue = String(rgb[1]);
            blueField.textValue = String(rgb[2]);
        }

        // Marker for the block's colour, and the colour in the fields.
        function showBlock(i) {
            const rgb = d.blockRgb(i);
            d.setMarker(i, PageMath.huePosition(rgb[0], rgb[1], rgb[2]));
            d.showFields(rgb);
        }

        function updateBoxes() {
            speedRow.box.textValue = SettingTable.lightStepPercent * speedRow.slider.segmentValue + "%";
            brightnessRow.box.textValue = SettingTable.lightStepPercent
                                          * brightnessRow.slider.segmentValue + "%";
        }

        function setSteps(speed, brightness) {
            if (speed >= 0)
                speedRow.slider.setIndexValue(speed, false);
            if (brightness >= 0)
                brightnessRow.slider.setIndexValue(brightness, false);
            d.updateBoxes();
        }

        // The stored effect and steps; an entry that is absent or out of range keeps its value.
        function readEffect(isRecovery) {
            const stored = Native.bridge.getDataList(SettingKeys.lightValue, isRecovery) || [];
            const effect = StoredValue.integer(stored[0]);
            if (StoredValue.inRange(effect, 0, effects.count - 1))
                effectList.currentSelect = effect;
            const speed = StoredValue.integer(stored[1]);
            const brightness = StoredValue.integer(stored[2]);
            const speeds = SettingTable.lightSpeed;
            const brightnesses = SettingTable.lightBrightness;
            d.setSteps(StoredValue.inRange(speed, speeds.from, speeds.to) ? speed : -1,
                     StoredValue.inRange(brightness, brightnesses.from, brightnesses.to) ? brightness
                                                                                       : -1);
        }

        // The stored colours; a colour that is absent or not three numbers 0 … 255 keeps its value.
        function readColors(isRecovery) {
            const stored = Native.bridge.getDataList(SettingKeys.colorValue, isRecovery) || [];
            const c = lightPage.colors.slice();
            for (let i = 0; i < d.blockCount; ++i) {
                const rgb = [StoredValue.integer(stored[3 * i]), StoredValue.integer(stored[3 * i + 1]),
                             StoredValue.integer(stored[3 * i + 2])];
                if (rgb.every((v) => StoredValue.inRange(v, SettingTable.colour.from,
                                                         SettingTable.colour.to)))
                    c.splice(3 * i, 3, rgb[0], rgb[1], rgb[2]);
            }
            lightPage.colors = c;
        }

        function fieldValue(field) {
            const n = StoredValue.integer(field.textValue);
            return StoredValue.inRange(n, SettingTable.colour.from, SettingTable.colour.to) ? n : 0;
        }

        // A finished R, G or B entry colours the selected block.
        function takeFields() {
            const rgb = [d.fieldValue(redField), d.fieldValue(greenField), d.fieldValue(blueField)];
            const old = d.blockRgb(lightPage.selectedBlock);
            d.setBlockRgb(lightPage.selectedBlock, rgb);
            d.setMarker(lightPage.selectedBlock, PageMath.huePosition(rgb[0], rgb[1], rgb[2]));
            if (rgb[0] !== old[0] || rgb[1] !== old[1] || rgb[2] !== old[2])
                lightPage.isSave = true;
        }

        // The selected marker moved to p: its colour becomes the block's.
        function pick(p) {
            const i = lightPage.selectedBlock;
            const position = Math.max(0, Math.min(PageMath.hueEnd, Math.round(p)));
            const rgb = PageMath.hueColour(position);
            d.setMarker(i, position);
            d.setBlockRgb(i, rgb);
            d.showFields(rgb);
        }
    }

    // Until a profile says otherwise: the single-colour effects, the default steps.
    Component.onCompleted: {
        for (const name of SettingTable.effectNames(false))
            effects.append({ textValue: name });
        d.setSteps(SettingTable.lightSpeed.defaultValue, SettingTable.lightBrightness.defaultValue);
    }

    // The effects in the language of the texts.
    function nameEffects() {
        for (let i = 0; i < effects.count; ++i)
            effects.setProperty(i, "textValue",
                                lightControlLang[i < 4 ? LightText.Static + i
                                                       : LightText.Twinkling + i - 4]);
    }

    function init(isSendData, isRecovery) {
        nameEffects();
        // The multicolour effects join the list once, at the first initUI.
        if (lightPage.isColorful && !isSendData && !isRecovery && !lightPage.isPownOn
                && effects.count === SettingTable.singleColourEffects) {
            for (let i = LightText.Twinkling; i <= LightText.Spotlight; ++i)
                effects.append({ textValue: lightControlLang[i] });
        }
        d.readEffect(isRecovery);
        d.readColors(isRecovery);
        selectedBlock = 0;
        d.showBlock(0);
        if (isSendData)
            saveData(true, 0);
    }

    function saveData(isSendData, isStep) {
        const effectValues = [effect, speedRow.slider.segmentValue,
                              brightnessRow.slider.segmentValue];
        const colorValues = colors.slice();
        if (isStep === 0 || isStep === 1)
            Native.bridge.setDataList(SettingKeys.lightValue, effectValues);
        if (isStep === 0 || isStep === 2)
            Native.bridge.setDataList(SettingKeys.colorValue, colorValues);
        if (!isSendData)
            return;
        if (isStep === 0 || isStep === 1)
            Native.bridge.mouseSetRGBEffect(effectValues[0], effectValues[1], effectValues[2]);
        if (isStep === 0 || isStep === 2)
            Native.bridge.mouseSetRGBColor(lightPage.isColorful ? 0 : 1, colorValues);
    }

    function lightControlFocus() {
        effectList.closeMenu();
        redField.closeFocus();
        greenField.closeFocus();
        blueField.closeFocus();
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
            lightPage.isSave = true;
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
            onStepPressed: lightPage.lightControlFocus()
            onStepReleased: {
                d.updateBoxes();
                lightPage.isSave = true;
            }
            visible: lightPage.speedShown
            label: lightPage.lightControlLang[LightText.Speed]
        }
        StepRow {
            id: brightnessRow
            objectName: "brightnessRow"
            onStepPressed: lightPage.lightControlFocus()
            onStepReleased: {
                d.updateBoxes();
                lightPage.isSave = true;
            }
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
                        color: d.blockColor(lightPage.colors, block.index)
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
                        lightPage.selectedBlock = block.index;
                        d.showBlock(block.index);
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
            x: hueBar.x + lightPage.markerPositions[lightPage.selectedBlock] - 4
            y: hueBar.y - 3
            width: 9
            height: 16

            Rectangle {
                x: 2
                y: 2
                width: 5
                height: 12
                color: d.blockColor(lightPage.colors, lightPage.selectedBlock)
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
            readonly property int value: lightPage.markerPositions[lightPage.selectedBlock]
            readonly property int minimumValue: SettingTable.hue.from
            readonly property int maximumValue: SettingTable.hue.to
            readonly property int stepSize: SettingTable.hue.stepSize

            function barX(mouseX) {
                return mouseX + x - hueBar.x;
            }

            // The marker moved by `steps` positions, as a drag that ends there.
            function stepBy(steps: int) {
                const from = hueArea.value;
                const to = Math.max(0, Math.min(PageMath.hueEnd, from + steps));
                if (to === from)
                    return;
                d.pick(to);
                lightPage.isSave = true;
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
                const p = barX(mouse.x);
                const markerAt = lightPage.markerPositions[lightPage.selectedBlock];
                moved = Math.abs(p - markerAt) > 4;
                grabOffset = moved ? 0 : p - markerAt;
                if (moved)
                    d.pick(p);
            }
            onPositionChanged: (mouse) => {
                moved = true;
                d.pick(barX(mouse.x) - grabOffset);
            }
            onReleased: {
                if (moved)
                    lightPage.isSave = true;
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
                onEntryFinished: d.takeFields()
                label: "R"
            }
            ColorField {
                id: greenField
                objectName: "greenField"
                onEntryStarted: lightPage.mainFocusRequested()
                onEntryFinished: d.takeFields()
                label: "G"
            }
            ColorField {
                id: blueField
                objectName: "blueField"
                onEntryStarted: lightPage.mainFocusRequested()
                onEntryFinished: d.takeFields()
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
        onValueChange: (index) => {
            const rows = SettingTable.effectRow(index);
            d.setSteps(rows[2], rows[3]);
            lightPage.isSave = true;
        }
    }

    // A row of a label, a five-stop slider over its scale, and the step in per cent.
    component StepRow: Item {
        id: stepRow
        property string label: ""
        property alias slider: stepSlider
        property alias box: stepBox
        signal stepPressed()
        signal stepReleased()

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
            onValueChangeDelay: stepRow.stepReleased()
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
            textValue: "0%"
        }
    }

    // "R", "G" or "B" and a 0 … 255 field on a framed box.
    component ColorField: Row {
        id: colorField
        property string label: ""
        property alias textValue: field.textValue
        signal entryStarted()
        signal entryFinished()
        function closeFocus() {
            field.closeFocus();
        }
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
