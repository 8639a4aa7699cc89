import QtQuick 2.15

// A high-score list, its entries in the model when the scene loads.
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
        model: ListModel {
            ListElement { name: "Ada"; score: 98200 }
            ListElement { name: "Brannock"; score: 87450 }
            ListElement { name: "Cyprian"; score: 80110 }
            ListElement { name: "Dulcie"; score: 75300 }
            ListElement { name: "Evander"; score: 64990 }
            ListElement { name: "Fenwick"; score: 51200 }
            ListElement { name: "Gisela"; score: 47800 }
            ListElement { name: "Horatio"; score: 32050 }
            ListElement { name: "Ione"; score: 21400 }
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
