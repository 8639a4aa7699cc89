// A Particle tells of a maxParticles, emitterType or positionType it can't take once, when it is given, not again at each new emitter or start.
// A kept case of the type generator: RegisteredTypesProgram --run <this file> replays it.
import QtQuick 2.15
import Zanth 1.0 as Z
import Box2D 1.0 as B

Z.GameWindow {
    id: fuzzRoot
    width: 320; height: 240; displayFpsEnabled: false
    readonly property string typeName: "Zanth.Particle"
    readonly property bool isItem: true
    readonly property var declared: ["textureFileName", "positionType", "emitterType", "maxParticles"]
    readonly property int changeCount: 8
    function change(target, step) {
        switch (step) {
        case 0: target.maxParticles = 64; break
        case 1: target.fileName = "missing-effect.json"; break
        case 2: target.running = false; break
        case 3: target.running = true; break
        case 4: target.maxParticles = -1; break
        case 5: target.running = true; break
        case 6: target.running = false; break
        case 7: target.running = true; break
        }
    }
    function make(component) { return component.createObject(host) }
    property Component pristine: Component { Z.Particle {} }
    property Component first: Component {
        Z.Particle {
            textureFileName: "qrc:/qml/Zanth/gamenetwork/gnView/img/about-hover.png"
            positionType: 10
            emitterType: 5
            maxParticles: -1
        }
    }
    property Component second: Component {
        Z.Particle {
            textureFileName: "qrc:/qml/Zanth/gamenetwork/gnView/img/about-hover.png"
            positionType: 10
            emitterType: 5
            maxParticles: -1
        }
    }
    property Component live: Component {
        Z.Particle {
            textureFileName: "qrc:/qml/Zanth/gamenetwork/gnView/img/about-hover.png"
            positionType: 10
            emitterType: 5
            maxParticles: -1
        }
    }
    Component { id: plainComponent; Item { width: 10; height: 10 } }
    QtObject { id: plainObject; objectName: "plainObject" }
    Item { id: host; objectName: "host"; width: 200; height: 200 }
    Item { id: elsewhere; objectName: "elsewhere"; x: 40; y: 40; width: 100; height: 100 }
}
