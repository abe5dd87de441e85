import QtQuick
import QtTest
import "qrc:/modules/qml/common"
import "qrc:/modules/qml/basic"
import "qrc:/modules/qml/Vx"

// The scene's one palette, and the controls taking their colours, fonts and images from it.
Harness {
    id: root

    Component { id: checkComponent; CheckBox { textValue: "x" } }
    Component { id: radioComponent; RadioButton { textValue: "x" } }
    Component { id: inputComponent; RectInput {} }
    Component { id: listComponent; DropDownList {} }
    Component { id: gridComponent; DropDownGrid {} }
    Component { id: dropSliderComponent; DropDownSlider {} }
    Component { id: sliderComponent; SliderButton {} }
    Component { id: busyComponent; BusyIndicator {} }

    TestCase {
        name: "Palette"
        when: windowShown

        function init() {
            failOnWarning(/.+/);
        }

        function test_values_data() {
            return [
                { tag: "fontFamily", value: "微软雅黑" },
                { tag: "fontNormalSize", value: 12 },
                { tag: "fontMiddleSize", value: 14 },
                { tag: "fontMinSize", value: 10 },
                { tag: "fontColor", value: "#ffffff" },
                { tag: "colorGray0", value: "#1a1a1a" },
                { tag: "colorGray1", value: "#3c3c3c" },
                { tag: "colorGray2", value: "#969696" },
                { tag: "colorGray3", value: "#d1d1d1" },
                { tag: "colorBlue", value: "#09347f" },
                { tag: "colorOrange", value: "#cf3e00" },
                { tag: "colorBlack", value: "#ff000000" },
            ];
        }

        function test_values(data) {
            const value = Theme[data.tag];
            if (typeof data.value === "string" && data.value.startsWith("#"))
                verify(Qt.colorEqual(value, data.value), String(value));
            else
                compare(value, data.value);
        }

        function test_colours_data() {
            return [
                { tag: "CheckBox border", component: checkComponent, property: "borderColor",
                  colour: "colorGray2" },
                { tag: "DropDownList border", component: listComponent, property: "borderColor",
                  colour: "colorGray1" },
                { tag: "DropDownList fill", component: listComponent, property: "bgColor",
                  colour: "colorGray0" },
                { tag: "DropDownGrid border", component: gridComponent, property: "borderColor",
                  colour: "colorGray1" },
                { tag: "DropDownGrid fill", component: gridComponent, property: "bgColor",
                  colour: "colorGray0" },
                { tag: "DropDownSlider panel", component: dropSliderComponent,
                  property: "sliderBgColor", colour: "colorGray0" },
                { tag: "DropDownSlider track", component: dropSliderComponent,
                  property: "sliderbarBg", colour: "colorGray1" },
                { tag: "SliderButton fill", component: sliderComponent, property: "colorS",
                  colour: "colorOrange" },
                { tag: "SliderButton track", component: sliderComponent, property: "colorBg",
                  colour: "colorGray1" },
            ];
        }

        function test_colours(data) {
            const control = createTemporaryObject(data.component, root);
            verify(Qt.colorEqual(control[data.property], Theme[data.colour]));
            // the lookup is live: a new palette reaches the control
            // a copy: a colour read from a property follows the property
            const was = Theme[data.colour];
            const saved = Qt.rgba(was.r, was.g, was.b, was.a);
            Theme[data.colour] = "#123456";
            verify(Qt.colorEqual(control[data.property], "#123456"));
            Theme[data.colour] = saved;
        }

        function test_radioColours() {
            const radio = createTemporaryObject(radioComponent, root);
            verify(Qt.colorEqual(findChild(radio, "mark").color, Theme.colorGray3));
            verify(Qt.colorEqual(findChild(radio, "dot").color, Theme.colorOrange));
        }

        function test_fonts() {
            const input = createTemporaryObject(inputComponent, root).txtInput;
            compare(input.font.family, Theme.fontFamily);
            compare(input.font.pixelSize, Theme.fontNormalSize);
            verify(Qt.colorEqual(input.color, Theme.fontColor));
        }

        function test_images() {
            const slider = createTemporaryObject(sliderComponent, root);
            const knob = findChild(slider, "knob");
            compare(knob.status, Image.Ready);
            compare(knob.width, 12);
            compare(String(knob.source), Theme.sourceSlide);
            const check = findChild(createTemporaryObject(checkComponent, root, { isSelect: true }),
                                    "check");
            compare(check.status, Image.Ready);
            compare(String(check.source), Theme.sourceCheckBtn);
        }

        function test_dropArrows_data() {
            return [
                { tag: "list", component: listComponent },
                { tag: "grid", component: gridComponent },
                { tag: "slider", component: dropSliderComponent },
            ];
        }

        function test_dropArrows(data) {
            const control = createTemporaryObject(data.component, root, { x: 300, y: 300 });
            const head = findChild(control, "head");
            const arrow = findChild(head, "arrow");
            compare(arrow.status, Image.Ready);
            compare(String(arrow.source), Theme.sourceDropBtn);
            compare(arrow.x + arrow.width, head.width - 8);
            mouseClick(control, 10, 12);
            compare(String(arrow.source), Theme.sourceDropBtnU);
            compare(arrow.status, Image.Ready);
        }
    }
}
