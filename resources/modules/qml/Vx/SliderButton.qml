import QtQuick
import "../common"

// Horizontal slider: a 6-pixel track filled up to the middle of the knob. Positions are the
// knob's left edge in pixels, between w/4 and width − w − w/4 (w = knob width); the signals
// carry that position and the pages convert it. With the focus, the arrow keys move the knob one
// step (keyStep pixels, a stop when isScale, or what stepTarget says), Page Up and Page Down ten,
// Home and End to the ends; each key press announces what a click on the track does once the
// knob has arrived.
Item {
    id: root

    property int segment: 10
    property int segmentValue: 0
    property bool isScale: false
    property color colorS: Theme.colorOrange
    // colour of the unfilled track
    property color colorBg: Theme.colorGray1
    readonly property real position: knob.x
    // Pixels per arrow key; a stop of the scale when isScale.
    property real keyStep: isScale ? d.step : 1
    // Where `steps` key steps take the knob from `position`, for a page whose step is a value
    // rather than pixels (a DPI step); null: steps × keyStep pixels.
    property var stepTarget: null
    // The value in the user's unit (DPI, percent, milliseconds) and its range, set by the page;
    // unitStep is what one key moves it. While unset (NaN), key steps from the low end (the stop
    // of a scale).
    property real unitValue: NaN
    property real unitMinimum: NaN
    property real unitMaximum: NaN
    property real unitStep: 1
    // The value with its unit ("800 DPI"), for a screen reader.
    property string valueText: ""
    readonly property bool inUnits: !isNaN(unitValue) && !isNaN(unitMinimum) && !isNaN(unitMaximum)
    // What a screen reader reads as the value and its range.
    readonly property real value: inUnits ? unitValue
        : Math.round((knob.x - d.minPos) / Math.max(keyStep, 0.001))
    readonly property real minimumValue: inUnits ? unitMinimum : 0
    readonly property real maximumValue: inUnits ? unitMaximum
        : Math.round((d.maxPos - d.minPos) / Math.max(keyStep, 0.001))
    readonly property real stepSize: inUnits ? unitStep : 1
    // Where the knob stands along the track, in per cent: the unit of a page whose value has no
    // figure of its own (a speed from slow to fast).
    readonly property int percent: Math.round(100 * Math.max(0, Math.min(1,
        (knob.x - d.minPos) / Math.max(d.maxPos - d.minPos, 0.001))))

    signal valueChange(real tmpValue)
    signal valueChangeDelay(real tmpValue)
    signal btnClick()
    signal dragSignal(bool isDrag)

    // The knob position of a ratio of the track (0 … 1), one pixel past its start so that the
    // pages' truncating conversions give the value back.
    function positionOfRatio(ratio: real): real {
        return Math.trunc((d.maxPos - d.minPos) * ratio) + d.minPos + 1;
    }

    function setRatioValue(ration) {
        const x = positionOfRatio(ration);
        d.place(x);
        valueChange(x);
    }

    function setIndexValue(Index, isSendSignal) {
        const x = d.step * Index + d.minPos;
        d.place(x);
        segmentValue = Index;
        if (isSendSignal)
            valueChange(x);
    }

    function setValue(tmpvalue) {
        d.place(tmpvalue);
    }

    // Moves the knob by `steps` key steps, as a click on the track that has arrived there.
    function stepBy(steps: real) {
        btnClick();
        let target = d.clamp(stepTarget ? stepTarget.call(root, knob.x, steps)
                                        : knob.x + steps * keyStep);
        if (isScale) {
            const i = Math.max(0, Math.min(segment, Math.round((target - d.minPos) / d.step)));
            segmentValue = i;
            target = d.minPos + d.step * i;
        }
        d.place(target);
        valueChange(target);
        valueChangeDelay(target);
    }

    width: 100
    height: 6

    activeFocusOnTab: true
    Keys.onRightPressed: root.stepBy(1)
    Keys.onUpPressed: root.stepBy(1)
    Keys.onLeftPressed: root.stepBy(-1)
    Keys.onDownPressed: root.stepBy(-1)
    Keys.onPressed: (event) => {
        if (event.key === Qt.Key_PageUp)
            root.stepBy(10);
        else if (event.key === Qt.Key_PageDown)
            root.stepBy(-10);
        else if (event.key === Qt.Key_Home)
            root.stepBy(-(d.maxPos - d.minPos) / Math.max(root.keyStep, 0.001));
        else if (event.key === Qt.Key_End)
            root.stepBy((d.maxPos - d.minPos) / Math.max(root.keyStep, 0.001));
        else
            event.accepted = false;
    }

    Accessible.role: Accessible.Slider
    Accessible.name: ""
    // The value with its unit, read after the name as the slider takes the focus.
    Accessible.description: valueText
    Accessible.onIncreaseAction: root.stepBy(1)
    Accessible.onDecreaseAction: root.stepBy(-1)

    QtObject {
        id: d

        readonly property real knobWidth: knob.status === Image.Ready ? knob.width : 12
        readonly property real minPos: knobWidth / 4
        readonly property real maxPos: root.width - knobWidth - knobWidth / 4
        readonly property real step: (maxPos - minPos) / root.segment

        function clamp(x) {
            return Math.max(minPos, Math.min(maxPos, x));
        }

        function place(x) {
            moveAnimation.stop();
            knob.x = x;
        }

        // First stop i (0 … segment − 1) with x ≤ minPos + step × i + tolerance; segment if none.
        function stopFor(x, tolerance) {
            for (let i = 0; i < root.segment; ++i) {
                if (x <= minPos + step * i + tolerance)
                    return i;
            }
            return root.segment;
        }
    }

    Rectangle {
        id: track
        anchors.fill: parent
        radius: 3
        color: root.colorBg
    }

    Rectangle {
        id: fill
        height: parent.height
        width: Math.max(0, Math.min(root.width, knob.x + d.knobWidth / 2))
        radius: 3
        color: root.colorS
    }

    // Clicks on the track, or up to 3 pixels around it, send the knob there.
    MouseArea {
        id: trackArea
        x: -3
        y: -3
        width: root.width + 6
        height: root.height + 6
        onPressed: (mouse) => {
            root.btnClick();
            let target = d.clamp(mouse.x + trackArea.x - d.knobWidth / 2);
            if (root.isScale) {
                const i = d.stopFor(target, 0);
                root.segmentValue = i;
                target = d.minPos + d.step * i;
            }
            moveAnimation.to = target;
            moveAnimation.restart();
        }
    }

    NumberAnimation {
        id: moveAnimation
        objectName: "moveAnimation"
        target: knob
        property: "x"
        duration: 120
        easing.type: Easing.OutQuad
        onFinished: {
            root.valueChange(knob.x);
            root.valueChangeDelay(knob.x);
        }
    }

    Image {
        id: knob
        objectName: "knob"
        x: d.minPos
        y: -d.knobWidth / 4
        source: Theme.sourceSlide

        MouseArea {
            id: knobArea
            anchors.fill: parent
            preventStealing: true

            property real pressX: 0
            property real pressKnobX: 0

            function finish() {
                if (root.isScale) {
                    const i = d.stopFor(knob.x, 1);
                    root.segmentValue = i;
                    knob.x = d.minPos + d.step * i;
                }
                root.valueChangeDelay(knob.x);
                root.dragSignal(false);
            }

            onPressed: (mouse) => {
                moveAnimation.stop();
                pressX = mapToItem(root, mouse.x, mouse.y).x;
                pressKnobX = knob.x;
                root.btnClick();
                root.dragSignal(true);
            }
            onPositionChanged: (mouse) => {
                const x = d.clamp(pressKnobX + mapToItem(root, mouse.x, mouse.y).x - pressX);
                if (x === knob.x)
                    return;
                knob.x = x;
                if (!root.isScale)
                    root.valueChange(x);
            }
            onReleased: finish()
            onCanceled: finish()
        }
    }
    FocusRing {
        control: root
    }
}
