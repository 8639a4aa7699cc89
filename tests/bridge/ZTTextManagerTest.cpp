// Text items drawn from Qt's own layout of them through shared glyph atlases, checked by node state, the
// log and the window's pixels.

#include <gtest/gtest.h>

#include "InProcessEngine.h"
#include "MessageLog.h"
#include "SamePicture.h"

#include "base_nodes/ZTNode.h"
#include "label_nodes/ZTGlyphAtlas.h"
#include "label_nodes/ZTTextLayoutNode.h"
#include "lineglyphs.h"
#include "scenegraphwrapper.h"
#include "support/ZTRenderer.h"

#include <QFile>
#include <QGlyphRun>
#include <QQmlContext>
#include <QQmlExpression>
#include <QQuickItem>
#include <QTextLayout>

#include <cmath>
#include <functional>

using namespace zanth2d;

namespace {

InProcessEngine* engine = nullptr;

ZTNode* nodeOf(QQuickItem* item)
{
    return engine->wrapper().getNodeFromObject(item);
}

ZTTextLayoutNode* textOf(QQuickItem* item)
{
    ZTNode* node = nodeOf(item);
    return node ? dynamic_cast<ZTTextLayoutNode*>(node->getChildByTag(0)) : nullptr;
}

// Pixels of the window that pass a test, inside and outside a rectangle (window points, origin top left).
struct Count
{
    int inside = 0;
    int outside = 0;
};

Count countPixels(const QRect& area, const std::function<bool(const QColor&)>& passes)
{
    const QImage window = engine->grabWindow();
    Count count;
    for (int y = 0; y < window.height(); ++y) {
        for (int x = 0; x < window.width(); ++x) {
            if (passes(window.pixelColor(x, y)))
                ++(area.contains(x, y) ? count.inside : count.outside);
        }
    }
    return count;
}

bool isRed(const QColor& c)
{
    return c.red() > 120 && c.green() < 60 && c.blue() < 60;
}

bool isLit(const QColor& c)
{
    return c.red() > 60 || c.green() > 60 || c.blue() > 60;
}

// The rectangle of the window that the lit pixels of the window fill, or an empty one.
QRect inkBounds(const QRect& within)
{
    const QImage window = engine->grabWindow();
    QRect bounds;
    for (int y = within.top(); y <= within.bottom(); ++y) {
        for (int x = within.left(); x <= within.right(); ++x) {
            if (isLit(window.pixelColor(x, y)))
                bounds |= QRect(x, y, 1, 1);
        }
    }
    return bounds;
}

QRect boxOf(QQuickItem* item)
{
    const QPointF topLeft = item->mapToScene(QPointF(0, 0));
    return QRect(int(topLeft.x()), int(topLeft.y()), int(std::ceil(item->width())),
                 int(std::ceil(item->height())));
}

QByteArray withText(const QByteArray& textProperties, const QByteArray& around = "")
{
    return "import QtQuick 2.15\nItem { width: 200; height: 120\n" + around +
           "\n  Text { objectName: \"text\"; " + textProperties + " } }\n";
}

} // namespace

TEST(TextLabels, textIsDrawnInItsColourInsideItsBox)
{
    QQuickItem* root =
        engine->loadShown(withText("x: 20; y: 10; text: \"HHHH\"; color: \"red\"; font.pixelSize: 20"));
    QQuickItem* text = findItem(root, "text");
    const Count red = countPixels(boxOf(text), isRed);
    EXPECT_GT(red.inside, 40);
    EXPECT_EQ(red.outside, 0);
    ASSERT_NE(textOf(text), nullptr);
    EXPECT_EQ(textOf(text)->glyphCount(), 4u);
}

TEST(TextLabels, aMovedAndTurnedTextIsTransformedOnce)
{
    QQuickItem* root =
        engine->loadShown(withText("x: 100; y: 20; rotation: 90; transformOrigin: Item.TopLeft\n"
                                   "    text: \"HHHH\"; color: \"red\"; font.pixelSize: 20"));
    QQuickItem* text = findItem(root, "text");
    engine->stepFrames(1);
    EXPECT_EQ(textOf(text)->getRotation(), 0.0f);
    EXPECT_EQ(textOf(text)->getPosition().x, 0.0f);
    EXPECT_EQ(nodeOf(text)->getRotation(), 90.0f);
    // Turned a quarter clockwise about its top-left corner, the text runs down the left of x = 100.
    const int width = int(std::ceil(text->width()));
    const int height = int(std::ceil(text->height()));
    const Count red = countPixels(QRect(100 - height, 20, height + 1, width + 1), isRed);
    EXPECT_GT(red.inside, 40);
    EXPECT_EQ(red.outside, 0);
}

