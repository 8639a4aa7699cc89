// 10,000 live particles from QML: the engine's Particle item against Qt Quick's own particle system (an
// Emitter and an ImageParticle), with the same 32 x 32 texture, size 24 +- 8 px, rate 4,000 per second
// and lifespan 2.5 s, emitted upwards at 350 +- 100 px/s under a gravity of 200 px/s^2, one after the other
// under the same X server. Prints frames per second and CPU time per frame of both (the process's threads,
// and the X server's share), their peak memory and their ratios (PeerComparison.h).
//
//   xvfb-run -a -s "-screen 0 1280x1024x24" build/release/bench/ParticleQmlBench [--seconds 10] [--warmup 3]

#include "BenchmarkScenes.h"
#include "PeerComparison.h"
#include "items/particleitem.h"
#include "qmlapplicationviewer.h"
#include "zanthapplication.h"

#include "ZTDirector.h"
#include "base_nodes/ZTNode.h"
#include "cocoa/ZTArray.h"
#include "particle_nodes/ZTParticleSystem.h"

#include <QQuickItem>

namespace {

// Writes both scenes, their texture and a publish-stage configuration.
void writeScenes(const QString& folder)
{
    peers::writeSceneFile(folder, "main.qml", benchmarkscenes::kParticleQml);
    peers::writeSceneFile(folder, "quick.qml", benchmarkscenes::kParticleQtQuickQml);
    benchmarkscenes::writeParticleImage(folder + "/qml");
    peers::writeConfig(folder, "Zanth particles benchmark");
}

// The live particles of the one emitter, to show that the pool is full (-1 without an emitter).
int liveParticles(ZanthApplication& application)
{
    QQuickItem* root = application.declarativeView()->rootObject();
    auto* item = root ? root->findChild<ParticleItem*>() : nullptr;
    zanth2d::ZTNode* node = item ? item->getZTNode() : nullptr;
    if (!node || node->getChildrenCount() == 0)
        return -1;
    auto* particles = dynamic_cast<zanth2d::ZTParticleSystem*>(node->getChildren()->lastObject());
    return particles ? int(particles->getParticleCount()) : -1;
}

} // namespace

int main(int argc, char** argv)
{
    peers::Side side;
    side.qtQuickFile = "quick.qml";
    side.engineLive = liveParticles;
    // Neither side's particles follow QML's clock (both draw random streams): no screenshots.
    peers::Options options(10, 3);
    options.shots = false;
    return peers::compare(argc, argv, options, side, writeScenes);
}
