pragma ComponentBehavior: Bound

import QtQuick
import "../common"
import Meridax.Pages

// The DPI page: one upright slider per stage in use with its value under it, the stage-count list
// and the reset button. Changes wait for the main screen's Save; the values saved and sent are the
// ones shown under the sliders.
Rectangle {
    id: dpiPage

    property bool isSave: false
    // Stage the mouse uses, 0-based; anything outside 0 … 7 marks none.
    property int currentDPI: 0
    property int dpiCount: 4
    property int currentDpiCount: 4
    property int minDPI: 200
    property int maxDPI: 6000
    property string sensorType: "3360"
    property int dpiBase: 50
    property var dpiValueArray: [500, 1000, 1500, 2000, 3000, 4000, 5000, 6000]
    required property var dpiSettingLang
    property alias dpiSegment: segmentList
    // The value shown under each slider.
    property var shownValues: [2000, 2000, 2000, 2000, 2000, 2000, 2000, 2000]

    // A press on the page that closes what is open on the screen.
    signal mainFocusRequested()

    width: 232
    height: 248
    color: Theme.colorBlack

    QtObject {
        id: d

        readonly property int stageCount: 8
        readonly property int sliderLength: 176
        readonly property int columnWidth: 26

        function setShown(index, value) {
            const values = dpiPage.shownValues.slice();
            values[index] = value;
            dpiPage.shownValues = values;
        }

        // Reads the model's limits; a value that makes no sense keeps the one before. More than
        // eight stages the mouse has not: such a count is no count.
        function readLimits() {
            const count = StoredValue.integer(Native.bridge.getData(SettingKeys.dpiCount, false));
            if (count >= 1 && count <= d.stageCount)
                dpiPage.dpiCount = count;
            const current = StoredValue.integer(Native.bridge.getData(SettingKeys.currentDpiCount, false));
            if (!isNaN(current))
                dpiPage.currentDpiCount = current;
            const minimum = StoredValue.integer(Native.bridge.getGlobalData(SettingKeys.minDpi));
            const maximum = StoredValue.integer(Native.bridge.getGlobalData(SettingKeys.maxDpi));
            if (minimum > 0 && maximum > minimum) {
                dpiPage.minDPI = minimum;
                dpiPage.maxDPI = maximum;
            }
            const sensor = Native.bridge.getGlobalData(SettingKeys.sensorType);
            if (sensor !== undefined && sensor !== null && String(sensor) !== "")
                dpiPage.sensorType = String(sensor);
            const base = StoredValue.integer(Native.bridge.getGlobalData(SettingKeys.dpiBase));
            if (base >= 1)
                dpiPage.dpiBase = base;
        }

        // The stored stage values over the ones before: an absent list or entry keeps its value.
        function readValues(isRecovery) {
            const stored = Native.bridge.getDataList(SettingKeys.dpiValueArray, isRecovery) || [];
            const values = dpiPage.dpiValueArray.slice(0, d.stageCount);
            for (let i = 0; i < d.stageCount && i < stored.length; ++i) {
                const v = StoredValue.integer(stored[i]);
                if (v > 0)
                    values[i] = v;
            }
            dpiPage.dpiValueArray = values;
        }
    }

    function init(isSendData, isRecovery) {
        if (!isRecovery)
            d.readLimits();
        d.readValues(isRecovery);
        currentDpiCount = Math.max(1, Math.min(currentDpiCount, dpiCount));
        if (!isRecovery) {
            segmentList.currentSelect = currentDpiCount - 1;
            while (segmentModel.count > dpiCount)
                segmentModel.remove(segmentModel.count - 1);
            segmentList.closeMenu();
        }
        for (let i = 0; i < d.stageCount; ++i)
            stages.itemAt(i).slider.setRatioValue(PageMath.dpiRatio(dpiValueArray[i], minDPI,
                                                                    maxDPI));
        if (isSendData)
            saveData(true);
    }

    function saveData(isSendData) {
        const values = shownValues.map((v) => Math.trunc(Number(v)));
        Native.bridge.setDataList(SettingKeys.dpiValueArray, values);
        Native.bridge.setData(SettingKeys.currentDpiCount, currentDpiCount);
        if (isSendData)
            Native.bridge.mouseSetDpi(currentDpiCount, sensorType, values);
    }

    function dpiValueProc(index, dpiValue, isSendData) {
        d.setShown(index, PageMath.dpiForKnob(dpiValue, minDPI, maxDPI, dpiBase));
        if (isSendData)
            isSave = true;
    }

    Label {
        x: 16
        y: 12
        width: segmentList.x - x - 8
        height: 24
        verticalAlignment: Text.AlignVCenter
        text: dpiPage.dpiSettingLang[DpiText.Title]
        font: Theme.fontMiddleBold
    }

    IconButton {
        id: resetIcon
        objectName: "dpiReset"
        x: parent.width - 16 - width
        y: 16
        page: "dpiSetting"
        image: "back"
        name: ControlNames.dpiReset
        onClicked: {
            dpiPage.mainFocusRequested();
            dpiPage.init(false, true);
            dpiPage.isSave = true;
        }
    }

    // The columns share the width; fewer stages stand further apart.
    Row {
        id: columns
        readonly property int shown: Math.max(1, Math.min(dpiPage.currentDpiCount, d.stageCount))
        x: Math.round((dpiPage.width - width) / 2)
        y: 48
        spacing: shown > 1 ? Math.min(24, Math.floor((dpiPage.width - 16 - shown * d.columnWidth)
                                                     / (shown - 1))) : 0

        Repeater {
            id: stages
            model: d.stageCount
            delegate: Item {
                id: stage
                required property int index
                property alias slider: slider
                readonly property bool isCurrent: dpiPage.currentDPI === index

                visible: index < dpiPage.currentDpiCount
                width: d.columnWidth
                height: d.sliderLength + 20

                // Turned upright: the low end at the bottom.
                SliderButton {
                    id: slider
                    objectName: "dpiSlider" + stage.index
                    width: d.sliderLength
                    x: stage.width / 2 - width / 2
                    y: d.sliderLength / 2 - height / 2
                    rotation: -90
                    colorS: stage.isCurrent ? Theme.colorOrange : Theme.colorBlue
                    // A key moves the stage by the DPI step.
                    stepTarget: (position, steps) => {
                        const from = PageMath.dpiForKnob(position, dpiPage.minDPI, dpiPage.maxDPI,
                                                         dpiPage.dpiBase);
                        const to = Math.max(dpiPage.minDPI, Math.min(dpiPage.maxDPI,
                                                                     from + steps * dpiPage.dpiBase));
                        return slider.positionOfRatio(PageMath.dpiRatio(to, dpiPage.minDPI,
                                                                        dpiPage.maxDPI));
                    }
                    unitValue: Number(dpiPage.shownValues[stage.index])
                    unitMinimum: dpiPage.minDPI
                    unitMaximum: dpiPage.maxDPI
                    unitStep: dpiPage.dpiBase
                    valueText: dpiPage.shownValues[stage.index] + " "
                               + dpiPage.dpiSettingLang[DpiText.Title]
                    Accessible.name: ControlNames.stage.arg(stage.index + 1)
                    onBtnClick: dpiPage.mainFocusRequested()
                    onValueChange: (tmpValue) => dpiPage.dpiValueProc(stage.index, tmpValue, false)
                    onValueChangeDelay: (tmpValue) => dpiPage.dpiValueProc(stage.index, tmpValue,
                                                                           true)
                }

                Label {
                    objectName: "dpiLabel" + stage.index
                    anchors.horizontalCenter: parent.horizontalCenter
                    y: d.sliderLength + 4
                    text: dpiPage.shownValues[stage.index]
                    font: Theme.fontMin
                    color: stage.isCurrent ? Theme.colorOrange : Theme.fontColor
                }
            }
        }
    }

    // Above the sliders, so that its open list covers them.
    DropDownList {
        id: segmentList
        objectName: "dpiSegment"
        x: resetIcon.x - 16 - width
        y: 12
        width: 64
        currentSelect: 3
        mdItems: ListModel {
            id: segmentModel
            ListElement { textValue: "1" }
            ListElement { textValue: "2" }
            ListElement { textValue: "3" }
            ListElement { textValue: "4" }
            ListElement { textValue: "5" }
            ListElement { textValue: "6" }
            ListElement { textValue: "7" }
            ListElement { textValue: "8" }
        }
        Accessible.name: dpiPage.dpiSettingLang[DpiText.Title]
        onBtnClick: dpiPage.mainFocusRequested()
        onValueChange: (index) => {
            dpiPage.currentDpiCount = index + 1;
            dpiPage.isSave = true;
        }
    }
}