TEST(TextLabels, aTextInAScaledSceneIsDrawnAtTheSceneScaleAndScaledBack)
{
    QQuickItem* root = engine->loadShown(withText("text: \"Hi\"; font.pixelSize: 10; height: 15.5",
                                                  "transform: Scale { xScale: 2; yScale: 2 }"));
    ZTTextLayoutNode* drawn = textOf(findItem(root, "text"));
    ASSERT_NE(drawn, nullptr);
    EXPECT_EQ(drawn->getScaleX(), 0.5f);
    ASSERT_EQ(drawn->atlases().size(), 1u);
    // Glyphs of twice the size, from that size's atlas.
    EXPECT_NE(drawn->atlases().front()->atlasName().find("|20.0000|"), std::string::npos)
        << drawn->atlases().front()->atlasName();
    EXPECT_EQ(nodeOf(findItem(root, "text"))->getScaleX(), 1.0f);
}

// A scale changed while the game runs draws texts and text inputs with the glyphs for the size they now
// show at, whichever side of the scale changed: as the scene loaded with that scale shows them.
TEST(TextLabels, textsWhoseAncestorIsStretchedAtRunTimeLookAsLoadedStretched)
{
    const struct
    {
        const char* from;
        const char* change;
        const char* to;
    } rows[] = {{"xScale: 1.5; yScale: 1.5", "s.yScale = 2", "xScale: 1.5; yScale: 2"},
                {"xScale: 1.5; yScale: 2", "s.yScale = 1.5", "xScale: 1.5; yScale: 1.5"},
                {"xScale: 1; yScale: 1", "s.xScale = 3", "xScale: 3; yScale: 1"},
                {"xScale: 2; yScale: 1", "s.xScale = 1; s.yScale = 3", "xScale: 1; yScale: 3"}};
    const auto scene = [](const char* scale) {
        return QByteArray("import QtQuick 2.15\nimport Zanth 1.0\nItem { width: 200; height: 150\n"
                          "  Item { transform: Scale { id: s; ") +
               scale +
               " }\n    Text { text: \"Ember\"; font.pixelSize: 10; color: \"white\" }\n"
               "    TextInputZanth { y: 12; width: 80; height: 20; text: \"Glow\"; color: \"white\"; "
               "font.pixelSize: 10 } } }\n";
    };
    for (const auto& row : rows) {
        engine->loadShown(scene(row.to));
        engine->stepFrames(2);
        const QImage loaded = engine->grabWindow();
        QQuickItem* root = engine->loadShown(scene(row.from));
        engine->stepFrames(2);
        QQmlExpression(qmlContext(root), root, row.change).evaluate();
        engine->stepFrames(2);
        EXPECT_TRUE(samePicture(loaded, engine->grabWindow())) << row.change;
    }
}

// Enlarged far past what a glyph needs, a text is drawn no larger than the largest glyph and scaled up by
// its node, so a huge scale costs the atlases no more than a large text does; it still shows, that large.
TEST(TextLabels, aHugelyScaledTextIsDrawnAtTheLargestGlyphSizeAndScaledUp)
{
    for (const double scale : {16.0, 40.0}) {
        SCOPED_TRACE(scale);
        QQuickItem* root =
            engine->loadShown(withText("x: 1; text: \"HH\"; color: \"red\"; font.pixelSize: 20",
                                       QByteArray("transform: Scale { xScale: ") + QByteArray::number(scale) +
                                           "; yScale: " + QByteArray::number(scale) + " }"));
        ZTTextLayoutNode* drawn = textOf(findItem(root, "text"));
        ASSERT_NE(drawn, nullptr);
        ASSERT_EQ(drawn->atlases().size(), 1u);
        EXPECT_NE(drawn->atlases().front()->atlasName().find("|256.0000|"), std::string::npos)
            << drawn->atlases().front()->atlasName();
        EXPECT_FLOAT_EQ(drawn->getScaleX(), float(20.0 / 256.0));
        EXPECT_LE(drawn->atlases().front()->height(), 1024);
        if (scale == 16.0) {
            // The stems of the first H, 16 times as wide as at its own size, run down the window.
            const QImage window = engine->grabWindow();
            int widest = 0;
            for (int x = 0, run = 0; x < window.width(); ++x) {
                run = isRed(window.pixelColor(x, window.height() - 5)) ? run + 1 : 0;
                widest = std::max(widest, run);
            }
            EXPECT_GT(widest, 20);
            EXPECT_GT(countPixels(QRect(0, 0, 200, 120), isRed).inside, 20 * 40);
        }
    }
}

