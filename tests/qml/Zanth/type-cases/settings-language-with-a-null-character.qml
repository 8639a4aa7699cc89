// Settings given a language whose name holds a null character fall back to the default language without a line from the file code.
// A kept case of the type generator: RegisteredTypesProgram --run <this file> replays it.
import QtQuick 2.15
import Zanth 1.0 as Z
import Box2D 1.0 as B

Z.GameWindow {
    id: fuzzRoot
    width: 320; height: 240; displayFpsEnabled: false
    readonly property string typeName: "Zanth.Settings"
    readonly property bool isItem: true
    readonly property var declared: ["language"]
    readonly property int changeCount: 2
    function change(target, step) {
        switch (step) {
        case 0: target.language = "fr_FR"; break
        case 1: target.language = "\u0000"; break
        }
    }
    function make(component) { return component.createObject(host) }
    property Component pristine: Component { Z.Settings {} }
    property Component first: Component {
        Z.Settings {
            language: "\u0000"
        }
    }
    property Component second: Component {
        Z.Settings {
            language: "\u0000"
        }
    }
    property Component live: Component {
        Z.Settings {
            language: "\u0000"
        }
    }
    Component { id: plainComponent; Item { width: 10; height: 10 } }
    QtObject { id: plainObject; objectName: "plainObject" }
    Item { id: host; objectName: "host"; width: 200; height: 200 }
    Item { id: elsewhere; objectName: "elsewhere"; x: 40; y: 40; width: 100; height: 100 }
}
