import QtQuick 2.15

// A clipped scrolling panel (a Flickable scrolled part way), a plain Item that clips its column of
// entries, and a rounded Rectangle clipping children that reach past its edges.
Rectangle {
    width: 420
    height: 300
    color: "#37474f"

    Flickable {
        x: 16; y: 16; width: 180; height: 200
        clip: true
        contentWidth: 180; contentHeight: 480
        contentY: 70
        Column {
            spacing: 6
            Repeater {
                model: 12
                Rectangle {
                    width: 180; height: 34; radius: 6
                    color: index % 2 ? "#607d8b" : "#78909c"
                    Text { x: 10; anchors.verticalCenter: parent.verticalCenter; text: "Level " + (index + 1); font.family: "Liberation Sans"; font.pixelSize: 15; color: "white" }
                }
            }
        }
    }
    Item {
        x: 220; y: 16; width: 180; height: 120
        clip: true
        Column {
            y: -25
            spacing: 4
            Repeater {
                model: 6
                Rectangle { width: 180; height: 28; color: Qt.hsla(0.08 * index, 0.6, 0.5, 1); border.width: 1; border.color: "white" }
            }
        }
    }
    Rectangle {
        x: 220; y: 160; width: 180; height: 120; radius: 10
        color: "#263238"
        clip: true
        Rectangle { x: -20; y: 20; width: 100; height: 40; color: "#ef5350" }
        Rectangle { x: 120; y: 70; width: 90; height: 80; radius: 20; color: "#66bb6a" }
        Text { x: 60; y: 90; text: "Clipped text running past the edge"; font.family: "PT Sans"; font.pixelSize: 16; color: "#ffee58" }
    }
    Item {
        x: 40; y: 230; width: 120; height: 50
        clip: true
        rotation: 10
        Rectangle { x: -10; y: -10; width: 140; height: 70; color: "#ab47bc" }
    }
}
