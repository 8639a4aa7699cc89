// A typical game screen, 200 items of which 10 move and the rest stay still (a backdrop, 120 tiles, 9
// props, 20 panels with a swatch and a label each, 10 sprites on looping NumberAnimations), shown by the
// engine (items mirrored into the scene graph) and by Qt Quick's own renderer (the same QML in a shown
// QQuickView), one after the other under the same X server. Prints frames per second, CPU time per frame
// and peak memory of both and their ratios, and a screenshot of each at the same game time
// (PeerComparison.h).
//
//   xvfb-run -a -s "-screen 0 1280x1024x24" build/release/bench/TypicalScreenBench [--seconds 10] [--warmup
//   2]

#include "BenchmarkScenes.h"
#include "PeerComparison.h"

namespace {

void writeScene(const QString& folder)
{
    peers::writeSceneFile(folder, "main.qml", benchmarkscenes::kTypicalScreenQml);
    benchmarkscenes::writeTypicalScreenImages(folder + "/qml");
    peers::writeConfig(folder, "Zanth typical screen benchmark");
}

} // namespace

int main(int argc, char** argv)
{
    return peers::compare(argc, argv, peers::Options(10, 2), peers::Side{}, writeScene);
}
