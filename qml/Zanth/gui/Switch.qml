import QtQuick 2.15
import Zanth 1.0
import Zanth.gui.skins 1.0
import "GUIScript.js" as GUIScript

// An on/off switch: a click toggles it; dragging moves the knob, which snaps to the nearer end on
// release. The on image fades in as the knob travels towards the on end.
Item {
    id: toggle

    property bool checked: false
    property SwitchSkin platformStyle: SwitchSkin {}
    // What the widget is drawn with: the default skin while platformStyle is null, which a game may write.
    property SwitchSkin __defaultStyle: SwitchSkin {}
    readonly property SwitchSkin __style: platformStyle ? platformStyle : __defaultStyle

    property real __pressX: 0
    // The knob's place between the two ends, 0 (off) to 1 (on).
    property real __knobPosition: (knob.x - __style.minKnobX)
                                  / Math.max(1, __style.maxKnobX - __style.minKnobX)

    // The target's property follows checked; false when it already did.
    function addBinding(target, property) {
        return GUIScript.addBinding(target, property, "toggle.checked")
    }

    function removeBinding(target) {
        return GUIScript.removeBinding(target)
    }

    function __snap() {
        var middle = (__style.minKnobX + __style.maxKnobX) / 2
        var on = knob.x >= middle
        if (on === checked)
            knob.x = checked ? __style.maxKnobX : __style.minKnobX
        else
            checked = on
    }

    objectName: "switch"
    width: onImage.width
    height: onImage.height

    MultiResolutionImage {
        id: offImage

        source: toggle.__style.switchOff
        opacity: toggle.__style.opacityEnabled - toggle.__knobPosition
    }

    MultiResolutionImage {
        id: onImage

        source: toggle.__style.switchOn
        opacity: toggle.__knobPosition
    }

    MultiResolutionImage {
        id: knob

        objectName: "switchKnob"
        source: toggle.__style.thumb
        anchors.verticalCenter: parent.verticalCenter

        Behavior on x {
            enabled: !mouseArea.drag.active
            SmoothedAnimation {
                velocity: toggle.__style.transitionVelocity
                maximumEasingTime: toggle.__style.transitionMaximumEasingTime
            }
        }
    }

    Binding {
        target: knob
        property: "x"
        value: toggle.checked ? toggle.__style.maxKnobX : toggle.__style.minKnobX
        when: !mouseArea.pressed
        restoreMode: Binding.RestoreNone
    }

    MouseArea {
        id: mouseArea

        anchors.fill: parent
        anchors.leftMargin: -toggle.__style.mouseMarginLeft
        anchors.rightMargin: -toggle.__style.mouseMarginRight
        anchors.topMargin: -toggle.__style.mouseMarginTop
        anchors.bottomMargin: -toggle.__style.mouseMarginBottom
        drag.target: knob
        drag.axis: Drag.XAxis
        drag.minimumX: toggle.__style.minKnobX
        drag.maximumX: toggle.__style.maxKnobX
        drag.smoothed: false

        onPressed: function(mouse) {
            toggle.__pressX = mouse.x
        }
        onReleased: function(mouse) {
            if (Math.abs(mouse.x - toggle.__pressX) < 5)
                toggle.checked = !toggle.checked
            else
                toggle.__snap()
        }
        onCanceled: toggle.__snap()
    }
}
