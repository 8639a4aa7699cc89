// An ItemEditor given an undoStack that is no UndoStack records nothing, shows no undo buttons and says so in one line.
// A kept case of the type generator: RegisteredTypesProgram --run <this file> replays it.
import QtQuick 2.15
import Zanth 1.0 as Z
import Box2D 1.0 as B

Z.GameWindow {
    id: fuzzRoot
    width: 320; height: 240; displayFpsEnabled: false
    readonly property string typeName: "Zanth.ItemEditor"
    readonly property bool isItem: true
    readonly property var declared: []
    readonly property int changeCount: 3
    function change(target, step) {
        switch (step) {
        case 0: target.undoStack = 1; break
        case 1: target.width = 40; break
        case 2: target.undoStack = ({a: 1}); break
        }
    }
    function make(component) { return component.createObject(host) }
    property Component pristine: Component { Z.ItemEditor {} }
    property Component first: Component {
        Z.ItemEditor {
        }
    }
    property Component second: Component {
        Z.ItemEditor {
        }
    }
    property Component live: Component {
        Z.ItemEditor {
        }
    }
    Component { id: plainComponent; Item { width: 10; height: 10 } }
    QtObject { id: plainObject; objectName: "plainObject" }
    Item { id: host; objectName: "host"; width: 200; height: 200 }
    Item { id: elsewhere; objectName: "elsewhere"; x: 40; y: 40; width: 100; height: 100 }
}
