// A text input whose font has no family and no size warns once, not of a font file without a name too.
// A kept case of the type generator: RegisteredTypesProgram --run <this file> replays it.
import QtQuick 2.15
import Zanth 1.0 as Z
import Box2D 1.0 as B

Z.GameWindow {
    id: fuzzRoot
    width: 320; height: 240; displayFpsEnabled: false
    readonly property string typeName: "Z.TextInputZanth"
    readonly property bool isItem: true
    readonly property var declared: ["font"]
    readonly property int changeCount: 1
    function change(target, step) {
        switch (step) {
        case 0: target.font = Qt.font({family: "", pixelSize: 12}); break
        }
    }
    function make(component) { return component.createObject(host) }
    property Component pristine: Component { Z.TextInputZanth {} }
    property Component first: Component {
        Z.TextInputZanth {
            font: (Qt.font({family: "", pointSize: 0}))
        }
    }
    property Component second: Component {
        Z.TextInputZanth {
            font: (Qt.font({family: "", pointSize: 0}))
        }
    }
    property Component live: Component {
        Z.TextInputZanth {
            font: (Qt.font({family: "", pointSize: 0}))

        }
    }
    Component { id: plainComponent; Item { width: 10; height: 10 } }
    QtObject { id: plainObject; objectName: "plainObject" }
    Item { id: host; objectName: "host"; width: 200; height: 200 }
    Item { id: elsewhere; objectName: "elsewhere"; x: 40; y: 40; width: 100; height: 100 }
}
