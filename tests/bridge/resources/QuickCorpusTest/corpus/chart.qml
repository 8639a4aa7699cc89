import QtQuick 2.15

// A score chart drawn by a Canvas: axes, bars, a line through them and a disc at each point.
Rectangle {
    width: 400
    height: 280
    color: "#fafafa"

    Text { x: 20; y: 8; text: "Points per level"; font.family: "Liberation Sans"; font.pixelSize: 16; color: "#424242" }
    Canvas {
        id: chart
        x: 20; y: 36; width: 360; height: 224
        property var values: [30, 55, 42, 80, 64, 95, 72]
        onPaint: {
            var ctx = getContext("2d")
            ctx.clearRect(0, 0, width, height)
            ctx.fillStyle = "#e3f2fd"
            ctx.fillRect(0, 0, width, height)
            ctx.strokeStyle = "#607d8b"
            ctx.lineWidth = 2
            ctx.beginPath()
            ctx.moveTo(30, 10); ctx.lineTo(30, height - 20); ctx.lineTo(width - 10, height - 20)
            ctx.stroke()
            var step = (width - 50) / values.length
            for (var i = 0; i < values.length; ++i) {
                var h = values[i] * 1.8
                ctx.fillStyle = i % 2 ? "#42a5f5" : "#1e88e5"
                ctx.fillRect(40 + i * step, height - 20 - h, step - 10, h)
            }
            ctx.strokeStyle = "#e53935"
            ctx.lineWidth = 3
            ctx.beginPath()
            for (var j = 0; j < values.length; ++j) {
                var px = 40 + j * step + (step - 10) / 2
                var py = height - 20 - values[j] * 1.8
                if (j === 0) ctx.moveTo(px, py); else ctx.lineTo(px, py)
            }
            ctx.stroke()
            ctx.fillStyle = "#ffeb3b"
            for (var k = 0; k < values.length; ++k) {
                ctx.beginPath()
                ctx.arc(40 + k * step + (step - 10) / 2, height - 20 - values[k] * 1.8, 5, 0, 2 * Math.PI)
                ctx.fill()
            }
        }
    }
}