TEST(TextLabels, aTextScaledToNothingGetsAFiniteScaleAndShowsWhenScaledBack)
{
    QQuickItem* root = engine->loadShown(withText("x: 20; y: 20; scale: 0; transformOrigin: Item.TopLeft\n"
                                                  "    text: \"HHHH\"; color: \"red\"; font.pixelSize: 20"));
    QQuickItem* text = findItem(root, "text");
    ZTTextLayoutNode* drawn = textOf(text);
    ASSERT_NE(drawn, nullptr);
    EXPECT_TRUE(std::isfinite(drawn->getScaleX()));
    text->setScale(1);
    engine->stepFrames(1);
    EXPECT_EQ(drawn->getScaleX(), 1.0f);
    EXPECT_GT(countPixels(QRect(20, 20, int(text->width()) + 1, int(text->height()) + 1), isRed).inside, 40);
}

TEST(TextLabels, aFontFileFamilyDrawsInTheFontTheFileHolds)
{
    // A face installed with the system's fonts, copied under a name of the game's own.
    const QString face = "/usr/share/fonts/truetype/liberation/LiberationSerif-Regular.ttf";
    ASSERT_TRUE(QFile::exists(face));
    QDir().mkpath(engine->folder() + "/fonts");
    QFile::remove(engine->folder() + "/fonts/Face.TTF");
    ASSERT_TRUE(QFile::copy(face, engine->folder() + "/fonts/Face.TTF"));
    QQuickItem* root = engine->loadShown(
        "import QtQuick 2.15\nItem { width: 200; height: 80\n"
        "  Text { objectName: \"file\"; text: \"Wavy\"; font.family: \"fonts/Face.TTF\"; font.pixelSize: 24; "
        "color: \"white\" }\n"
        "  Text { objectName: \"family\"; y: 40; text: \"Wavy\"; font.family: \"Liberation Serif\"; "
        "font.pixelSize: 24; color: \"white\" } }\n");
    EXPECT_EQ(findItem(root, "file")->property("font").value<QFont>().family(), QString("Liberation Serif"));
    const QImage window = engine->grabWindow();
    EXPECT_EQ(window.copy(0, 0, 200, 40), window.copy(0, 40, 200, 40));
    // Named so at run time, by a text already drawn.
    QQuickItem* family = findItem(root, "family");
    QFont named = family->property("font").value<QFont>();
    named.setFamily("fonts/Face.TTF");
    family->setProperty("font", named);
    engine->stepFrames(1);
    EXPECT_EQ(family->property("font").value<QFont>().family(), QString("Liberation Serif"));
}

TEST(TextLabels, alignmentsAndJustificationAreQtsOwn)
{
    engine->loadShown(
        "import QtQuick 2.15\nItem { width: 300; height: 160\n"
        "  Text { y: 0; width: 300; text: \"Left\"; color: \"white\"; font.pixelSize: 16 }\n"
        "  Text { y: 30; width: 300; text: \"Right\"; color: \"white\"; font.pixelSize: 16;\n"
        "         horizontalAlignment: Text.AlignRight }\n"
        "  Text { y: 60; width: 300; text: \"Middle\"; color: \"white\"; font.pixelSize: 16;\n"
        "         horizontalAlignment: Text.AlignHCenter }\n"
        "  Text { y: 90; width: 300; wrapMode: Text.WordWrap; horizontalAlignment: Text.AlignJustify;\n"
        "         text: \"Spread words across the whole line of the box and on to the next\";\n"
        "         color: \"white\"; font.pixelSize: 16 } }\n");
    const QRect left = inkBounds(QRect(0, 0, 300, 25));
    const QRect right = inkBounds(QRect(0, 30, 300, 25));
    const QRect middle = inkBounds(QRect(0, 60, 300, 25));
    const QRect justified = inkBounds(QRect(0, 90, 300, 20));
    EXPECT_LE(left.left(), 2);
    EXPECT_GE(right.right(), 296);
    EXPECT_NEAR(middle.center().x(), 150, 3);
    EXPECT_LE(justified.left(), 2);
    EXPECT_GE(justified.right(), 294);
}

