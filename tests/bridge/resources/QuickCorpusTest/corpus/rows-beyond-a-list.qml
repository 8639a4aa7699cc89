import QtQuick 2.15

// A list that does not clip, with rows made ahead beyond its area for smooth scrolling: Qt Quick shows only
// the rows within it.
Rectangle {
    width: 200
    height: 240
    color: "#263238"

    ListView {
        x: 20; y: 20; width: 160; height: 60
        cacheBuffer: 200
        model: 20
        delegate: Rectangle { width: 160; height: 20; color: index % 2 ? "#ef5350" : "#ffca28" }
    }
}
