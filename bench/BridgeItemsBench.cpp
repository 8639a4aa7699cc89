// 1,000 Rectangles and 1,000 Images whose x and y run on looping NumberAnimations, shown for a while by the
// engine (items mirrored into the scene graph) and by Qt Quick's own renderer (the same QML in a shown
// QQuickView), one after the other under the same X server. Prints frames per second and CPU time per frame
// of both (the process's threads, and the X server's share), their peak memory and their ratios, and a
// screenshot of each at the same game time (PeerComparison.h).
//
//   xvfb-run -a -s "-screen 0 1280x1024x24" build/release/bench/BridgeItemsBench [--seconds 10] [--warmup 2]

#include "BenchmarkScenes.h"
#include "PeerComparison.h"

namespace {

// Writes the QML, its 16 x 16 image and a publish-stage configuration into the folder.
void writeScene(const QString& folder)
{
    peers::writeSceneFile(folder, "main.qml", benchmarkscenes::kBridgeItemsQml);
    benchmarkscenes::writeItemImage(folder + "/qml");
    // A publish stage keeps the log quiet, as a shipped game's.
    peers::writeConfig(folder, "Zanth items benchmark");
}

} // namespace

int main(int argc, char** argv)
{
    return peers::compare(argc, argv, peers::Options(10, 2), peers::Side{}, writeScene);
}
