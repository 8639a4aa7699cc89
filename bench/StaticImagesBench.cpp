// The frame cost of what does not change: 480 tiles and 20 props (500 Images on two textures) that never
// move, with one small Rectangle running across them, shown by the engine (items mirrored into the scene
// graph) and by Qt Quick's own renderer (the same QML in a shown QQuickView), one after the other under the
// same X server. Prints frames per second, CPU time per frame and peak memory of both and their ratios,
// and a screenshot of each at the same game time (PeerComparison.h).
//
//   xvfb-run -a -s "-screen 0 1280x1024x24" build/release/bench/StaticImagesBench [--seconds 10] [--warmup 2]

#include "BenchmarkScenes.h"
#include "PeerComparison.h"

namespace {

void writeScene(const QString& folder)
{
    peers::writeSceneFile(folder, "main.qml", benchmarkscenes::kStaticImagesQml);
    benchmarkscenes::writeTileImages(folder + "/qml");
    peers::writeConfig(folder, "Zanth static scene benchmark");
}

} // namespace

int main(int argc, char** argv)
{
    return peers::compare(argc, argv, peers::Options(10, 2), peers::Side{}, writeScene);
}
