// A list element of a thousand fields is made and destroyed in time: dropping each follower of an item's opacity is no search of all.
// A kept case of the type generator: RegisteredTypesProgram --run <this file> replays it.
import QtQuick 2.15
import Zanth 1.0 as Z
import Box2D 1.0 as B

Z.GameWindow {
    id: fuzzRoot
    width: 320; height: 240; displayFpsEnabled: false
    readonly property string typeName: "Z.ArrayElementDelegate"
    readonly property bool isItem: true
    readonly property var declared: ["modelData"]
    readonly property int changeCount: 0
    function change(target, step) {
        switch (step) {

        }
    }
    function make(component) { return component.createObject(host) }
    property Component pristine: Component { Z.ArrayElementDelegate {} }
    property Component first: Component {
        Z.ArrayElementDelegate {
            modelData: (new Array(1000).fill(1))
        }
    }
    property Component second: Component {
        Z.ArrayElementDelegate {
            modelData: (new Array(1000).fill(1))
        }
    }
    property Component live: Component {
        Z.ArrayElementDelegate {
            modelData: (new Array(1000).fill(1))

        }
    }
    Component { id: plainComponent; Item { width: 10; height: 10 } }
    QtObject { id: plainObject; objectName: "plainObject" }
    Item { id: host; objectName: "host"; width: 200; height: 200 }
    Item { id: elsewhere; objectName: "elsewhere"; x: 40; y: 40; width: 100; height: 100 }
}
