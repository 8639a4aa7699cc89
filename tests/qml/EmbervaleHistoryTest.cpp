// Undo and redo in Embervale started as the user starts it: two effects of one type edited through the
// properties menu, taken back and forth with Ctrl+Z, Ctrl+Shift+Z, Ctrl+Y and the menu's header buttons,
// and judged by what the window shows.

#include <gtest/gtest.h>

#include "EmbervaleWindow.h"
#include "QtPrinters.h"
#include "VisibleWindowLock.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>

namespace {

const VisibleWindowLock g_windowLock;

// The built-in fire under a name of its own, flaming to the right of where it stands.
const QByteArray kEmber =
    R"({ "Ember" : { "angleVariance" : 0, "blendFuncDestination" : 1, "blendFuncSource" : 770, "duration" : 0,
"emitterType" : 0, "finishColor" : "#000000", "finishColorAlpha" : 0, "finishParticleSize" : 45,
"finishParticleSizeVariance" : 10, "gravity" : "0.0, 0.0", "maxParticles" : 42, "particleLifespan" : 0.9,
"particleLifespanVariance" : 0.2, "positionType" : 0, "speed" : 85, "speedVariance" : 2,
"startColor" : "#c2401f", "startColorAlpha" : 1, "startParticleSize" : 7, "startParticleSizeVariance" : 2,
"textureFileName" : "particleFire.png", "x" : 0, "y" : 0 } })";

// Where the two effects flame: the one opened at the start in the window's middle, the one dropped at
// (240, 500); left of the open properties menu's pull-up.
const QRect kMiddleFlame(470, 290, 60, 60);
const QRect kDroppedFlame(230, 470, 170, 60);
const QPoint kMiddle(480, 320), kDropped(240, 500);
// The open properties menu: its header's undo and redo buttons, its first page ("Appearance") with the
// blend sliders and the texture chooser's thumbnails (four to a row, the texture's own folder first).
const QPoint kUndoButton(672, 19), kRedoButton(864, 19);
const QRect kPage(576, 80, 384, 560);
const QPoint kThirdThumbnail(807, 487);
// The main menu's buttons.
const int kRespawn = 371, kRemoveFirst = 515;

// Both effects flame (or neither does), the other way round for less than a deadline's first look.
bool flames(Embervale& run, bool shown)
{
    return EngineProcess::waitFor(
        [&] {
            const QImage shot = run.screenshot();
            const int middle = countPixels(shot, kMiddleFlame, Embervale::fiery),
                      dropped = countPixels(shot, kDroppedFlame, Embervale::fiery);
            return shown ? middle > 20 && dropped > 20 : middle == 0 && dropped == 0;
        },
        10.0);
}

// The knobs of the editor's own sliders in the rectangle, top down: the middles of their runs of rows with
// a short orange stretch (a button's rim runs across the page).
std::vector<QPoint> valueKnobs(const QImage& image, const QRect& area)
{
    std::vector<QPoint> found;
    int top = -1, left = 0, right = 0;
    for (int y = area.top(); y <= area.bottom() + 1; ++y) {
        int from = -1, to = -1;
        for (int x = area.left(); y <= area.bottom() && x <= area.right(); ++x)
            if (Embervale::orange(image.pixelColor(x, y))) {
                from = from < 0 ? x : from;
                to = x;
            }
        const bool knob = from >= 0 && to - from <= 40;
        if (knob && top < 0) {
            top = y;
            left = from;
            right = to;
        } else if (!knob && top >= 0) {
            found.push_back({(left + right) / 2, (top + y - 1) / 2});
            top = -1;
        }
    }
    return found;
}

// The picture of the open page, once two looks agree (a slide or a redraw has come to rest).
QImage restingPage(Embervale& run)
{
    QImage last, now;
    EngineProcess::waitFor(
        [&] {
            last = now;
            now = run.screenshot().copy(kPage);
            return !last.isNull() && differingPixels(last, now) < 10;
        },
        10.0);
    return now;
}

// Both effects' value as they print it on a click (numbers as text, file names without their folder).
QStringList values(Embervale& run, const char* key)
{
    QStringList both;
    for (const QPoint& at : {kMiddle, kDropped}) {
        const QJsonValue value = effectJson(run, at).value(key);
        both << (value.isString() ? value.toString().section('/', -1) : QString::number(value.toDouble()));
    }
    return both;
}

class EmbervaleHistory : public ::testing::Test
{
protected:
    void SetUp() override { QDir(storageFolder()).removeRecursively(); }
    QTemporaryDir folder;
};

} // namespace