TEST(TextLabels, linesReadFromTheLayoutHoldQtsGlyphRunsOrAreLeftToThem)
{
    struct Row
    {
        const char* text;
        Qt::Alignment alignment;
        qreal width;
        // Read from the layout, else left to Qt's glyph runs.
        bool read;
    };
    const Row rows[] = {
        {"12345.67", Qt::AlignLeft, 200, true},
        {"Spread words  across the line, wrapped ", Qt::AlignHCenter, 90, true},
        {"Spread words across the whole line of the box", Qt::AlignJustify, 150, true},
        // A glyph of a fallback font, and a ligature.
        {"snow \u2603 fine office", Qt::AlignRight, 300, true},
        {"tab\there", Qt::AlignLeft, 300, false},
        {"\u05e9\u05dc\u05d5\u05dd abc", Qt::AlignLeft, 300, false},
        {"soft\u00adhyphen", Qt::AlignLeft, 30, false},
    };
    QFont font("Liberation Sans");
    font.setPixelSize(15);
    for (const Row& row : rows) {
        QTextLayout layout(QString::fromUtf8(row.text), font);
        QTextOption option(row.alignment);
        option.setWrapMode(QTextOption::WordWrap);
        layout.setTextOption(option);
        layout.beginLayout();
        for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine())
            line.setLineWidth(row.width);
        layout.endLayout();
        bool anyLeft = false;
        for (int i = 0; i < layout.lineCount(); ++i) {
            LineGlyphs read;
            if (!read.read(layout, i)) {
                anyLeft = true;
                continue;
            }
            QList<QGlyphRun> runs = layout.lineAt(i).glyphRuns();
            runs.removeIf([](const QGlyphRun& run) { return run.glyphIndexes().isEmpty(); });
            ASSERT_EQ(read.runs.size(), std::size_t(runs.size())) << row.text << " line " << i;
            for (qsizetype r = 0; r < runs.size(); ++r) {
                const LineGlyphs::Run& run = read.runs[std::size_t(r)];
                EXPECT_TRUE(run.font == runs[r].rawFont()) << row.text << " run " << r;
                const QList<quint32> glyphs(read.glyphs.begin() + run.first,
                                            read.glyphs.begin() + run.first + run.count);
                const QList<QPointF> positions(read.positions.begin() + run.first,
                                               read.positions.begin() + run.first + run.count);
                EXPECT_EQ(glyphs, runs[r].glyphIndexes()) << row.text << " run " << r;
                EXPECT_EQ(positions, runs[r].positions()) << row.text << " run " << r;
            }
        }
        EXPECT_EQ(anyLeft, !row.read) << row.text;
    }
}

TEST(TextLabels, aChangedTextIsLaidOutOnceAFrameAndDrawsOnlyGlyphsNotSeenBefore)
{
    QQuickItem* root = engine->loadShown(
        withText("text: \"12\"; font.family: \"PT Sans\"; font.pixelSize: 17; color: \"white\""));
    QQuickItem* text = findItem(root, "text");
    ZTTextLayoutNode* drawn = textOf(text);
    text->setProperty("text", "21");
    engine->stepFrames(1);
    const unsigned long pictures = drawn->picturesDrawn();
    const unsigned long layouts = drawn->layoutsTaken();
    // Three changes in one frame: the frame draws the last once, from glyphs the atlas already holds.
    text->setProperty("text", "1");
    text->setProperty("color", QColor(Qt::yellow));
    text->setProperty("text", "12");
    engine->stepFrames(1);
    EXPECT_EQ(drawn->layoutsTaken(), layouts + 1);
    EXPECT_EQ(drawn->picturesDrawn(), pictures);
    EXPECT_EQ(drawn->glyphCount(), 2u);
    // Another family is another font, drawn anew.
    QFont font = text->property("font").value<QFont>();
    font.setFamily("Liberation Serif");
    text->setProperty("font", font);
    engine->stepFrames(1);
    EXPECT_GT(drawn->picturesDrawn(), pictures);
    ASSERT_EQ(drawn->atlases().size(), 1u);
    EXPECT_NE(drawn->atlases().front()->atlasName().find("Liberation Serif"), std::string::npos);
    // After a purge the text drawn anew shares the atlas the list holds now.
    ZTGlyphAtlas::purgeAtlases();
    text->setProperty("text", "21");
    engine->stepFrames(1);
    ASSERT_EQ(drawn->atlases().size(), 1u);
    EXPECT_EQ(drawn->atlases().front(), ZTGlyphAtlas::atlasNamed(drawn->atlases().front()->atlasName()));
}

