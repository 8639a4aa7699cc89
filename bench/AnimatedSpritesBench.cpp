// 1,000 animated sprites on one sheet of 8 frames at 10 frames a second: the engine's SpriteSequence (one
// Sprite each, drawn by a sprite batch) against Qt Quick's AnimatedSprite with the same sheet and frame
// rate, one after the other under the same X server. Prints frames per second, CPU time per frame and
// peak memory of both and their ratios, and a screenshot of each at the same game time (PeerComparison.h).
// AnimatedSprite keeps time by the wall clock, not by QML's animation clock: for the screenshots both
// sides stop their sprites and show the frame of the game time instead.
//
//   xvfb-run -a -s "-screen 0 1280x1024x24" build/release/bench/AnimatedSpritesBench [--seconds 10] [--warmup
//   2]

#include "BenchmarkScenes.h"
#include "PeerComparison.h"

namespace {

void writeScenes(const QString& folder)
{
    peers::writeSceneFile(folder, "main.qml", benchmarkscenes::kAnimatedSpritesQml);
    peers::writeSceneFile(folder, "quick.qml", benchmarkscenes::kAnimatedSpritesQtQuickQml);
    benchmarkscenes::writeSpriteSheet(folder + "/qml");
    peers::writeConfig(folder, "Zanth sprites benchmark");
}

} // namespace

int main(int argc, char** argv)
{
    peers::Side side;
    side.qtQuickFile = "quick.qml";
    peers::Options options(10, 2);
    // Half a frame of the sheet in: frame 12, the fifth of the sheet.
    options.shotTime = 1.25;
    return peers::compare(argc, argv, options, side, writeScenes);
}