TEST_F(EmbervaleHistory, theKeysAndTheHeaderButtonsTakeEveryEffectOfTheTypeBackAndOnAsTheWindowShows)
{
    const QString ember = folder.filePath("Ember.json");
    QFile file(ember);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(kEmber);
    file.close();
    Embervale run({ember.toStdString()});
    ASSERT_TRUE(run.hasParticles()) << run.output();
    ASSERT_TRUE(run.waitForLine(" as Ember")) << run.output();
    // A second one where the file is dropped (the name is a type already: it asks first), and the start
    // effect away.
    ASSERT_TRUE(run.dropFile(ember, kDropped));
    ASSERT_TRUE(run.answer({}, {}, false)) << run.output();
    ASSERT_TRUE(EngineProcess::waitFor([&] { return run.countInOutput(" as Ember") == 2; }, 10.0));
    ASSERT_TRUE(run.openMainMenu());
    run.click(190, kRemoveFirst);
    ASSERT_TRUE(run.closeMainMenu());
    ASSERT_TRUE(flames(run, true)) << run.output();

    // The blend source's knob dragged from 770 to the left end (GL_ZERO) through four other factors: one
    // step, after which neither effect draws anything.
    ASSERT_TRUE(run.openPropertiesMenu());
    const QImage before = restingPage(run);
    const std::vector<QPoint> knobs = valueKnobs(before, QRect(0, 0, before.width(), 150));
    ASSERT_EQ(knobs.size(), 2u) << "the two blend sliders";
    const QPoint source = knobs[1] + kPage.topLeft();
    run.drag(source.x(), source.y(), kPage.left() + 12, source.y(), 10);
    EXPECT_TRUE(flames(run, false));
    EXPECT_EQ(values(run, "blendFuncSource"), (QStringList{"0", "0"}));
    // Built again ("Respawn Particles"), the emitters keep GL_ZERO: the effect beside the open main menu
    // does not flame up again.
    ASSERT_TRUE(run.openMainMenu());
    run.click(190, kRespawn);
    EXPECT_FALSE(EngineProcess::waitFor(
        [&] { return countPixels(run.screenshot(), kMiddleFlame, Embervale::fiery) > 0; }, 3.0));
    ASSERT_TRUE(run.closeMainMenu());

    run.focus();
    run.key("ctrl+z");
    EXPECT_TRUE(flames(run, true));
    EXPECT_EQ(values(run, "blendFuncSource"), (QStringList{"770", "770"}));
    EXPECT_LT(differingPixels(restingPage(run), before), 10) << "the widgets show the values undone";

    // On and back by each key and button.
    const std::pair<std::string, QPoint> turns[] = {{"ctrl+shift+z", {}}, {"ctrl+z", {}},
                                                    {"ctrl+y", {}},       {"", kUndoButton},
                                                    {"", kRedoButton},    {"", kUndoButton}};
    bool shown = true;
    for (const auto& [keys, button] : turns) {
        if (keys.empty()) {
            run.click(button.x(), button.y());
        } else {
            run.focus();
            run.key(keys);
        }
        shown = !shown;
        EXPECT_TRUE(flames(run, shown)) << (keys.empty() ? "a header button" : keys);
    }

    // A texture chosen among the thumbnails: the black disc adds nothing to the black stage.
    run.click(kThirdThumbnail.x(), kThirdThumbnail.y());
    EXPECT_TRUE(flames(run, false));
    run.focus();
    run.key("ctrl+z");
    EXPECT_TRUE(flames(run, true));
    EXPECT_EQ(values(run, "textureFileName"), (QStringList{"particleFire.png", "particleFire.png"}));

    // A move is taken back too: the dropped effect dragged down and right, then back where it was.
    const QRect moved = kDroppedFlame.translated(90, 80);
    run.drag(kDropped.x() + 10, kDropped.y(), kDropped.x() + 100, kDropped.y() + 80, 10);
    EXPECT_TRUE(EngineProcess::waitFor(
        [&] {
            const QImage shot = run.screenshot();
            return countPixels(shot, kDroppedFlame, Embervale::fiery) == 0 &&
                   countPixels(shot, moved, Embervale::fiery) > 20;
        },
        10.0));
    run.focus();
    run.key("ctrl+z");
    EXPECT_TRUE(EngineProcess::waitFor(
        [&] {
            const QImage shot = run.screenshot();
            return countPixels(shot, kDroppedFlame, Embervale::fiery) > 20 &&
                   countPixels(shot, moved, Embervale::fiery) == 0;
        },
        10.0));
}
