import QtQuick 2.15

// Images in every fill mode, a source size, mirrored and unsmoothed images.
Rectangle {
    width: 480
    height: 330
    color: "#eceff1"

    Grid {
        x: 8; y: 8
        columns: 4
        spacing: 8
        Rectangle {
            width: 112; height: 72; color: "#b0bec5"
            Image { anchors.fill: parent; source: "images/landscape.png" }
        }
        Rectangle {
            width: 112; height: 72; color: "#b0bec5"
            Image { anchors.fill: parent; source: "images/landscape.png"; fillMode: Image.PreserveAspectFit }
        }
        Rectangle {
            width: 72; height: 112; color: "#b0bec5"
            Image { anchors.fill: parent; source: "images/landscape.png"; fillMode: Image.PreserveAspectFit }
        }
        Rectangle {
            width: 112; height: 72; color: "#b0bec5"
            Image { anchors.fill: parent; source: "images/landscape.png"; fillMode: Image.PreserveAspectCrop }
        }
        Rectangle {
            width: 112; height: 72; color: "#b0bec5"
            Image { anchors.fill: parent; source: "images/tile.png"; fillMode: Image.Tile }
        }
        Rectangle {
            width: 112; height: 72; color: "#b0bec5"
            Image { anchors.fill: parent; source: "images/tile.png"; fillMode: Image.TileVertically }
        }
        Rectangle {
            width: 112; height: 72; color: "#b0bec5"
            Image { anchors.fill: parent; source: "images/tile.png"; fillMode: Image.TileHorizontally }
        }
        Rectangle {
            width: 112; height: 72; color: "#b0bec5"
            Image { anchors.fill: parent; source: "images/landscape.png"; fillMode: Image.Pad }
        }
        Rectangle {
            width: 112; height: 112; color: "#b0bec5"
            Image { anchors.centerIn: parent; source: "images/landscape.png"; sourceSize.width: 48 }
        }
        Rectangle {
            width: 112; height: 72; color: "#b0bec5"
            Image { anchors.fill: parent; source: "images/landscape.png"; mirror: true }
        }
        Rectangle {
            width: 112; height: 72; color: "#b0bec5"
            Image { anchors.fill: parent; source: "images/tile.png"; smooth: false }
        }
        Rectangle {
            width: 112; height: 72; color: "#b0bec5"
            Image { x: 8; y: 8; source: "images/ball.png"; width: 64; height: 48; fillMode: Image.PreserveAspectFit; horizontalAlignment: Image.AlignLeft }
        }
    }
}
