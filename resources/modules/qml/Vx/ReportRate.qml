import QtQuick
import "../common"
import Meridax.Pages

// The report-rate box of the left panel: its label and the list of rates. A choice is stored in
// the profile and sent at once.
Rectangle {
    id: reportRate

    required property string label

    // The head was clicked: what is open on the screen closes.
    signal mainFocusRequested()

    function closeMenu() {
        rateList.closeMenu();
    }

    // The entry shown, the index of the rate in use.
    readonly property int currentIndex: rateList.currentSelect

    function init(isSendData: bool) {
        Session.loadReportRate();
        if (isSendData)
            Session.sendReportRate();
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
        onValueChange: (index) => Session.storeReportRate(index)
    }
    // The session holds the rate shown; the list shows it once it has been read.
    Binding {
        target: rateList
        property: "currentSelect"
        value: Session.rateIndex
        when: Session.rateIndex >= 0
    }
}
