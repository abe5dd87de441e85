pragma ComponentBehavior: Bound

import QtQuick
import "../common"

// The rules of the automatic profiles, opened from the profile page: the switch, the applications
// attached to one profile (typed, or picked from the applications with windows open now), the
// profile used when no rule matches, and what the session lets the program see. Every edit goes to
// the rules model (Native.autoProfiles), which stores it at once; nothing here reaches the mouse.
DialogFrame {
    id: panel

    // The texts of the language group "autoProfile".
    required property var autoProfileLang

    // The profile slot whose applications are shown.
    property int slot: -1
    readonly property var rules: Native.autoProfiles
    // [{slot, name}] of the shown profiles, [id] of the slot's applications, [{id, name, icon}]
    // of the open windows: copies read from the model when it changes.
    property var profiles: []
    property var applications: []
    property var openApplications: []

    // The panel was closed.
    signal closed()

    width: 560
    // The note about the session, when there is one, below the lists.
    height: (note.visible ? note.y + note.height : openArea.y + openArea.height) + 16
    border.width: 0
    title: autoProfileLang[AutoProfileText.Title]
    closeImagePage: "profile"
    closeObjectName: "autoProfileClose"

    onCloseRequested: {
        fallbackList.closeMenu();
        slotList.closeMenu();
        panel.visible = false;
        panel.closed();
    }
    onBackgroundPressed: {
        fallbackList.closeMenu();
        slotList.closeMenu();
    }

    // Shows the applications of a profile slot (the first shown profile when it has none) with
    // the open windows of now, and takes the focus.
    function open(profileSlot: int) {
        slot = profileSlot;
        refresh();
        if (!rules || rules.positionOf(slot) < 0)
            slot = profiles.length > 0 ? profiles[0].slot : -1;
        refresh();
        openApplications = rules ? rules.openApplications() : [];
        visible = true;
        enabledBox.forceActiveFocus();
    }

    function refresh() {
        profiles = rules ? rules.profiles() : [];
        applications = rules && slot >= 0 ? rules.applications(slot) : [];
        enabledBox.isSelect = rules ? rules.enabled : false;
        slotModel.clear();
        fallbackModel.clear();
        fallbackModel.append({ textValue: String(autoProfileLang[AutoProfileText.KeepProfile]) });
        for (const p of profiles) {
            slotModel.append({ textValue: String(p.name) });
            fallbackModel.append({ textValue: String(p.name) });
        }
        slotList.currentSelect = rules ? rules.positionOf(slot) : -1;
        const fallback = rules ? rules.fallback : -1;
        fallbackList.currentSelect = fallback < 0 ? 0 : rules.positionOf(fallback) + 1;
        appList.currentIndex = Math.min(appList.currentIndex, applications.length - 1);
        if (appList.currentIndex < 0 && applications.length > 0)
            appList.currentIndex = 0;
    }

    function addApplication(id: string): bool {
        if (!rules || slot < 0 || !rules.addApplication(slot, id))
            return false;
        appList.currentIndex = applications.length - 1;
        return true;
    }

    Connections {
        target: panel.rules
        function onChanged() {
            panel.refresh();
        }
    }

    CheckBox {
        id: enabledBox
        objectName: "autoProfileEnabled"
        x: 16
        y: panel.titleHeight + 16
        textValue: panel.autoProfileLang[AutoProfileText.Title]
        maximumTextWidth: 400
        // The box toggles itself after announcing the click; the model follows its state.
        onIsSelectChanged: {
            if (panel.rules && panel.rules.enabled !== isSelect)
                panel.rules.enabled = isSelect;
        }
    }

    // ---- When no rule matches ---------------------------------------------------------------

    Label {
        id: fallbackLabel
        x: 16
        y: enabledBox.y + 32
        width: 256
        height: 24
        verticalAlignment: Text.AlignVCenter
        text: panel.autoProfileLang[AutoProfileText.Fallback]
    }
    DropDownList {
        id: fallbackList
        objectName: "autoProfileFallback"
        x: 288
        y: fallbackLabel.y
        z: 5
        width: 256
        currentSelect: 0
        mdItems: ListModel { id: fallbackModel }
        Accessible.name: panel.autoProfileLang[AutoProfileText.Fallback] + ": " + textValue
        onBtnClick: slotList.closeMenu()
        onValueChange: (index) => {
            if (!panel.rules)
                return;
            if (index === 0)
                panel.rules.fallback = -1;
            else if (index - 1 < panel.profiles.length)
                panel.rules.fallback = panel.profiles[index - 1].slot;
        }
    }

    // ---- The applications of one profile ----------------------------------------------------

    Label {
        id: appsLabel
        x: 16
        y: fallbackLabel.y + 32
        // Clear of the list beside it also when a mirrored layout aligns it right.
        width: 116
        height: 24
        verticalAlignment: Text.AlignVCenter
        text: panel.autoProfileLang[AutoProfileText.Applications]
    }
    DropDownList {
        id: slotList
        objectName: "autoProfileSlot"
        x: 136
        y: appsLabel.y
        z: 4
        width: 136
        currentSelect: -1
        mdItems: ListModel { id: slotModel }
        Accessible.name: panel.autoProfileLang[AutoProfileText.Applications] + ": " + textValue
        onBtnClick: fallbackList.closeMenu()
        onValueChange: (index) => {
            if (index >= 0 && index < panel.profiles.length) {
                panel.slot = panel.profiles[index].slot;
                appList.currentIndex = 0;
                panel.refresh();
            }
        }
    }

    Rectangle {
        id: appsArea
        x: 16
        y: appsLabel.y + 32
        width: 256
        height: 180
        color: Theme.colorBlack

        ListView {
            id: appList
            objectName: "autoProfileApps"
            width: parent.width - 12
            height: parent.height
            clip: true
            boundsBehavior: Flickable.StopAtBounds
            model: panel.applications
            currentIndex: -1

            activeFocusOnTab: true
            Keys.onUpPressed: decrementCurrentIndex()
            Keys.onDownPressed: incrementCurrentIndex()
            Keys.onDeletePressed: removeButton.clicked()
            Accessible.role: Accessible.List
            Accessible.name: panel.autoProfileLang[AutoProfileText.Applications]

            delegate: Rectangle {
                id: appRow
                required property int index
                required property string modelData
                objectName: "autoProfileApp" + index
                width: ListView.view.width
                height: 24
                color: ListView.isCurrentItem ? Theme.colorOrange
                                              : appArea.containsMouse ? Theme.colorGray1
                                                                      : "transparent"
                Accessible.role: Accessible.ListItem
                Accessible.name: modelData
                Accessible.selected: ListView.isCurrentItem

                Label {
                    x: 8
                    width: parent.width - 16
                    anchors.verticalCenter: parent.verticalCenter
                    text: appRow.modelData
                }
                MouseArea {
                    id: appArea
                    anchors.fill: parent
                    hoverEnabled: true
                    onPressed: {
                        appList.currentIndex = appRow.index;
                        appList.forceActiveFocus();
                        appRing.pointerPressed();
                    }
                }
            }
            FocusRing {
                id: appRing
                control: appList
            }
        }
        ScrollBar {
            x: parent.width - width - 1
            height: parent.height
            view: appList
        }
    }

    Rectangle {
        id: idField
        x: 16
        y: appsArea.y + appsArea.height + 8
        width: appsArea.width
        height: 24
        color: Theme.colorBlack
        border.color: Theme.colorGray1

        TextInput {
            id: idInput
            objectName: "autoProfileIdInput"
            anchors.fill: parent
            anchors.leftMargin: 8
            anchors.rightMargin: 8
            verticalAlignment: TextInput.AlignVCenter
            maximumLength: 128
            selectByMouse: true
            clip: true
            font: Theme.fontNormal
            color: Theme.fontColor
            selectionColor: Theme.colorOrange
            selectedTextColor: Theme.fontColor
            activeFocusOnTab: true
            // Enter adds as the Add button does.
            Keys.onReturnPressed: addButton.clicked()
            Keys.onEnterPressed: addButton.clicked()
            Accessible.role: Accessible.EditableText
            Accessible.name: panel.autoProfileLang[AutoProfileText.TypeId]
            Accessible.description: text

            Label {
                objectName: "autoProfilePlaceholder"
                anchors.fill: parent
                verticalAlignment: Text.AlignVCenter
                color: Theme.colorGray2
                visible: idInput.text === ""
                text: panel.autoProfileLang[AutoProfileText.TypeId]
                Accessible.ignored: true
            }
        }
        FocusRing {
            control: idInput
        }
    }
    TextButton {
        id: addButton
        objectName: "autoProfileAdd"
        x: removeButton.x - 8 - width
        y: idField.y + 32
        width: 80
        text: panel.autoProfileLang[AutoProfileText.Add]
        onClicked: {
            if (panel.addApplication(idInput.text))
                idInput.text = "";
        }
    }
    TextButton {
        id: removeButton
        objectName: "autoProfileRemove"
        x: appsArea.x + appsArea.width - width
        y: idField.y + 32
        width: 80
        text: panel.autoProfileLang[AutoProfileText.Remove]
        onClicked: {
            if (panel.rules)
                panel.rules.removeApplicationAt(panel.slot, appList.currentIndex);
        }
    }


    // ---- The applications with windows open now ---------------------------------------------

    Label {
        x: 288
        y: appsLabel.y
        width: 256
        height: 24
        verticalAlignment: Text.AlignVCenter
        text: panel.autoProfileLang[AutoProfileText.OpenWindows]
    }
    Rectangle {
        id: openArea
        x: 288
        y: appsArea.y
        width: 256
        height: appsArea.height + 72
        color: Theme.colorBlack

        ListView {
            id: openList
            objectName: "autoProfileOpen"
            width: parent.width - 12
            height: parent.height
            clip: true
            boundsBehavior: Flickable.StopAtBounds
            model: panel.openApplications

            activeFocusOnTab: true
            Keys.onUpPressed: decrementCurrentIndex()
            Keys.onDownPressed: incrementCurrentIndex()
            // Enter or Space adds the application of the current row.
            Keys.onPressed: (event) => {
                if (event.key !== Qt.Key_Return && event.key !== Qt.Key_Enter
                        && event.key !== Qt.Key_Space)
                    return;
                event.accepted = true;
                if (currentIndex >= 0 && currentIndex < count)
                    panel.addApplication(panel.openApplications[currentIndex].id);
            }
            Accessible.role: Accessible.List
            Accessible.name: panel.autoProfileLang[AutoProfileText.OpenWindows]

            delegate: Rectangle {
                id: openRow
                required property int index
                required property var modelData
                readonly property string appId: String(modelData.id)
                objectName: "autoProfileWindow" + index
                width: ListView.view.width
                height: 32
                color: ListView.isCurrentItem && openList.activeFocus ? Theme.colorOrange
                       : openArea2.containsMouse ? Theme.colorGray1 : "transparent"
                Accessible.role: Accessible.ListItem
                Accessible.name: String(modelData.name) + " (" + appId + ")"
                Accessible.onPressAction: panel.addApplication(appId)

                Image {
                    id: icon
                    x: 6
                    width: 24
                    height: 24
                    anchors.verticalCenter: parent.verticalCenter
                    source: String(openRow.modelData.icon || "")
                    fillMode: Image.PreserveAspectFit
                }
                Label {
                    x: 36
                    width: parent.width - 44
                    anchors.verticalCenter: parent.verticalCenter
                    text: openRow.modelData.name && openRow.modelData.name !== openRow.appId
                          ? String(openRow.modelData.name) + " — " + openRow.appId : openRow.appId
                }
                MouseArea {
                    id: openArea2
                    anchors.fill: parent
                    hoverEnabled: true
                    onClicked: {
                        openList.currentIndex = openRow.index;
                        panel.addApplication(openRow.appId);
                    }
                }
            }
            FocusRing {
                control: openList
            }
        }
        ScrollBar {
            x: parent.width - width - 1
            height: parent.height
            view: openList
            step: 32
        }
    }

    Label {
        id: note
        objectName: "autoProfileNote"
        x: 16
        y: openArea.y + openArea.height + 12
        width: parent.width - 32
        // Text.Wrap: the command that turns GNOME's extension on is one long word.
        wrapMode: Text.Wrap
        maximumLineCount: 4
        color: Theme.colorGray3
        visible: text !== ""
        text: panel.rules ? panel.rules.sessionNote : ""
    }
}
