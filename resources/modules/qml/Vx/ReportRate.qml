import QtQuick
import "../common"

// The report-rate box of the left panel: its label and the list of rates. A choice is stored in
// the profile and sent at once.
Rectangle {
    id: reportRate

    required property string label

    // The head was clicked: what is open on the screen closes.
    signal mainFocusRequested()

    // Rate byte = 1000 / rate in hertz; any other index sends 1.
    readonly property var rateBytes: [8, 4, 2, 1]

    function rateByte(index: int): int {
        return index >= 0 && index < 3 ? rateBytes[index] : 1;
    }

    function closeMenu() {
        rateList.closeMenu();
    }

    // The entry shown, the index of the rate in use.
    readonly property int currentIndex: rateList.currentSelect

    // Choosing entry index, as a click on it does: stored and sent.
    function choose(index: int) {
        rateList.currentSelect = index;
        rateList.valueChange(index);
    }

    function init(isSendData: bool) {
        let index = parseInt(Native.bridge.getData(SettingKeys.reportRate, false), 10);
        // Show what is sent for a value outside the table.
        if (isNaN(index) || index < 0 || index > 3)
            index = 3;
        rateList.currentSelect = index;
        if (isSendData)
            Native.bridge.mouseSetReportRate(rateByte(index));
    }

    width: 232
    height: 42
    color: Theme.colorBlack

    Label {
        x: 8
        width: rateList.x - x - 8
        anchors.verticalCenter: parent.verticalCenter
        text: reportRate.label
    }

    DropDownList {
        id: rateList
        objectName: "reportRateList"
        x: parent.width - width - 8
        anchors.verticalCenter: parent.verticalCenter
        width: 120
        currentSelect: 3
        mdItems: ListModel {
            ListElement { textValue: "125Hz" }
            ListElement { textValue: "250Hz" }
            ListElement { textValue: "500Hz" }
            ListElement { textValue: "1000Hz" }
        }
        Accessible.name: reportRate.label
        onBtnClick: reportRate.mainFocusRequested()
        onValueChange: (index) => {
            Native.bridge.setData(SettingKeys.reportRate, index);
            Native.bridge.mouseSetReportRate(reportRate.rateByte(index));
        }
    }
}