TEST(TextLabels, colourAndOpacityChangesReachTheText)
{
    QQuickItem* root = engine->loadShown(withText("text: \"HHH\"; color: \"red\"; font.pixelSize: 20"));
    QQuickItem* text = findItem(root, "text");
    text->setProperty("color", QColor(Qt::blue));
    engine->stepFrames(1);
    EXPECT_EQ(countPixels(boxOf(text), isRed).inside, 0);
    EXPECT_GT(countPixels(boxOf(text), [](const QColor& c) { return c.blue() > 200 && c.red() < 40; }).inside,
              20);
    // Fades are read in the frame's pass.
    text->setOpacity(0.5);
    engine->stepFrames(1);
    EXPECT_EQ(textOf(text)->getOpacity(), 127);
    text->setOpacity(0);
    engine->stepFrames(1);
    EXPECT_FALSE(nodeOf(text)->getIsVisible());
}

// Each run's own alpha, and the item's opacity over it, fade its glyphs: runs of one red at two alphas are
// told apart, whichever comes first.
TEST(TextLabels, aColoursOwnAlphaFadesTheText)
{
    const struct
    {
        const char* properties;
        // The brightest red in the left and in the right half of the text.
        int left;
        int right;
    } rows[] = {
        {"text: \"HHHH\"; color: Qt.rgba(1, 0, 0, 0.5)", 128, 128},
        {"text: \"<font color='#ff0000'>HH</font><font color='#80ff0000'>HH</font>\"", 255, 128},
        {"text: \"<font color='#80ff0000'>HH</font><font color='#ff0000'>HH</font>\"; opacity: 0.5", 64, 128},
    };
    for (const auto& row : rows) {
        QQuickItem* root = engine->loadShown(
            withText(QByteArray(row.properties) +
                     "; font.pixelSize: 24; font.bold: true; font.family: \"Liberation Mono\""));
        const QRect box = boxOf(findItem(root, "text"));
        const QImage window = engine->grabWindow();
        int brightest[2] = {0, 0};
        for (int y = box.top(); y <= box.bottom(); ++y) {
            for (int x = box.left(); x <= box.right(); ++x) {
                int& half = brightest[x < box.center().x() ? 0 : 1];
                half = std::max(half, window.pixelColor(x, y).red());
            }
        }
        EXPECT_NEAR(brightest[0], row.left, 4) << row.properties;
        EXPECT_NEAR(brightest[1], row.right, 4) << row.properties;
    }
}

TEST(TextLabels, theChildrenOfATextHangFromItsNodeUnscaled)
{
    QQuickItem* root =
        engine->loadShown(withText("text: \"Hi\"; Rectangle { objectName: \"badge\"; x: 5; width: 4; "
                                   "height: 4 }",
                                   "transform: Scale { xScale: 2; yScale: 2 }"));
    QQuickItem* text = findItem(root, "text");
    ZTNode* badge = nodeOf(findItem(root, "badge"));
    ASSERT_NE(badge, nullptr);
    EXPECT_EQ(badge->getParent(), nodeOf(text));
    EXPECT_EQ(badge->getPosition().x, 5.0f);
}

TEST(TextLabels, aTurnedTextShowsItsGlyphsInsideItsTurnedBox)
{
    QQuickItem* root =
        engine->loadShown(withText("x: 60.5; y: 30.25; rotation: 30; transformOrigin: Item.TopLeft\n"
                                   "    text: \"HHHH\"; color: \"white\"; font.pixelSize: 20"));
    QQuickItem* text = findItem(root, "text");
    QPolygonF box;
    for (const QPointF& corner :
         {QPointF(-1, -1), QPointF(text->width() + 1, -1), QPointF(text->width() + 1, text->height() + 1),
          QPointF(-1, text->height() + 1)})
        box << text->mapToScene(corner);
    const QImage window = engine->grabWindow();
    int inside = 0;
    int outside = 0;
    // Each glyph in its own place along the turned line: the last one too.
    int lastQuarter = 0;
    for (int y = 0; y < window.height(); ++y) {
        for (int x = 0; x < window.width(); ++x) {
            if (!isLit(window.pixelColor(x, y)))
                continue;
            const QPointF at(x + 0.5, y + 0.5);
            ++(box.containsPoint(at, Qt::OddEvenFill) ? inside : outside);
            lastQuarter += text->mapFromScene(at).x() > text->width() * 0.75 ? 1 : 0;
        }
    }
    EXPECT_GT(inside, 80);
    EXPECT_EQ(outside, 0);
    EXPECT_GT(lastQuarter, 10);
}

