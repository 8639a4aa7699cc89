// The property editor's list editor given a text for a list makes no element per character.
// A kept case of the type generator: RegisteredTypesProgram --run <this file> replays it.
import QtQuick 2.15
import Zanth 1.0 as Z
import Box2D 1.0 as B

Z.GameWindow {
    id: fuzzRoot
    width: 320; height: 240; displayFpsEnabled: false
    readonly property string typeName: "Z.ArrayContentDelegate"
    readonly property bool isItem: true
    readonly property var declared: ["model"]
    readonly property int changeCount: 1
    function change(target, step) {
        switch (step) {
        case 0: target.model = "abcdef"; break
        }
    }
    function make(component) { return component.createObject(host) }
    property Component pristine: Component { Z.ArrayContentDelegate {} }
    property Component first: Component {
        Z.ArrayContentDelegate {
            model: ("qrc:/nonexistent/nothing.json")
        }
    }
    property Component second: Component {
        Z.ArrayContentDelegate {
            model: ("qrc:/nonexistent/nothing.json")
        }
    }
    property Component live: Component {
        Z.ArrayContentDelegate {
            model: ("qrc:/nonexistent/nothing.json")

        }
    }
    Component { id: plainComponent; Item { width: 10; height: 10 } }
    QtObject { id: plainObject; objectName: "plainObject" }
    Item { id: host; objectName: "host"; width: 200; height: 200 }
    Item { id: elsewhere; objectName: "elsewhere"; x: 40; y: 40; width: 100; height: 100 }
}
