// A sprite-sheet file that can't be read is told of in one line, not with the file reader's too.
// A kept case of the type generator: RegisteredTypesProgram --run <this file> replays it.
import QtQuick 2.15
import Zanth 1.0 as Z
import Box2D 1.0 as B

Z.GameWindow {
    id: fuzzRoot
    width: 320; height: 240; displayFpsEnabled: false
    readonly property string typeName: "Z.SpriteSequenceFromFile"
    readonly property bool isItem: true
    readonly property var declared: ["filename"]
    readonly property int changeCount: 1
    function change(target, step) {
        switch (step) {
        case 0: target.filename = "file:///nonexistent/nothing.json"; break
        }
    }
    function make(component) { return component.createObject(host) }
    property Component pristine: Component { Z.SpriteSequenceFromFile {} }
    property Component first: Component {
        Z.SpriteSequenceFromFile {
            filename: "missing-file.json"
        }
    }
    property Component second: Component {
        Z.SpriteSequenceFromFile {
            filename: "missing-file.json"
        }
    }
    property Component live: Component {
        Z.SpriteSequenceFromFile {
            filename: "missing-file.json"

        }
    }
    Component { id: plainComponent; Item { width: 10; height: 10 } }
    QtObject { id: plainObject; objectName: "plainObject" }
    Item { id: host; objectName: "host"; width: 200; height: 200 }
    Item { id: elsewhere; objectName: "elsewhere"; x: 40; y: 40; width: 100; height: 100 }
}
