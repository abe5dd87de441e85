pragma Singleton
import QtQuick

// The scene's palette, fonts and images: the one copy that the screen, its pages and controls and
// the Qt Quick tests all read. The properties stay writable and every use is a binding, so a
// changed colour repaints at once.
QtObject {
    // Skin folder number of the page images.
    property int skin_No: 1

    // A page's image: "qrc:/<page>/modules/img/skin<skin_No>/<page>/<name>.png".
    function skinImage(page: string, name: string): string {
        return "qrc:/" + page + "/modules/img/skin" + skin_No + "/" + page + "/" + name + ".png";
    }

    property string fontFamily: "微软雅黑"
    property int fontNormalSize: 12
    property int fontMiddleSize: 14
    property int fontMinSize: 10
    property color fontColor: "#ffffff"

    // The fonts the scene writes in, as values: texts take one whole (font: Theme.fontNormal).
    property font fontNormal: Qt.font({ family: fontFamily, pixelSize: fontNormalSize })
    property font fontNormalBold: Qt.font({ family: fontFamily, pixelSize: fontNormalSize,
                                            bold: true })
    property font fontMiddleBold: Qt.font({ family: fontFamily, pixelSize: fontMiddleSize,
                                            bold: true })
    property font fontMin: Qt.font({ family: fontFamily, pixelSize: fontMinSize })

    property color colorGray0: "#1a1a1a"
    property color colorGray1: "#3c3c3c"
    property color colorGray2: "#969696"
    property color colorGray3: "#d1d1d1"
    property color colorBlue: "#09347f"
    property color colorOrange: "#cf3e00"
    property color colorBlack: Qt.rgba(0, 0, 0, 1)
    // The Save button while changes wait to be sent.
    property color colorAlert: "#ff3030"

    // The ring around the control that has the keyboard focus; drawn only when the focus came from
    // the keyboard.
    property color focusRingColor: "#ffffff"
    property int focusRingWidth: 1
    property int focusRingMargin: 2

    // Window images.
    property string sourceBackground: "qrc:/modules/img/background.png"
    property string sourceBackgroundTop: "qrc:/modules/img/backgroundTop.png"
    property string sourceBackgroundBottom: "qrc:/modules/img/backgroundBottom.png"
    property string sourceTitleBar: "qrc:/modules/img/titleBar.png"
    property string sourceTitleLogo: "qrc:/modules/img/titleLogo.png"
    // Images the controls share. "H" is the hover state, "U" the open state.
    property string sourcePowerOn: skinImage("index", "powerOn")
    property string sourceSlide: skinImage("index", "slide")
    property string sourceDropBtn: skinImage("index", "dropBtn")
    property string sourceDropBtnU: skinImage("index", "dropBtnU")
    property string sourceCheckBtn: skinImage("index", "checkBtn")
    property string sourceAsk: skinImage("index", "ask")
    property string sourceAskH: skinImage("index", "askH")
    property string sourceMinBtn: skinImage("index", "minBtn")
    property string sourceMinBtnH: skinImage("index", "minBtnH")
    property string sourceCloseBtn: skinImage("index", "closeBtn")
    property string sourceCloseBtnH: skinImage("index", "closeBtnH")
    property string sourceBack: skinImage("index", "back")
    property string sourceBackH: skinImage("index", "backH")
}
