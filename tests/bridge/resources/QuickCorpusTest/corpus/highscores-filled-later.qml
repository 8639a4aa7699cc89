import QtQuick 2.15

// A high-score list filled when the scene has loaded, as a game fills it from its stored scores.
Rectangle {
    width: 320
    height: 300
    color: "#1a237e"

    Text {
        x: 16; y: 10
        text: "High scores"; font.family: "Liberation Serif"; font.pixelSize: 24; font.bold: true; color: "#ffca28"
    }
    ListView {
        x: 16; y: 50; width: 288; height: 236
        clip: true
        spacing: 2
        model: ListModel { id: scores }
        Component.onCompleted: {
            var names = ["Ada", "Brannock", "Cyprian", "Dulcie", "Evander", "Fenwick", "Gisela", "Horatio", "Ione"]
            var points = [98200, 87450, 80110, 75300, 64990, 51200, 47800, 32050, 21400]
            for (var i = 0; i < names.length; ++i)
                scores.append({ "name": names[i], "score": points[i] })
        }
        delegate: Rectangle {
            width: 288; height: 30; radius: 4
            color: index % 2 ? "#283593" : "#303f9f"
            Text { x: 8; anchors.verticalCenter: parent.verticalCenter; text: (index + 1) + "."; font.family: "PT Sans"; font.pixelSize: 15; color: "#9fa8da" }
            Text { x: 40; anchors.verticalCenter: parent.verticalCenter; text: name; font.family: "PT Sans"; font.pixelSize: 15; color: "white" }
            Text {
                anchors.right: parent.right; anchors.rightMargin: 8; anchors.verticalCenter: parent.verticalCenter
                text: score; font.family: "Liberation Sans"; font.pixelSize: 15; font.bold: true; color: "#fff176"
            }
        }
    }
}
