import QtQuick 2.15

// Semi-transparent overlays over a game: a dimming layer, a paused dialog, frames with clear middles, and
// colours whose own alpha meets item opacity.
Item {
    width: 400
    height: 300

    Rectangle { anchors.fill: parent; color: "#2e7d32" }
    Grid {
        x: 10; y: 10; columns: 6; spacing: 8
        Repeater {
            model: 24
            Rectangle { width: 52; height: 52; color: Qt.hsla(index / 24, 0.7, 0.55, 1); radius: index % 3 ? 0 : 8 }
        }
    }
    // The game dimmed.
    Rectangle { anchors.fill: parent; color: "#99000000" }
    // A frame with nothing in its middle: "transparent" must not be black.
    Rectangle { x: 20; y: 20; width: 120; height: 80; color: "transparent"; border.width: 4; border.color: "#ffeb3b" }
    Rectangle { x: 260; y: 20; width: 120; height: 80; color: Qt.rgba(1, 1, 1, 0); border.width: 1; border.color: "white" }
    // The dialog: a see-through panel in a fading group.
    Item {
        x: 100; y: 110; width: 200; height: 150
        opacity: 0.9
        Rectangle {
            anchors.fill: parent; radius: 16
            color: "#cc263238"; border.width: 2; border.color: "#90caf9"
        }
        Text {
            anchors.horizontalCenter: parent.horizontalCenter; y: 16
            text: "Paused"; font.family: "PT Sans"; font.pixelSize: 30; font.bold: true; color: "white"
        }
        Rectangle {
            x: 30; y: 80; width: 140; height: 44; radius: 22
            color: "#4fc3f7"; opacity: 0.75
            Text { anchors.centerIn: parent; text: "Resume"; font.family: "Liberation Sans"; font.pixelSize: 16; color: "#01579b" }
        }
    }
    Rectangle { x: 20; y: 220; width: 60; height: 60; color: "#80ff0000"; opacity: 0.5 }
    Rectangle { x: 320; y: 220; width: 60; height: 60; radius: 30; color: "#40ffffff" }
}
