import QtQuick 2.15
import Zanth 1.0
import Zanth.gui.skins 1.0
import "GUIScript.js" as GUIScript

// A horizontal or vertical slider: a groove with a coloured value track up to a knob that can be dragged
// or clicked to, a value balloon while pressed, and a double click back to the default value. A vertical
// slider is the horizontal one turned -90 degrees about its centre.
Item {
    id: slider

    property int orientation: Qt.Horizontal
    property alias minimumValue: range.minimumValue
    property alias maximumValue: range.maximumValue
    property alias stepSize: range.stepSize
    // The model's value: bounded and snapped there, so that a value bound by the game keeps its
    // binding while the slider reads what the model holds. It is defaultValue until one is set.
    property alias value: range.value
    property alias inverted: range.inverted
    property real defaultValue: 0.0
    property bool valueIndicatorVisible: false
    property real valueIndicatorMargin: 1
    property string valueIndicatorPosition: orientation === Qt.Vertical ? "Left" : "Top"
    property bool useResetButton: true
    property bool usingImage: __style.usingImage
    readonly property alias pressed: mouseArea.pressed
    property SliderSkin platformStyle: SliderSkin {}
    // What the widget is drawn with: the default skin while platformStyle is null, which a game may write.
    property SliderSkin __defaultStyle: SliderSkin {}
    readonly property SliderSkin __style: platformStyle ? platformStyle : __defaultStyle

    property bool __vertical: orientation === Qt.Vertical
    property real __handleWidth: __style.handleWidth
    // Set once a value with a fraction was seen; the value text then shows the step's decimals.
    property bool __showDecimals: false
    property real __pressPosition: 0
    property real __pressX: 0
    property real __handleStartX: 0
    property bool __dragging: false
    property Utils __utils: Utils {}

    // The value's text: with the step's decimals once a fraction was seen (two at most without a
    // step), else the value as it is.
    function formatValue(v) {
        if (!__showDecimals)
            return v
        if (stepSize === 0)
            return Math.round(v * 100) / 100
        return v.toFixed(__utils.decimals(stepSize))
    }

    // The target's property follows the slider's value; false when it already did.
    function addBinding(target, property) {
        return GUIScript.addBinding(target, property, "range.value")
    }

    function removeBinding(target) {
        return GUIScript.removeBinding(target)
    }

    function __usable(url) {
        return usingImage && String(url) !== ""
    }

    // Where the balloon goes around the knob, in the slider's own (unturned) frame.
    function __indicatorSide() {
        var side = valueIndicatorPosition
        if (!__vertical)
            return side === "Bottom" || side === "Left" || side === "Right" ? side : "Top"
        if (side === "Right")
            return "Bottom"
        if (side === "Top")
            return "Right"
        if (side === "Bottom")
            return "Left"
        return "Top"
    }

    objectName: "slider"
    implicitWidth: __vertical ? __style.handleHeight : __style.handleWidth
    implicitHeight: __vertical ? __style.handleWidth : __style.handleHeight
    opacity: enabled ? __style.opacityEnabled : __style.opacityDisabled

    onValueChanged: {
        if (value !== Math.floor(value))
            __showDecimals = true
    }
    Component.onCompleted: __showDecimals = value !== Math.floor(value)

    RangeModel {
        id: range

        // The model keeps the value as written and reads it within the range, so the declarations of
        // a QML file may come in any order.
        value: slider.defaultValue
        minimumValue: 0.0
        maximumValue: 1.0
        // The track follows the slider's size, which may be anything a game or a parent wrote: a size
        // that is no number puts the handle at the start rather than warning at every slider.
        positionAtMinimum: isFinite(slider.__handleWidth) ? slider.__handleWidth / 2 : 0
        positionAtMaximum: isFinite(track.width - slider.__handleWidth) ? track.width - slider.__handleWidth / 2 : 0
        onMinimumChanged: slider.__showDecimals = false
        onMaximumChanged: slider.__showDecimals = false
        onStepSizeChanged: slider.__showDecimals = false
    }

    // The horizontal slider; turned for a vertical one.
    Item {
        id: track

        width: slider.__vertical ? slider.height : slider.width
        height: slider.__vertical ? slider.width : slider.height
        anchors.centerIn: parent
        rotation: slider.__vertical ? -90 : 0

        MultiResolutionImage {
            id: grooveImage

            visible: slider.__usable(slider.__style.grooveItemBackground)
            // Not `visible`, which reads false under a hidden parent and would empty the image.
            source: slider.__usable(slider.__style.grooveItemBackground) ? slider.__style.grooveItemBackground : ""
            width: parent.width
            height: slider.__style.grooveHeight
            anchors.verticalCenter: parent.verticalCenter
        }

        Rectangle {
            visible: !grooveImage.visible
            width: parent.width
            height: slider.__style.grooveHeight
            anchors.verticalCenter: parent.verticalCenter
            color: slider.__style.grooveColor
        }

        Rectangle {
            id: valueTrack

            property real start: slider.__style.valueTrackLeftMargin
            property real end: track.width - slider.__style.valueTrackLeftMargin
            property real knob: handle.x + slider.__handleWidth / 2

            x: slider.inverted ? knob : start
            y: (track.height - slider.__style.grooveHeight) / 2 + slider.__style.valueTrackTopMargin
            width: Math.max(0, slider.inverted ? end - knob : knob - start)
            height: Math.max(0, slider.__style.grooveHeight - slider.__style.valueTrackTopMargin
                             - slider.__style.valueTrackBottomMargin)
            color: slider.__style.trackColor
        }

        // Dragged by the pointer; the model's position follows it while dragging, it follows the
        // position otherwise.
        Item {
            id: hiddenHandle

            width: slider.__handleWidth
            height: slider.__style.handleHeight
        }

        Binding {
            target: hiddenHandle
            property: "x"
            value: range.position - slider.__handleWidth / 2
            when: !slider.__dragging
            restoreMode: Binding.RestoreNone
        }

        Binding {
            target: range
            property: "position"
            value: hiddenHandle.x + slider.__handleWidth / 2
            when: slider.__dragging
            restoreMode: Binding.RestoreNone
        }

        Item {
            id: handle

            objectName: "sliderHandle"
            x: range.position - slider.__handleWidth / 2
            width: slider.__handleWidth
            height: slider.__style.handleHeight
            anchors.verticalCenter: parent.verticalCenter

            Behavior on x {
                enabled: !slider.__dragging
                NumberAnimation { duration: 150; easing.type: Easing.OutSine }
            }

            MultiResolutionImage {
                id: handleImage

                visible: slider.__usable(slider.__style.handleBackground)
                source: slider.__usable(slider.__style.handleBackground) ? slider.__style.handleBackground : ""
                anchors.fill: parent
            }

            Rectangle {
                visible: !handleImage.visible
                anchors.fill: parent
                color: slider.__style.handleColor
            }
        }

        MouseArea {
            id: mouseArea

            anchors.fill: parent
            anchors.leftMargin: -slider.__style.mouseMarginLeft
            anchors.rightMargin: -slider.__style.mouseMarginRight
            anchors.topMargin: -slider.__style.mouseMarginTop
            anchors.bottomMargin: -slider.__style.mouseMarginBottom
            // Once a drag has begun, a surrounding flickable may not take the pointer away.
            preventStealing: slider.__dragging

            onPressed: function(mouse) {
                slider.__pressPosition = range.position
                slider.__pressX = mouse.x
                var lowest = Math.min(range.positionAtMinimum, range.positionAtMaximum)
                var highest = Math.max(range.positionAtMinimum, range.positionAtMaximum)
                var point = Math.max(lowest, Math.min(highest, mouse.x - slider.__style.mouseMarginLeft))
                if (Math.abs(point - range.position) > slider.__handleWidth / 2)
                    range.position = point
            }
            // By hand rather than with a drag target: a drag target starts only past a threshold and
            // then jumps by the whole distance; this follows the pointer from its first point.
            onPositionChanged: function(mouse) {
                if (pressed)
                    follow(mouse)
            }
            // The release's point counts too: a busy program may get it without the last move before it.
            onReleased: function(mouse) {
                follow(mouse)
                slider.__dragging = false
            }
            function follow(mouse) {
                if (!slider.__dragging) {
                    if (mouse.x === slider.__pressX)
                        return
                    slider.__handleStartX = hiddenHandle.x
                    slider.__dragging = true
                }
                var lowest = Math.min(range.positionAtMinimum, range.positionAtMaximum) - slider.__handleWidth / 2
                var highest = Math.max(range.positionAtMinimum, range.positionAtMaximum) - slider.__handleWidth / 2
                hiddenHandle.x = Math.max(lowest, Math.min(highest, slider.__handleStartX + mouse.x - slider.__pressX))
            }
            onCanceled: {
                slider.__dragging = false
                range.position = slider.__pressPosition
            }
            onDoubleClicked: {
                if (slider.useResetButton)
                    slider.value = slider.defaultValue
            }
        }
    }

    // The value balloon beside the knob, in the slider's frame (its text stays upright).
    Item {
        id: indicator

        property string side: slider.__indicatorSide()
        property real along: handle.x + slider.__handleWidth / 2 - track.width / 2
        // The knob's centre in the slider's frame.
        property real knobX: slider.width / 2 + (slider.__vertical ? 0 : along)
        property real knobY: slider.height / 2 - (slider.__vertical ? along : 0)
        property real reachX: (slider.__vertical ? slider.__style.handleHeight : slider.__handleWidth) / 2
        property real reachY: (slider.__vertical ? slider.__handleWidth : slider.__style.handleHeight) / 2
        property real gap: slider.valueIndicatorMargin + 8

        objectName: "sliderValueIndicator"
        z: 100
        width: valueText.implicitWidth + 20
        height: 40
        x: side === "Left" ? knobX - reachX - gap - width
           : side === "Right" ? knobX + reachX + gap : knobX - width / 2
        y: side === "Top" ? knobY - reachY - gap - height
           : side === "Bottom" ? knobY + reachY + gap : knobY - height / 2
        opacity: slider.valueIndicatorVisible && slider.pressed ? 1 : 0
        visible: opacity > 0

        Behavior on opacity {
            NumberAnimation { duration: 100 }
        }

        MultiResolutionImage {
            id: indicatorImage

            visible: slider.__usable(slider.__style.valueBackground)
            source: slider.__usable(slider.__style.valueBackground) ? slider.__style.valueBackground : ""
            anchors.fill: parent
        }

        Rectangle {
            visible: !indicatorImage.visible
            anchors.fill: parent
            color: slider.__style.indicatorColor
        }

        // One image per direction: a multi-resolution image keeps the file it picked first, and the
        // side can change.
        Item {
            id: arrow

            property bool across: indicator.side === "Left" || indicator.side === "Right"

            width: across ? 8 : 12
            height: across ? 12 : 8
            x: indicator.side === "Left" ? indicator.width : indicator.side === "Right" ? -8
               : (indicator.width - 12) / 2
            y: indicator.side === "Top" ? indicator.height : indicator.side === "Bottom" ? -8
               : (indicator.height - 12) / 2

            MultiResolutionImage {
                visible: indicator.side === "Top" && slider.__usable(slider.__style.labelArrowDown)
                source: slider.__usable(slider.__style.labelArrowDown) ? slider.__style.labelArrowDown : ""
                anchors.fill: parent
            }

            MultiResolutionImage {
                visible: indicator.side === "Bottom" && slider.__usable(slider.__style.labelArrowUp)
                source: slider.__usable(slider.__style.labelArrowUp) ? slider.__style.labelArrowUp : ""
                anchors.fill: parent
            }

            MultiResolutionImage {
                visible: indicator.side === "Left" && slider.__usable(slider.__style.labelArrowRight)
                source: slider.__usable(slider.__style.labelArrowRight) ? slider.__style.labelArrowRight : ""
                anchors.fill: parent
            }

            MultiResolutionImage {
                visible: indicator.side === "Right" && slider.__usable(slider.__style.labelArrowLeft)
                source: slider.__usable(slider.__style.labelArrowLeft) ? slider.__style.labelArrowLeft : ""
                anchors.fill: parent
            }
        }

        Text {
            id: valueText

            objectName: "sliderValueText"
            anchors.centerIn: parent
            text: String(slider.formatValue(slider.value))
            color: slider.__style.textColor
            font.pixelSize: slider.__style.fontPixelSize
            font.family: slider.__style.fontFamily
        }
    }
}