TEST(TextLabels, stylesDrawTheirColourAroundBelowOrAboveTheGlyphs)
{
    QQuickItem* root = engine->loadShown(
        "import QtQuick 2.15\nItem { width: 300; height: 120\n"
        "  Text { objectName: \"plain\"; text: \"HH\"; color: \"white\"; font.pixelSize: 30 }\n"
        "  Text { objectName: \"outline\"; x: 60; text: \"HH\"; color: \"white\"; font.pixelSize: 30;\n"
        "         style: Text.Outline; styleColor: \"red\" }\n"
        "  Text { objectName: \"raised\"; x: 120; text: \"HH\"; color: \"white\"; font.pixelSize: 30;\n"
        "         style: Text.Raised; styleColor: \"red\" }\n"
        "  Text { objectName: \"sunken\"; x: 180; text: \"HH\"; color: \"white\"; font.pixelSize: 30;\n"
        "         style: Text.Sunken; styleColor: \"red\"; renderType: Text.NativeRendering } }\n");
    EXPECT_EQ(countPixels(boxOf(findItem(root, "plain")), isRed).inside, 0);
    EXPECT_GT(countPixels(boxOf(findItem(root, "outline")), isRed).inside, 30);
    // The style's copy a pixel down shows under the glyphs' bottom edge, a pixel up over their top edge.
    const QRect raised = inkBounds(boxOf(findItem(root, "raised")));
    const QRect sunken = inkBounds(boxOf(findItem(root, "sunken")));
    const QImage window = engine->grabWindow();
    const auto redRow = [&window](const QRect& ink, int y) {
        int red = 0;
        for (int x = ink.left(); x <= ink.right(); ++x)
            red += isRed(window.pixelColor(x, y));
        return red;
    };
    EXPECT_GT(redRow(raised, raised.bottom()), 4);
    EXPECT_EQ(redRow(raised, raised.top()), 0);
    EXPECT_GT(redRow(sunken, sunken.top()), 4);
    EXPECT_EQ(redRow(sunken, sunken.bottom()), 0);
    // Native glyphs lie on whole pixels, a texel each, and are read from the nearest texel; distance fields
    // need the texels between.
    ASSERT_FALSE(textOf(findItem(root, "sunken"))->atlases().empty());
    ASSERT_FALSE(textOf(findItem(root, "outline"))->atlases().empty());
    for (ZTGlyphAtlas* atlas : textOf(findItem(root, "sunken"))->atlases())
        EXPECT_TRUE(atlas->samplesNearest()) << atlas->atlasName();
    for (ZTGlyphAtlas* atlas : textOf(findItem(root, "outline"))->atlases())
        EXPECT_FALSE(atlas->samplesNearest()) << atlas->atlasName();
}

TEST(TextLabels, richAndStyledTextShowTheirFormatsNotTheirTags)
{
    QQuickItem* root = engine->loadShown(
        "import QtQuick 2.15\nItem { width: 300; height: 120\n"
        "  Text { objectName: \"rich\"; textFormat: Text.RichText; font.pixelSize: 20; color: \"white\";\n"
        "         text: \"<b>A</b><font color='#ff0000'>B</font>\" }\n"
        "  Text { objectName: \"styled\"; y: 40; font.pixelSize: 20; color: \"white\";\n"
        "         text: \"<i>C</i><font color='#ff0000'>D</font>\" }\n"
        // Glyphs of one font in two colours: one atlas, drawn in each glyph's own colour.
        "  Text { objectName: \"oneFont\"; y: 80; font.pixelSize: 20; color: \"white\";\n"
        "         text: \"<font color='#ff0000'>E</font>F\" } }\n");
    for (const char* name : {"rich", "styled", "oneFont"}) {
        QQuickItem* text = findItem(root, name);
        EXPECT_EQ(textOf(text)->glyphCount(), 2u) << name;
        EXPECT_GT(countPixels(boxOf(text), isRed).inside, 10) << name;
    }
}

