// A list editor asked to write its array while its elements are no list writes an empty one and is ready
// for the next write, whatever the order its properties are declared in.
// A kept case of the type generator: RegisteredTypesProgram --run <this file> replays it.
import QtQuick 2.15
import Zanth 1.0 as Z
import Box2D 1.0 as B

Z.GameWindow {
    id: fuzzRoot
    width: 320; height: 240; displayFpsEnabled: false
    readonly property string typeName: "Z.ArrayContentDelegate"
    readonly property bool isItem: true
    readonly property var declared: ["writeData", "owner", "elements"]
    readonly property int changeCount: 3
    function change(target, step) {
        switch (step) {
        case 0: target.elements = [1, 2]; break
        case 1: target.writeData = true; break
        case 2: target.elements = plainObject; break
        }
    }
    function make(component) { return component.createObject(host) }
    property Component pristine: Component { Z.ArrayContentDelegate {} }
    property Component first: Component {
        Z.ArrayContentDelegate {
            writeData: true
            owner: (["x"])
            elements: (1)
        }
    }
    property Component second: Component {
        Z.ArrayContentDelegate {
            owner: (["x"])
            elements: (1)
            writeData: true
        }
    }
    property Component live: Component {
        Z.ArrayContentDelegate {
            owner: (["x"])
            elements: (1)
            writeData: true
            onWriteDataChanged: { parent = null }
        }
    }
    Component { id: plainComponent; Item { width: 10; height: 10 } }
    QtObject { id: plainObject; objectName: "plainObject" }
    Item { id: host; objectName: "host"; width: 200; height: 200 }
    Item { id: elsewhere; objectName: "elsewhere"; x: 40; y: 40; width: 100; height: 100 }
}
