import QtQuick 2.15

// A game's HUD: rounded, bordered and gradient-filled panels over the playing field.
Item {
    width: 480
    height: 320

    // The game under the HUD.
    Rectangle {
        anchors.fill: parent
        gradient: Gradient {
            GradientStop { position: 0.0; color: "#1b3b6f" }
            GradientStop { position: 0.6; color: "#3d7cc9" }
            GradientStop { position: 1.0; color: "#7fb3e6" }
        }
    }
    Repeater {
        model: 6
        Rectangle {
            x: 30 + index * 72
            y: 200 - (index % 3) * 30
            width: 48
            height: 120
            color: index % 2 ? "#2e7d32" : "#43a047"
        }
    }
    Image { x: 210; y: 130; source: "images/ball.png" }

    // Score panel: rounded, bordered, see-through fill.
    Rectangle {
        x: 12; y: 10
        width: 150; height: 44
        radius: 10
        color: "#a0101820"
        border.width: 2
        border.color: "#ffd54f"
    }
    // Health bar: a rounded frame with a horizontal gradient inside.
    Rectangle {
        x: 300; y: 14
        width: 164; height: 22
        radius: 11
        color: "#202020"
        border.width: 1
        border.color: "white"
        Rectangle {
            x: 3; y: 3
            width: 110; height: 16
            radius: 8
            gradient: Gradient {
                orientation: Gradient.Horizontal
                GradientStop { position: 0.0; color: "#e53935" }
                GradientStop { position: 0.5; color: "#fdd835" }
                GradientStop { position: 1.0; color: "#43a047" }
            }
        }
    }
    // Buttons: a pill, a circle, a square with a thick border.
    Rectangle { x: 12; y: 260; width: 96; height: 40; radius: 20; color: "#c62828"; border.width: 3; border.color: "#ffcdd2" }
    Rectangle { x: 124; y: 262; width: 36; height: 36; radius: 18; color: "#fafafa" }
    Rectangle { x: 176; y: 262; width: 36; height: 36; color: "#ffb300"; border.width: 6; border.color: "#5d4037" }
    // A minimap: bordered, transparent inside, over the game.
    Rectangle {
        x: 370; y: 220; width: 96; height: 80
        color: "transparent"
        border.width: 2
        border.color: "#80ffffff"
        radius: 4
        Rectangle { x: 40; y: 30; width: 8; height: 8; radius: 4; color: "yellow" }
    }
    // A turned badge, smoothed.
    Rectangle {
        x: 250; y: 262; width: 40; height: 40; rotation: 30; antialiasing: true
        color: "#7e57c2"
    }
}