TEST(TextLabels, wrappedAndElidedTextKeepQtsLines)
{
    QQuickItem* root = engine->loadShown(
        "import QtQuick 2.15\nItem { width: 300; height: 200\n"
        "  Text { objectName: \"wrapped\"; width: 80; wrapMode: Text.WordWrap; color: \"white\";\n"
        "         font.pixelSize: 14; text: \"one two three four five six\" }\n"
        "  Text { objectName: \"elided\"; y: 150; width: 80; elide: Text.ElideRight; color: \"white\";\n"
        "         font.pixelSize: 14; text: \"one two three four five six\" } }\n");
    QQuickItem* wrapped = findItem(root, "wrapped");
    ASSERT_GT(wrapped->property("lineCount").toInt(), 2);
    const QRect ink = inkBounds(boxOf(wrapped));
    EXPECT_GT(ink.height(), 2 * 14);
    EXPECT_LE(ink.right(), 80);
    QQuickItem* elided = findItem(root, "elided");
    EXPECT_TRUE(elided->property("truncated").toBool());
    EXPECT_LT(textOf(elided)->glyphCount(), 21u);
    // What is left of the line and its ellipsis is drawn.
    const QRect elidedInk = inkBounds(QRect(0, 150, 300, 30));
    EXPECT_GT(elidedInk.width(), 40);
    EXPECT_LE(elidedInk.right(), 80);
}

TEST(TextLabels, theTextsOfOneFontAreOneDrawCall)
{
    QByteArray qml = "import QtQuick 2.15\nItem { width: 300; height: 300\n";
    for (int i = 0; i < 30; ++i)
        qml += "  Text { x: " + QByteArray::number(i % 5 * 60) + "; y: " + QByteArray::number(i / 5 * 40) +
               "; text: \"Score " + QByteArray::number(i) + "\"; font.pixelSize: 14; color: \"white\" }\n";
    engine->loadShown(qml + "}\n");
    ZTRenderer* renderer = ZTRenderer::sharedRenderer();
    renderer->resetDrawCalls();
    engine->stepFrames(1);
    EXPECT_EQ(renderer->getDrawCalls(), 1u);
}

TEST(TextLabels, partsTheEngineCannotDrawAreLeftOutAndToldOnce)
{
    MessageLog log;
    const QByteArray richList = "text: \"<ul><li>one</li><li>two</li></ul>\"; textFormat: Text.RichText";
    QQuickItem* root = engine->loadShown("import QtQuick 2.15\nItem { width: 200; height: 120\n"
                                         "  Text { objectName: \"one\"; " +
                                         richList +
                                         " }\n"
                                         "  Text { y: 60; " +
                                         richList + " } }\n");
    const QStringList told = log.lines().filter("Zanth does not draw the markers of lists");
    EXPECT_EQ(told.size(), 1) << log.lines().join('\n').toStdString();
    // The words themselves are drawn.
    EXPECT_EQ(textOf(findItem(root, "one"))->glyphCount(), 6u);
}

// Lines taller or shorter than the font's are placed as Qt Quick places them: a bottom-aligned line of twice
// the height shows its glyphs where a line of the font's own height does, at the bottom of the box.
TEST(TextLabels, lineHeightsPlaceTheGlyphsAsQtQuickDoes)
{
    engine->loadShown("import QtQuick 2.15\nItem { width: 200; height: 120\n"
                      "  Text { x: 10; height: 100; verticalAlignment: Text.AlignBottom; text: \"H\"\n"
                      "    color: \"white\"; font.pixelSize: 20 }\n"
                      "  Text { x: 110; height: 100; verticalAlignment: Text.AlignBottom; text: \"H\"\n"
                      "    color: \"white\"; font.pixelSize: 20; lineHeight: 2 } }\n");
    const QRect own = inkBounds(QRect(0, 0, 100, 120));
    const QRect twice = inkBounds(QRect(100, 0, 100, 120));
    ASSERT_FALSE(own.isEmpty());
    EXPECT_EQ(twice.top(), own.top());
    EXPECT_EQ(twice.bottom(), own.bottom());
}

// A text changed and destroyed in the same frame is not drawn: the frame's texts are drawn after the
// objects released in it are gone.
TEST(TextLabels, aTextChangedAndDestroyedInOneFrameIsNotDrawn)
{
    QQuickItem* root = engine->loadShown(withText("text: \"ab\"; color: \"red\"; font.pixelSize: 18"));
    QQuickItem* text = findItem(root, "text");
    text->setProperty("text", "cd");
    text->deleteLater();
    engine->stepFrames(2);
    EXPECT_EQ(findItem(root, "text"), nullptr);
    EXPECT_EQ(countPixels(QRect(0, 0, 200, 120), isRed).inside, 0);
}

