import QtQuick 2.15

// A game's title screen: a sky, the game's name outlined, a subtitle, a menu of rounded buttons.
Rectangle {
    id: screen
    width: 480
    height: 320
    gradient: Gradient {
        GradientStop { position: 0.0; color: "#0d1b3e" }
        GradientStop { position: 0.7; color: "#3b2c6b" }
        GradientStop { position: 1.0; color: "#c2577a" }
    }

    Image { x: 16; y: 200; width: 144; height: 96; source: "images/landscape.png"; opacity: 0.85 }
    Text {
        anchors.horizontalCenter: parent.horizontalCenter
        y: 28
        text: "STAR HOPPER"
        font.family: "Liberation Sans"; font.pixelSize: 44; font.bold: true
        color: "#ffe082"; style: Text.Outline; styleColor: "#4a148c"
    }
    Text {
        anchors.horizontalCenter: parent.horizontalCenter
        y: 86
        text: "A game of leaps and light"
        font.family: "PT Sans"; font.pixelSize: 18; font.italic: true
        color: "#e1bee7"; style: Text.Raised; styleColor: "#1a0033"
    }
    Column {
        x: 290; y: 130
        spacing: 12
        Repeater {
            model: ["Play", "Options", "Credits"]
            Rectangle {
                width: 160; height: 40; radius: 12
                color: index === 0 ? "#ff7043" : "#80ffffff"
                border.width: 2; border.color: index === 0 ? "#ffccbc" : "white"
                Text {
                    anchors.centerIn: parent
                    text: modelData
                    font.family: "Liberation Sans"; font.pixelSize: 18; font.bold: index === 0
                    color: index === 0 ? "white" : "#311b92"
                }
            }
        }
    }
    Rectangle { x: 250; y: 150; width: 14; height: 14; radius: 7; color: "#fff59d"; rotation: 45; antialiasing: true }
    Text {
        anchors.right: parent.right; anchors.bottom: parent.bottom; anchors.margins: 6
        text: "v1.0"; font.family: "Liberation Serif"; font.pixelSize: 12; color: "#80ffffff"
    }
}
