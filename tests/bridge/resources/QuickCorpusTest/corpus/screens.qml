import QtQuick 2.15

// A game's menus and cards: text shrunk to fit its box, clipped and marked-down text, grids and flows of
// tiles, scale and move transforms, turns about other points than the centre, a named
// gradient, images turned over and loaded aside, and clips inside turned clips.
Rectangle {
    width: 480
    height: 360
    color: "#102030"

    Rectangle { x: 10; y: 10; width: 120; height: 30; color: "#334455"
        Text { anchors.fill: parent; fontSizeMode: Text.Fit; minimumPixelSize: 6; font.pixelSize: 40; text: "Fits its box whatever"; color: "white"; font.family: "Liberation Sans" }
    }
    Rectangle { x: 140; y: 10; width: 100; height: 40; color: "#334455"
        Text { anchors.fill: parent; fontSizeMode: Text.HorizontalFit; font.pixelSize: 30; text: "Horizontal"; color: "#ffcc00"; font.family: "PT Sans" }
    }
    Text { x: 250; y: 10; width: 80; height: 20; clip: true; text: "Clipped text that runs far beyond"; color: "white"; font.family: "Liberation Sans"; font.pixelSize: 14 }
    Text { x: 340; y: 10; textFormat: Text.MarkdownText; text: "**Bold** and *it*"; color: "white"; font.family: "Liberation Sans"; font.pixelSize: 14 }
    Grid {
        x: 10; y: 60; columns: 4; spacing: 4
        Repeater { model: 8; Rectangle { width: 20; height: 20; color: Qt.hsla(index / 8, 0.7, 0.5, 1) } }
    }
    Flow {
        x: 120; y: 60; width: 100; spacing: 3
        Repeater { model: 6; Rectangle { width: 25 + index * 3; height: 15; color: "#88aa44" } }
    }
    Rectangle {
        x: 320; y: 60; width: 60; height: 40; color: "#3d405b"
        transform: [ Scale { origin.x: 0; origin.y: 0; xScale: 1.5; yScale: 0.5 }, Translate { x: 10; y: 20 } ]
    }
    Rectangle {
        x: 400; y: 60; width: 60; height: 40; color: "#81b29a"; rotation: 30; transformOrigin: Item.BottomRight
    }
    Image { x: 10; y: 160; width: 64; height: 40; source: "images/landscape.png"; scale: -1 }
    Image { x: 100; y: 160; width: 64; height: 40; source: "images/landscape.png"; asynchronous: true }
    Rectangle { x: 180; y: 160; width: 100; height: 50; gradient: Gradient.NightFade }
    Rectangle { x: 300; y: 160; width: 100; height: 50; radius: 8
        gradient: Gradient { GradientStop { position: 0; color: "white" } GradientStop { position: 1; color: "black" } }
        border.width: 4; border.color: "#f2cc8f"; antialiasing: false }
    Item {
        x: 10; y: 230; width: 200; height: 100; clip: true
        Rectangle { x: 50; y: 50; width: 200; height: 100; color: "#f4f1de"; rotation: 15
            Rectangle { x: -40; y: -40; width: 80; height: 80; color: "#e07a5f"; clip: true
                Rectangle { x: 40; y: 40; width: 80; height: 80; radius: 40; color: "#3d405b" } } }
    }
    Text { x: 230; y: 230; width: 230; wrapMode: Text.Wrap; horizontalAlignment: Text.AlignRight; text: "Right-aligned wrapped text in several lines of a box"; color: "#f2cc8f"; font.family: "Liberation Serif"; font.pixelSize: 15; maximumLineCount: 2; elide: Text.ElideRight }
    Text { x: 230; y: 290; text: "Ünïcödé ñ — “quotes” €"; color: "white"; font.family: "PT Sans"; font.pixelSize: 16 }
    Text { x: 230; y: 315; text: "<a href='x'>link</a> &amp; <tt>mono</tt>"; textFormat: Text.RichText; color: "white"; font.family: "Liberation Sans"; font.pixelSize: 14 }
}