int main(int argc, char** argv)
{
    return runTestsOnInProcessEngine(argc, argv, engine);
}

// A text turning, or under a turning item, keeps the glyphs it has: drawing them anew each frame of the turn
// would make a glyph atlas for every size the turn passes through.
TEST(TextLabels, turningTextsKeepTheirGlyphs)
{
    engine->loadShown(
        "import QtQuick 2.15\nItem { width: 300; height: 160\n"
        "  Item { id: box; x: 100; y: 60\n"
        "    Text { text: \"Spin\"; color: \"white\"; font.pixelSize: 16 } }\n"
        "  NumberAnimation { target: box; property: \"rotation\"; from: 0; to: 360; duration: 2000;"
        " running: true; loops: -1 }\n"
        "  Text { x: 10; y: 10; text: \"Own\"; color: \"white\"; font.pixelSize: 14\n"
        "    NumberAnimation on rotation { from: 0; to: 360; duration: 3000; loops: -1 } } }\n");
    engine->stepFrames(2);
    const std::size_t atlases = ZTGlyphAtlas::atlasCount();
    engine->stepFrames(60);
    EXPECT_EQ(ZTGlyphAtlas::atlasCount(), atlases);
}

// A text changed while the game runs looks as one loaded so: no font, font engine or glyph place of the
// text before the change is kept, whether the line takes a second font for a glyph its own font lacks, the
// text is scaled, its family arrives with a font file after it was drawn, or a handler changes it again.
TEST(TextLabels, aTextChangedAtRunTimeLooksAsOneLoadedSo)
{
    const struct
    {
        const char* from;
        const char* change;
        const char* to;
    } rows[] = {
        {"", "t.font.family = \"PT Sans\"", "font.family: \"PT Sans\""},
        {"font.pixelSize: 14", "t.font.pixelSize = 23", "font.pixelSize: 23"},
        {"", "t.font.bold = true; t.font.italic = true", "font.bold: true; font.italic: true"},
        {"", "t.font.letterSpacing = 3; t.font.wordSpacing = 7",
         "font.letterSpacing: 3; font.wordSpacing: 7"},
        {"font.capitalization: Font.SmallCaps", "t.font.capitalization = Font.MixedCase",
         "font.capitalization: Font.MixedCase"},
        {"", "t.text = \"\\u2603\\u2603 x \\u05e9\\u05dc abc\"",
         "text: \"\\u2603\\u2603 x \\u05e9\\u05dc abc\""},
        {"parent: big", "t.font.family = \"PT Serif\"", "parent: big; font.family: \"PT Serif\""},
        {"font.family: \"DejaVu Serif\"",
         "fl.source = \"file:///usr/share/fonts/truetype/dejavu/DejaVuSerif.ttf\"; t.text = \"Fresh "
         "\\u2603\"",
         "font.family: \"DejaVu Serif\"; text: \"Fresh \\u2603\""},
        {"onTextChanged: if (t.text === \"a\") t.font.pixelSize = 21", "t.text = \"a\"",
         "text: \"a\"; font.pixelSize: 21"},
    };
    // The text's own text unless the row sets it; a second text of the same font stays as it was.
    const auto scene = [](const char* props) {
        const QByteArray text = QByteArray(props).contains("text:") ? "" : "text: \"Snow \\u2603 fine\"; ";
        return "import QtQuick 2.15\nItem { width: 240; height: 140\n  FontLoader { id: fl }\n"
               "  Item { id: big; x: 20; y: 60; transform: Scale { xScale: 1.7; yScale: 1.7 } }\n"
               "  Text { y: 120; text: \"Snow \\u2603 fine\"; color: \"yellow\" }\n"
               "  Text { id: t; x: 4; y: 4; color: \"white\"; " +
               text + props + " } }\n";
    };
    for (const auto& row : rows) {
        engine->loadShown(scene(row.to));
        engine->stepFrames(2);
        const QImage loaded = engine->grabWindow();
        QQuickItem* root = engine->loadShown(scene(row.from));
        ASSERT_NE(root, nullptr) << row.from;
        engine->stepFrames(2);
        QQmlExpression(qmlContext(root), root, row.change).evaluate();
        engine->stepFrames(2);
        EXPECT_TRUE(samePicture(loaded, engine->grabWindow())) << row.change;
    }
}
