import QtQuick 2.15

// Styled and rich text in three fonts: sizes in pixels and points, weights, italics, colours with alpha,
// the three styles, wrapping, eliding and alignment.
Rectangle {
    width: 480
    height: 360
    color: "#f4efe6"

    Column {
        x: 12; y: 10
        spacing: 4
        Text { text: "Liberation Sans, 18 pixels"; font.family: "Liberation Sans"; font.pixelSize: 18; color: "#202020" }
        Text { text: "Liberation Serif bold, 14 points"; font.family: "Liberation Serif"; font.pointSize: 14; font.bold: true; color: "#5a1e0a" }
        Text { text: "PT Sans italic, see-through"; font.family: "PT Sans"; font.pixelSize: 20; font.italic: true; color: "#a00050c0" }
        Text { text: "OUTLINED"; font.family: "Liberation Sans"; font.pixelSize: 28; font.bold: true; style: Text.Outline; styleColor: "black"; color: "#ffd54f" }
        Row {
            spacing: 16
            Text { text: "Raised"; font.family: "PT Sans"; font.pixelSize: 24; style: Text.Raised; styleColor: "white"; color: "#606060" }
            Text { text: "Sunken"; font.family: "PT Sans"; font.pixelSize: 24; style: Text.Sunken; styleColor: "white"; color: "#606060" }
            Text { text: "Native"; font.family: "Liberation Serif"; font.pixelSize: 22; renderType: Text.NativeRendering; color: "#1b5e20" }
        }
        Text {
            text: "<b>Rich</b> text with <i>italics</i>, <font color=\"#c62828\">colour</font> and <u>underlines</u>"
            textFormat: Text.RichText
            font.family: "Liberation Serif"; font.pixelSize: 16; color: "#303030"
        }
        Text {
            text: "Styled <b>bold</b> and <font color=\"#1565c0\">blue</font> words"
            font.family: "PT Sans"; font.pixelSize: 16; color: "#303030"
        }
    }
    Text {
        x: 12; y: 250; width: 220
        wrapMode: Text.WordWrap
        text: "A paragraph that wraps at the box's width, over several lines, as a game's help screen has it."
        font.family: "Liberation Sans"; font.pixelSize: 13; color: "#404040"
    }
    Text {
        x: 250; y: 250; width: 210
        elide: Text.ElideRight
        text: "An item name far too long to fit its slot in the list"
        font.family: "Liberation Serif"; font.pixelSize: 15; color: "#404040"
    }
    Rectangle {
        x: 250; y: 280; width: 210; height: 64; color: "#263238"; radius: 6
        Text {
            anchors.fill: parent
            horizontalAlignment: Text.AlignHCenter
            verticalAlignment: Text.AlignVCenter
            text: "Centred\nin its box"
            font.family: "PT Sans"; font.pixelSize: 17; color: "white"
        }
    }
}
