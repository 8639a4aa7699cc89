// A NumberDelegate whose meta data gives a range of no finite numbers shows the slider's default range and says so in one line.
// A kept case of the type generator: RegisteredTypesProgram --run <this file> replays it.
import QtQuick 2.15
import Zanth 1.0 as Z
import Box2D 1.0 as B

Z.GameWindow {
    id: fuzzRoot
    width: 320; height: 240; displayFpsEnabled: false
    readonly property string typeName: "Zanth.NumberDelegate"
    readonly property bool isItem: true
    readonly property var declared: ["propMetaData"]
    readonly property int changeCount: 2
    function change(target, step) {
        switch (step) {
        case 0: target.propMetaData = ({min: "abc", max: 5}); break
        case 1: target.propMetaData = ({min: NaN, max: Infinity}); break
        }
    }
    function make(component) { return component.createObject(host) }
    property Component pristine: Component { Z.NumberDelegate {} }
    property Component first: Component {
        Z.NumberDelegate {
            propMetaData: ({min: NaN, max: Infinity, stepsize: -1})
        }
    }
    property Component second: Component {
        Z.NumberDelegate {
            propMetaData: ({min: NaN, max: Infinity, stepsize: -1})
        }
    }
    property Component live: Component {
        Z.NumberDelegate {
            propMetaData: ({min: NaN, max: Infinity, stepsize: -1})
        }
    }
    Component { id: plainComponent; Item { width: 10; height: 10 } }
    QtObject { id: plainObject; objectName: "plainObject" }
    Item { id: host; objectName: "host"; width: 200; height: 200 }
    Item { id: elsewhere; objectName: "elsewhere"; x: 40; y: 40; width: 100; height: 100 }
}
