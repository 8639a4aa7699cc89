// A fullyCompleted a game declares before a setting does not store that setting before the stored ones are loaded.
// A kept case of the type generator: RegisteredTypesProgram --run <this file> replays it.
import QtQuick 2.15
import Zanth 1.0 as Z
import Box2D 1.0 as B

Z.GameWindow {
    id: fuzzRoot
    width: 320; height: 240; displayFpsEnabled: false
    readonly property string typeName: "Z.Settings"
    readonly property bool isItem: true
    readonly property var declared: ["fullyCompleted", "musicEnabled", "databaseName"]
    readonly property int changeCount: 2
    function change(target, step) {
        switch (step) {
        case 0: target.musicEnabled = true; break
        case 1: target.fullyCompleted = false; break
        }
    }
    function make(component) { return component.createObject(host) }
    property Component pristine: Component { Z.Settings {} }
    property Component first: Component {
        Z.Settings {
            fullyCompleted: true
            musicEnabled: false
            databaseName: "keptcase"
        }
    }
    property Component second: Component {
        Z.Settings {
            databaseName: "keptcase"
            musicEnabled: false
            fullyCompleted: true
        }
    }
    property Component live: Component {
        Z.Settings {
            fullyCompleted: true
            musicEnabled: false
            databaseName: "keptcase"

        }
    }
    Component { id: plainComponent; Item { width: 10; height: 10 } }
    QtObject { id: plainObject; objectName: "plainObject" }
    Item { id: host; objectName: "host"; width: 200; height: 200 }
    Item { id: elsewhere; objectName: "elsewhere"; x: 40; y: 40; width: 100; height: 100 }
}
