import QtQuick 2.15

// Native text stretched on one axis, as games stretch a title or a score: the engine draws its glyphs at
// the larger size and squashes them back on the other axis.
Rectangle {
    width: 480
    height: 360
    color: "#fbf8f0"

    Column {
        x: 12; y: 8; spacing: 6
        Repeater {
            model: ["Level up!", "Bonus round", "Tall title", "fill the mill", "Level up!"]
            Item {
                width: 460; height: 34
                transform: Scale { xScale: 1; yScale: 2 }
                Text { text: modelData; font.family: "Liberation Sans"; font.pixelSize: 14; renderType: Text.NativeRendering; color: "#202020" }
            }
        }
    }
}
