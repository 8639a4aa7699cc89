import QtQuick 2.15

// The finer points games use: letter and word spacing, capitals, struck and underlined words, text held at
// the bottom of its box or cut by its height, unsmoothed and clipped images, a turned clipping panel,
// scaled and turned rectangles, a group faded out, and panels drawn through a layer of their own.
Rectangle {
    width: 480
    height: 360
    color: "#fdf6e3"

    Column {
        x: 8; y: 8; spacing: 2
        Text { text: "Spaced out letters"; font.letterSpacing: 3; font.family: "Liberation Sans"; font.pixelSize: 14 }
        Text { text: "small caps title"; font.capitalization: Font.SmallCaps; font.family: "Liberation Serif"; font.pixelSize: 16 }
        Text { text: "all upper"; font.capitalization: Font.AllUppercase; font.family: "PT Sans"; font.pixelSize: 14 }
        Text { text: "crossed out price"; font.strikeout: true; font.family: "Liberation Sans"; font.pixelSize: 14; color: "#dc322f" }
        Text { text: "underlined link"; font.underline: true; font.family: "Liberation Sans"; font.pixelSize: 14; color: "#268bd2" }
        Text { text: "wide word spacing here"; font.wordSpacing: 10; font.family: "PT Sans"; font.pixelSize: 14 }
        Text { text: "Line one<br>Line <b>two</b><br><s>three</s>"; textFormat: Text.StyledText; font.family: "Liberation Sans"; font.pixelSize: 13 }
    }
    Rectangle {
        x: 200; y: 8; width: 130; height: 60; color: "#eee8d5"
        Text { anchors.fill: parent; verticalAlignment: Text.AlignBottom; horizontalAlignment: Text.AlignRight; text: "bottom right"; font.family: "Liberation Sans"; font.pixelSize: 13 }
    }
    Rectangle {
        x: 340; y: 8; width: 130; height: 50; color: "#eee8d5"
        Text { anchors.fill: parent; wrapMode: Text.WordWrap; elide: Text.ElideRight; text: "A long description that does not fit the height of its small box at all"; font.family: "Liberation Serif"; font.pixelSize: 13 }
    }
    Text { x: 200; y: 80; width: 120; wrapMode: Text.WordWrap; lineHeightMode: Text.FixedHeight; lineHeight: 22; text: "fixed height lines wrap here"; font.family: "PT Sans"; font.pixelSize: 13 }

    Image { x: 340; y: 70; width: 64; height: 64; source: "images/tile.png"; smooth: false }
    Image { x: 410; y: 70; width: 64; height: 40; source: "images/landscape.png"; fillMode: Image.Stretch; mirror: true }
    Image { x: 410; y: 115; width: 64; height: 40; source: "images/landscape.png"; fillMode: Image.PreserveAspectFit; horizontalAlignment: Image.AlignLeft }
    Image { x: 340; y: 140; width: 60; height: 60; source: "images/landscape.png"; sourceClipRect: Qt.rect(50, 0, 46, 40) }

    Rectangle {
        x: 30; y: 180; width: 100; height: 80; rotation: 30; color: "#859900"; clip: true
        Rectangle { x: 50; y: 20; width: 100; height: 30; color: "#b58900" }
        Text { x: 5; y: 50; text: "clipped words run on"; font.family: "Liberation Sans"; font.pixelSize: 14; color: "white" }
    }
    Rectangle { x: 160; y: 170; width: 60; height: 40; color: "#6c71c4"; scale: 1.5; transformOrigin: Item.TopLeft }
    Rectangle { x: 160; y: 250; width: 60; height: 40; radius: 10; rotation: 45; color: "#d33682" }
    Item {
        x: 250; y: 160; width: 80; height: 80; opacity: 0
        Rectangle { width: 80; height: 80; color: "red" }
    }
    Item {
        x: 250; y: 250; width: 100; height: 100; layer.enabled: true
        Rectangle { width: 60; height: 60; color: "#cb4b16" }
        Rectangle { x: 30; y: 30; width: 60; height: 60; color: "#2aa198"; layer.enabled: true; layer.smooth: true
            Rectangle { x: 10; y: 10; width: 20; height: 20; radius: 10; color: "white" }
        }
    }
    Rectangle {
        x: 380; y: 220; width: 90; height: 90; color: "#93a1a1"; radius: 20; clip: true
        Rectangle { x: -10; y: -10; width: 50; height: 50; color: "#073642" }
    }
}
