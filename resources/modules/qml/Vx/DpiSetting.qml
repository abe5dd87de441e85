pragma ComponentBehavior: Bound

import QtQuick
import "../common"
import Meridax.Pages

// The DPI page: one upright slider per stage in use with its value under it, the stage-count list
// and the reset button. Changes wait for the main screen's Save; the values saved and sent are the
// ones shown under the sliders.
Rectangle {
    id: dpiPage

    // What is shown and saved lives in Session.dpi; the page shows it and edits it there.
    readonly property bool isSave: Session.dpi.dirty
    // Stage the mouse uses, 0-based; anything outside 0 … 7 marks none. Set here or by the
    // session, each follows the other.
    property int currentDPI: 0
    readonly property int stageInUse: Session.dpi.stageInUse
    readonly property int dpiCount: Session.dpi.maxStages
    readonly property int currentDpiCount: Session.dpi.stageCount
    readonly property int minDPI: Session.dpi.minDpi
    readonly property int maxDPI: Session.dpi.maxDpi
    readonly property string sensorType: Session.dpi.sensorType
    readonly property int dpiBase: Session.dpi.dpiBase
    required property var dpiSettingLang
    property alias dpiSegment: segmentList
    // The value shown under each slider.
    readonly property var shownValues: Session.dpi.values

    // A press on the page that closes what is open on the screen.
    signal mainFocusRequested()

    width: 232
    height: 248
    color: Theme.colorBlack

    onCurrentDPIChanged: Session.dpi.stageInUse = currentDPI
    onStageInUseChanged: currentDPI = stageInUse

    QtObject {
        id: d

        readonly property int stageCount: 8
        readonly property int sliderLength: 176
        readonly property int columnWidth: 26
        // After each load the list shows the count in use and offers no more than the profile.
        readonly property int loads: Session.dpi.loads
        onLoadsChanged: {
            segmentList.currentSelect = dpiPage.currentDpiCount - 1;
            while (segmentModel.count > Session.dpi.offeredStages)
                segmentModel.remove(segmentModel.count - 1);
            segmentList.closeMenu();
        }
    }

    function init(isSendData, isRecovery) {
        Session.dpi.load(isRecovery);
        if (isSendData)
            Session.dpi.save();
    }

    function saveData(isSendData) {
        Session.dpi.saveData(isSendData);
    }

    function dpiValueProc(index, dpiValue, isSendData) {
        Session.dpi.setValue(index, PageMath.dpiForKnob(dpiValue, minDPI, maxDPI, dpiBase));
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
                // Each load places the knob at the value read, without taking it back as an edit.
                readonly property int loads: Session.dpi.loads
                onLoadsChanged: slider.setValue(slider.positionOfRatio(PageMath.dpiRatio(
                    Session.dpi.readValues[stage.index], dpiPage.minDPI, dpiPage.maxDPI)))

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
        onValueChange: (index) => Session.dpi.setStageCount(index + 1)
    }
}
