pragma ComponentBehavior: Bound

import QtQuick
import Meridax.Pages
import "../common"
import "../state"

// The profile page: the user's profiles by name, with New, Import, rename, delete and export. The
// list and its operations are the session's (Session); the page shows them, keeps its own
// selection and the name being edited, and asks the session to change them.
DialogFrame {
    id: page

    required property ProfileList profiles
    required property var profileLang
    // The name of the button that opens the rules of the automatic profiles.
    property string autoProfilesText: "Automatic profiles"

    readonly property var profileDataModel0: profiles.profileDataModel0
    readonly property int profileNo: profiles.profileNo
    // Row whose name is being edited, −1 for none.
    property int editIndex: -1
    readonly property int currentIndex: list.currentIndex

    signal listViewFocus()
    // The page was closed.
    signal closed()
    // The rules of the automatic profiles are asked for, for the profile slot selected here.
    signal autoProfilesRequested(int slot)
    // Something asked for was refused; text says why, in one short line.
    signal refused(string text)

    width: 415
    height: 288
    border.width: 0
    title: profileLang[ProfileText.Title]
    closeImagePage: "profile"
    closeObjectName: "profileClose"
    TextMetrics {
        id: autoProfilesMetrics
        font: Theme.fontNormal
        text: page.autoProfilesText
    }

    titleTools: [
        TextButton {
            objectName: "profileAutoProfiles"
            // As wide as its text needs, in every language.
            width: Math.max(120, Math.ceil(autoProfilesMetrics.advanceWidth) + 24)
            baseColor: Theme.colorGray0
            borderColor: Theme.colorGray1
            text: page.autoProfilesText
            onClicked: {
                page.endEdit();
                page.autoProfilesRequested(Session.numberAt(list.currentIndex));
            }
        }
    ]

    onCloseRequested: {
        page.visible = false;
        page.closed();
        page.profileFocus();
    }
    onBackgroundPressed: page.profileFocus()
    onListViewFocus: endEdit()

    // Built, and after the list changed: the selection the session holds.
    Component.onCompleted: list.currentIndex = Session.selectedPosition
    Connections {
        target: Session
        function onSelected(position) {
            list.currentIndex = position;
        }
    }

    // The context menu's entries (2, Import, is the Import button's too).
    function profileMenuCmd(cmd: int) {
        contextMenu.close();
        if (cmd === 0)
            Session.remove(list.currentIndex);
        else if (cmd === 1)
            Session.exportActive();
        else if (cmd === 2) {
            endEdit();
            Session.importProfile(list.currentIndex);
        }
    }

    function startEdit(position: int) {
        endEdit();
        editIndex = position;
        nameEditor.text = profileDataModel0.get(position).textValue;
        nameEditor.forceActiveFocus();
        nameEditor.selectAll();
    }

    function endEdit() {
        if (editIndex < 0)
            return;
        const position = editIndex;
        const text = nameEditor.text;
        // Ended with the keys: the focus goes back to the entry renamed, not out of the list.
        const keyed = nameEditor.activeFocus;
        editIndex = -1;
        nameEditor.focus = false;
        const why = Session.renameRefusal(position, text);
        if (why >= 0)
            refused(String(profileLang[why]));
        else if (why === -1)
            Session.rename(position, text);
        if (keyed) {
            list.currentIndex = position;
            list.forceActiveFocus(Qt.OtherFocusReason);
        }
    }

    function profileFocus() {
        listViewFocus();
        contextMenu.close();
    }

    Rectangle {
        id: listArea
        objectName: "profileListArea"
        x: 16
        y: page.titleHeight + 16
        width: 384
        height: 180
        color: Theme.colorBlack

        MouseArea {
            anchors.fill: parent
            onPressed: page.profileFocus()
        }

        ListView {
            id: list
            objectName: "profileListView"
            width: parent.width
            height: Math.min(27 * count, parent.height)
            clip: true
            interactive: false
            model: page.profileDataModel0
            currentIndex: 0

            activeFocusOnTab: true
            Keys.onUpPressed: decrementCurrentIndex()
            Keys.onDownPressed: incrementCurrentIndex()
            Keys.onDeletePressed: page.profileMenuCmd(0)
            Keys.onPressed: (event) => {
                if (currentIndex < 0)
                    return;
                if (event.key === Qt.Key_F2) {
                    page.startEdit(currentIndex);
                    event.accepted = true;
                } else if (contextMenu.opensOn(event)) {
                    contextMenu.openFromKeys(list.itemAtIndex(currentIndex) ?? list);
                    event.accepted = true;
                }
            }
            Accessible.role: Accessible.List
            Accessible.name: page.title
            // The entry walked to, read after the name as the list takes the focus.
            Accessible.description: currentIndex >= 0 && currentIndex < count
                                    ? String(page.profileDataModel0.get(currentIndex).textValue) : ""

            delegate: Rectangle {
                id: row
                required property int index
                required property string textValue
                objectName: "profileRow" + index
                width: ListView.view.width
                height: 27
                color: ListView.isCurrentItem || rowArea.containsMouse ? Theme.colorOrange
                                                                       : "transparent"
                Accessible.role: Accessible.ListItem
                Accessible.name: textValue
                Accessible.selected: ListView.isCurrentItem
                // The entry walked to holds the list's focus, so that a screen reader reads it as
                // the keys reach it; the keys still go to the list.
                focus: ListView.isCurrentItem

                Label {
                    x: 16
                    width: parent.width - 32
                    anchors.verticalCenter: parent.verticalCenter
                    visible: page.editIndex !== row.index
                    text: row.textValue
                }

                MouseArea {
                    id: rowArea
                    anchors.fill: parent
                    hoverEnabled: true
                    acceptedButtons: Qt.LeftButton | Qt.RightButton
                    onPressed: (mouse) => {
                        if (page.editIndex !== row.index)
                            page.profileFocus();
                        list.currentIndex = row.index;
                        if (mouse.button === Qt.RightButton)
                            contextMenu.openAt(rowArea, mouse.x, mouse.y);
                    }
                    onDoubleClicked: (mouse) => {
                        if (mouse.button === Qt.LeftButton)
                            page.startEdit(row.index);
                    }
                }
            }
        }

        TextInput {
            id: nameEditor
            objectName: "profileNameEditor"
            x: 16
            y: 27 * Math.max(0, page.editIndex)
            width: parent.width - 32
            height: 27
            visible: page.editIndex >= 0
            verticalAlignment: TextInput.AlignVCenter
            selectByMouse: true
            clip: true
            font: Theme.fontNormal
            color: Theme.fontColor
            selectionColor: Theme.colorOrange
            selectedTextColor: Theme.fontColor
            Keys.onReturnPressed: page.endEdit()
            Keys.onEnterPressed: page.endEdit()
            Accessible.role: Accessible.EditableText
            Accessible.name: page.title
        }
    }

    Row {
        x: listArea.x
        y: listArea.y + listArea.height + 12
        spacing: 8

        TextButton {
            objectName: "profileNew"
            baseColor: Theme.colorGray0
            borderColor: Theme.colorGray1
            text: page.profileLang[ProfileText.New]
            onClicked: {
                page.endEdit();
                Session.newProfile();
            }
        }
        TextButton {
            objectName: "profileImport"
            baseColor: Theme.colorGray0
            borderColor: Theme.colorGray1
            text: page.profileLang[ProfileText.Import]
            onClicked: page.profileMenuCmd(2)
        }
    }

    // The menu of a right click on an entry: delete, export.
    PopupMenu {
        id: contextMenu
        objectName: "profileMenu"
        width: 100
        texts: [page.profileLang[ProfileText.Delete], page.profileLang[ProfileText.Export]]
        onChosen: (index) => page.profileMenuCmd(index)
    }
}
