import QtQuick 2.15

// What a game's screens write every day beside the rest: rounded frames with wide borders and gradients,
// texts elided and wrapped every way, clipped and turned panels inside clipped panels, a group's opacity
// over overlapping children, z against declaration order, and items hidden or made from their own handlers.
Rectangle {
    width: 480
    height: 360
    color: "#2b2d42"

    // Frames: a border wider than half the side, a radius larger than half, a gradient with a border.
    Rectangle { x: 8; y: 8; width: 60; height: 40; radius: 30; color: "#ef233c" }
    Rectangle { x: 76; y: 8; width: 60; height: 40; border.width: 24; border.color: "#8d99ae"; color: "#edf2f4" }
    Rectangle {
        x: 144; y: 8; width: 90; height: 40; radius: 12; border.width: 3; border.color: "#edf2f4"
        gradient: Gradient {
            GradientStop { position: 0.0; color: "#ffb703" }
            GradientStop { position: 0.5; color: "#fb8500" }
            GradientStop { position: 1.0; color: "#8338ec" }
        }
    }
    Rectangle { x: 242; y: 8; width: 40; height: 40; radius: 8; color: "transparent"; border.width: 5; border.color: "#80ffffff" }
    Rectangle {
        x: 290; y: 8; width: 80; height: 40; radius: 20; border.width: 2; border.color: "black"
        gradient: Gradient {
            orientation: Gradient.Horizontal
            GradientStop { position: 0.2; color: "#06d6a0" }
            GradientStop { position: 0.8; color: "#118ab2" }
        }
    }

    // Texts: elided left, in the middle and after two lines, wrapped anywhere, justified and spaced.
    Column {
        x: 8; y: 56; width: 200
        spacing: 3
        Text { width: 150; elide: Text.ElideLeft; text: "/home/player/saves/slot-three/level-nine.sav"; font.family: "Liberation Sans"; font.pixelSize: 13; color: "#edf2f4" }
        Text { width: 150; elide: Text.ElideMiddle; text: "An achievement with a very long name indeed"; font.family: "PT Sans"; font.pixelSize: 13; color: "#ffd166" }
        Text {
            width: 190; wrapMode: Text.WordWrap; maximumLineCount: 2; elide: Text.ElideRight
            text: "The dragon wakes when the third bell rings, and only the hero who carries the silver key may enter the hall."
            font.family: "Liberation Serif"; font.pixelSize: 14; color: "#edf2f4"
        }
        Text { width: 120; wrapMode: Text.WrapAnywhere; text: "ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789"; font.family: "Liberation Sans"; font.pixelSize: 12; color: "#06d6a0" }
        Text {
            width: 190; wrapMode: Text.WordWrap; horizontalAlignment: Text.AlignJustify; lineHeight: 1.3
            text: "Collect every gem on the island before the tide comes in, then find the boat."
            font.family: "PT Sans"; font.pixelSize: 13; color: "#8ecae6"
        }
        Text { text: "<b>12</b> / <font color=\"#ef233c\">20</font> <i>lives</i>"; textFormat: Text.StyledText; font.family: "Liberation Sans"; font.pixelSize: 16; color: "white" }
    }

    // A clipped panel holding a turned, clipped panel that holds more than it shows.
    Rectangle {
        x: 220; y: 60; width: 120; height: 110; color: "#3a3d5c"; clip: true
        Rectangle {
            x: 30; y: -20; width: 110; height: 90; rotation: 20; color: "#457b9d"; clip: true
            Rectangle { x: -20; y: 40; width: 160; height: 24; color: "#f1faee" }
            Rectangle { x: 70; y: -10; width: 30; height: 140; color: "#e63946" }
        }
        Rectangle { x: -15; y: 80; width: 50; height: 50; radius: 25; color: "#a8dadc" }
    }

    // A group made see-through: each child blends on its own, so where they overlap the lower shows.
    Item {
        x: 350; y: 60; width: 120; height: 110; opacity: 0.5
        Rectangle { width: 70; height: 70; color: "#ffbe0b" }
        Rectangle { x: 40; y: 30; width: 70; height: 70; color: "#3a86ff"; opacity: 0.8 }
        Rectangle { x: 20; y: 80; width: 80; height: 20; color: "white"; visible: false }
    }

    // z before declaration order, negative z under the parent's children, and a hidden parent.
    Item {
        x: 8; y: 262; width: 200; height: 90
        Rectangle { x: 0; y: 0; width: 80; height: 60; color: "#e76f51"; z: 2 }
        Rectangle { x: 40; y: 20; width: 80; height: 60; color: "#2a9d8f" }
        Rectangle { x: 80; y: 40; width: 80; height: 48; color: "#e9c46a"; z: -1 }
        Item { visible: false; Rectangle { width: 200; height: 100; color: "red" } }
    }

    // Items made, hidden and moved from their own handlers as the scene loads.
    Item {
        id: made
        x: 220; y: 262; width: 250; height: 90
        Rectangle {
            id: first
            width: 60; height: 40; color: "#9b5de5"
            Component.onCompleted: { visible = false; visible = true; x = 10; y = 10 }
        }
        Rectangle {
            id: second
            x: 90; y: 10; width: 60; height: 40; color: "#f15bb5"
            Component.onCompleted: parent = first
        }
        Component {
            id: dot
            Rectangle { width: 24; height: 24; radius: 12; color: "#00f5d4" }
        }
        Component.onCompleted: {
            for (var i = 0; i < 5; ++i)
                dot.createObject(made, { "x": 20 + 40 * i, "y": 60 })
            var gone = dot.createObject(made, { "x": 200, "y": 10 })
            gone.destroy()
        }
    }

    // A canvas drawing a health bar and a pie of time left.
    Canvas {
        x: 350; y: 180; width: 120; height: 60
        onPaint: {
            var ctx = getContext("2d")
            ctx.fillStyle = "#222222"
            ctx.fillRect(0, 0, 120, 16)
            ctx.fillStyle = "#38b000"
            ctx.fillRect(2, 2, 80, 12)
            ctx.beginPath()
            ctx.moveTo(30, 40)
            ctx.arc(30, 40, 18, -Math.PI / 2, Math.PI, false)
            ctx.closePath()
            ctx.fillStyle = "#ffbe0b"
            ctx.fill()
            ctx.strokeStyle = "white"
            ctx.lineWidth = 2
            ctx.stroke()
        }
    }
}
