pragma ComponentBehavior: Bound

import QtQuick
import "../common"
import Meridax.Pages

// The gun editor: six guns, the three gun slots of the mouse, and the chosen gun's vertical
// offset, fire period and repeat count. The guns and slots are Session.guns; every edit goes to the
// gun file at once, and the slots go to the mouse when the editor is closed after a change.
DialogFrame {
    id: gunPage

    required property var gunControlLang

    readonly property int selectGun1: Session.guns.selectGun1
    readonly property int selectGun2: Session.guns.selectGun2
    readonly property int selectGun3: Session.guns.selectGun3
    readonly property bool isSave: Session.guns.dirty
    readonly property var gunNumberModel: Session.guns.rows
    property alias gunNumber_lv: gunList
    // The pictures are loaded when the editor is first opened: most sessions never open it.
    property bool pictures: false

    // The editor was closed.
    signal closed()

    width: 640
    height: 448
    // The panel follows the pointer from where it was pressed.
    smoothDrag: false
    title: gunControlLang[GunText.Title]
    accentLine: true
    closeImagePage: "gun"
    closeObjectName: "gunControlClose"

    // A field still being edited is taken first, so its change goes out too.
    onCloseRequested: {
        gunPage.gunControlFocus();
        gunPage.visible = false;
        gunPage.closed();
        Session.guns.sendIfChanged();
    }
    onBackgroundPressed: gunPage.gunControlFocus()

    QtObject {
        id: d
        readonly property int rightColumn: 288
    }

    Connections {
        target: Session.guns
        // The factory reset: slot 1 and its gun.
        function onReset() {
            slotList.currentSelect = 0;
            gunList.currentIndex = 0;
            gunPage.loadGunData(0);
        }
    }

    function loadGunData(index: int) {
        if (index < 0 || index >= gunNumberModel.count)
            return;
        const g = gunNumberModel.get(index);
        yField.textValue = String(g.gunY);
        dot.y = PageMath.gunDotY(g.gunY);
        const knob = PageMath.gunPeriodKnob(g.gunPeriod);
        periodControl.sliderControl.setValue(knob);
        periodControl.textValue = PageMath.gunPeriodForKnob(knob) + "MS";
        timesField.textValue = String(g.gunTimes);
        endness.isSelect = g.gunTimes === 0;
    }

    function gunControlFocus() {
        slotList.closeMenu();
        periodControl.closeMenu();
        xField.closeFocus();
        yField.closeFocus();
        timesField.closeFocus();
    }

    // A click on a gun makes it current and puts it into the slot the slot list shows.
    function chooseGun(index: int) {
        gunControlFocus();
        gunList.currentIndex = index;
        Session.guns.choose(slotList.currentSelect, index);
        loadGunData(index);
    }

    // Opened on the gun of slot 1 (the main screen sets the list's row): show it with its slot.
    onVisibleChanged: {
        if (!visible)
            return;
        pictures = true;
        slotList.currentSelect = 0;
        loadGunData(gunList.currentIndex);
    }

    // ---- Gun list -----------------------------------------------------------------------------

    Label {
        x: 16
        y: 52
        width: 248
        text: gunPage.gunControlLang[GunText.Gun]
    }

    ListView {
        id: gunList
        objectName: "gunList"
        x: 16
        y: 78
        width: 248
        height: Math.min(342, 58 * count)
        clip: true
        boundsBehavior: Flickable.StopAtBounds
        currentIndex: 0
        model: gunPage.gunNumberModel

        activeFocusOnTab: true
        Keys.onUpPressed: gunPage.chooseGun(Math.max(0, currentIndex - 1))
        Keys.onDownPressed: gunPage.chooseGun(Math.min(count - 1, currentIndex + 1))
        Accessible.role: Accessible.List
        Accessible.name: gunPage.gunControlLang[GunText.Gun]

        delegate: Rectangle {
            id: row
            required property int index
            required property string gunName
            required property string gunImage
            objectName: "gunRow" + index
            width: ListView.view.width
            height: 58
            color: ListView.isCurrentItem || rowArea.containsMouse ? Theme.colorOrange
                                                                   : Theme.colorBlack
            Accessible.role: Accessible.ListItem
            Accessible.name: gunName

            Image {
                anchors.centerIn: parent
                source: gunPage.pictures ? Theme.skinImage("gun", row.gunImage) : ""
            }
            Label {
                x: 8
                width: parent.width - 16
                anchors.bottom: parent.bottom
                anchors.bottomMargin: 4
                text: row.gunName
                font: Theme.fontMin
            }
            MouseArea {
                id: rowArea
                anchors.fill: parent
                hoverEnabled: true
                onClicked: gunPage.chooseGun(row.index)
            }
        }
    }

    // ---- Aiming target ------------------------------------------------------------------------

    Label {
        x: d.rightColumn
        y: 96
        width: 320
        text: gunPage.gunControlLang[GunText.CursorAdjust]
    }

    Image {
        id: target
        objectName: "target"
        x: d.rightColumn
        y: 120
        width: 186
        height: 196
        source: gunPage.pictures ? Theme.skinImage("xySetting", "target") : ""

        Image {
            id: dot
            objectName: "dot"
            x: 89
            y: 89
            width: 8
            height: 8
            source: gunPage.pictures ? Theme.skinImage("xySetting", "dot") : ""
            MouseArea {
                objectName: "dotArea"
                anchors.fill: parent
                anchors.margins: -4
                preventStealing: true
                drag.target: dot
                drag.axis: Drag.YAxis
                drag.minimumY: PageMath.gunDotY(0)
                drag.maximumY: PageMath.gunDotY(PageMath.gunOffsetMax)
                drag.threshold: 0
                drag.smoothed: false
                onPressed: gunPage.gunControlFocus()
                // The field follows the dot; the gun takes the offset when the dot is let go, as
                // it takes a typed one when the field is finished.
                onPositionChanged: yField.textValue = String(PageMath.gunOffsetForDot(dot.y))
                onReleased: {
                    yField.textValue = String(PageMath.gunOffsetForDot(dot.y));
                    Session.guns.setOffset(gunList.currentIndex, Number(yField.textValue));
                }
            }
        }
    }

    Column {
        x: target.x + target.width + 24
        y: target.y + 48
        spacing: 24
        Row {
            spacing: 8
            Label {
                width: 56
                text: gunPage.gunControlLang[GunText.XAxis]
            }
            Framed {
                RectInput {
                    id: xField
                    objectName: "xField"
                    label: gunPage.gunControlLang[GunText.XAxis]
                    maxValue: SettingTable.gunOffset.to
                    enabled: false
                    textValue: "0"
                }
            }
        }
        Row {
            spacing: 8
            Label {
                width: 56
                text: gunPage.gunControlLang[GunText.YAxis]
            }
            Framed {
                RectInput {
                    id: yField
                    objectName: "yField"
                    label: gunPage.gunControlLang[GunText.YAxis]
                    maxValue: SettingTable.gunOffset.to
                    textValue: "10"
                    onInputSignal: {
                        slotList.closeMenu();
                        periodControl.closeMenu();
                    }
                    onEndInputSignal: {
                        const range = SettingTable.gunOffset;
                        const v = Math.max(range.from,
                                           Math.min(range.to, Number(yField.textValue) || 0));
                        dot.y = PageMath.gunDotY(v);
                        Session.guns.setOffset(gunList.currentIndex, v);
                    }
                }
            }
        }
    }

    // ---- Fire period and repeat count ---------------------------------------------------------

    Label {
        x: d.rightColumn
        y: 332
        width: 320
        text: gunPage.gunControlLang[GunText.FireAdjust]
    }

    Row {
        x: d.rightColumn
        y: 404
        spacing: 8
        Label {
            width: 56
            text: gunPage.gunControlLang[GunText.Times]
        }
        Framed {
            RectInput {
                id: timesField
                objectName: "timesField"
                label: gunPage.gunControlLang[GunText.Times]
                maxValue: SettingTable.gunTimes.to
                textValue: "0"
                onInputSignal: {
                    slotList.closeMenu();
                    periodControl.closeMenu();
                }
                onEndInputSignal: {
                    const times = Number(timesField.textValue) || 0;
                    // Without end exactly when the count is 0.
                    endness.isSelect = times === 0;
                    Session.guns.setTimes(gunList.currentIndex, times);
                }
            }
        }
        Item {
            width: 16
            height: 1
        }
        CheckBox {
            id: endness
            objectName: "endness"
            anchors.verticalCenter: parent.verticalCenter
            maximumTextWidth: 150
            textValue: gunPage.gunControlLang[GunText.Endness]
            // Checking it: the repeat count becomes 0, without end. Unchecking: a count of 1, or
            // the one typed. The box toggles after this, from the state it had when clicked.
            onBtnClick: {
                const checking = !endness.isSelect;
                gunPage.gunControlFocus();
                const times = checking ? 0 : Math.max(1, Number(timesField.textValue) || 0);
                timesField.textValue = String(times);
                Session.guns.setTimes(gunList.currentIndex, times);
                endness.isSelect = !checking;
            }
        }
    }

    Label {
        x: d.rightColumn
        y: 364
        width: 60
        height: 24
        verticalAlignment: Text.AlignVCenter
        text: gunPage.gunControlLang[GunText.Rate]
    }

    // Above the repeat-count row, so that its open panel covers it.
    DropDownSlider {
        id: periodControl
        objectName: "periodControl"
        x: d.rightColumn + 64
        y: 364
        width: 120
        textValue: "10ms"
        onBtnClick: gunPage.gunControlFocus()
        onValueChange: (index) => periodControl.textValue = PageMath.gunPeriodForKnob(index) + "MS"
        onSliderPressed: {
            xField.closeFocus();
            yField.closeFocus();
            timesField.closeFocus();
        }
        // Released (or arrived after a click on the track): the current row takes the period.
        onValueChangeDelay: (index) => Session.guns.setPeriod(gunList.currentIndex,
                                                              PageMath.gunPeriodForKnob(index))
    }

    // ---- Slot list, above everything below it -------------------------------------------------

    Label {
        x: d.rightColumn
        y: 56
        width: 100
        height: 24
        verticalAlignment: Text.AlignVCenter
        text: gunPage.gunControlLang[GunText.SelectGun]
    }

    DropDownList {
        id: slotList
        objectName: "selectGun"
        x: d.rightColumn + 104
        y: 56
        width: 120
        currentSelect: 0
        // "Gun1" … "Gun3" in the language of the texts.
        mdItems: [gunPage.gunControlLang[GunText.Gun] + 1, gunPage.gunControlLang[GunText.Gun] + 2,
            gunPage.gunControlLang[GunText.Gun] + 3]
        // A field being edited is taken for the gun it belongs to before another gun shows.
        onBtnClick: gunPage.gunControlFocus()
        // The slot's gun becomes current; no assignment changes.
        onValueChange: (index) => {
            const gun = [gunPage.selectGun1, gunPage.selectGun2, gunPage.selectGun3][index];
            gunList.currentIndex = gun;
            gunPage.loadGunData(gun);
        }
    }

    // A dark box with a border behind a field.
    component Framed: Rectangle {
        width: 48
        height: 20
        color: Theme.colorBlack
        border.color: Theme.colorGray1
    }
}
