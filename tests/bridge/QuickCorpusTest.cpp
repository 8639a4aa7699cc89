// Ordinary Qt Quick scenes (a title screen, a HUD over a game, overlays, a score list, a scrolling
// panel, images in every fill mode, styled and rich text, a Canvas chart) drawn by the engine and by Qt
// Quick's own renderer, compared pixel by pixel at the same still moment. A scene whose pictures are too
// far apart writes both and their difference into the test's folder and names them.

#include <gtest/gtest.h>

#include "InProcessEngine.h"
#include "QuickComparison.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QQuickItem>
#include <QRadialGradient>

#include <algorithm>
#include <random>

using namespace quickcomparison;

namespace {

InProcessEngine* engine = nullptr;

// Pixels may differ by more than 24 of 255 in a channel in at most 1% of the picture, text included: its
// glyphs come from Qt's own layout and are drawn from the pictures Qt Quick draws them from (distance
// fields or the painter's), smoothed as its shaders smooth them, so only rounding in the blending of their
// edges differs (a few levels, well under 24) and text needs no tolerance of its own.
const Tolerance kPictureTolerance{24, 0.01};

// The corpus's scenes, compiled into the test, and one made here by a seeded generator ("generated").
const char* const kScenes[] = {"title",     "hud",       "overlays", "highscores", "highscores-filled-later",
                               "scrolling", "imagefill", "text",     "chart",      "rows-beyond-a-list",
                               "everyday",  "details",   "screens",  "generated", "stretched"};

QString sceneFolder()
{
    return engine->folder() + "/qml";
}

// The corpus's pictures, drawn here: a framed landscape with a sun, and a small tile of four colours.
void drawImages()
{
    QDir().mkpath(sceneFolder() + "/images");
    QImage landscape(96, 64, QImage::Format_ARGB32_Premultiplied);
    {
        QPainter painter(&landscape);
        QLinearGradient sky(0, 0, 0, 40);
        sky.setColorAt(0, QColor(40, 90, 200));
        sky.setColorAt(1, QColor(160, 200, 250));
        painter.fillRect(0, 0, 96, 40, sky);
        painter.fillRect(0, 40, 96, 24, QColor(60, 150, 60));
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setBrush(QColor(250, 210, 60));
        painter.setPen(Qt::NoPen);
        painter.drawEllipse(QPointF(70, 16), 9, 9);
        painter.setPen(QPen(QColor(120, 60, 20), 4));
        painter.setBrush(Qt::NoBrush);
        painter.drawRect(QRectF(2, 2, 92, 60));
    }
    landscape.save(sceneFolder() + "/images/landscape.png");
    QImage tile(16, 16, QImage::Format_ARGB32_Premultiplied);
    {
        QPainter painter(&tile);
        painter.fillRect(0, 0, 8, 8, QColor(220, 40, 40));
        painter.fillRect(8, 0, 8, 8, QColor(40, 200, 60));
        painter.fillRect(0, 8, 8, 8, QColor(50, 70, 220));
        painter.fillRect(8, 8, 8, 8, QColor(240, 240, 240, 128));
    }
    tile.save(sceneFolder() + "/images/tile.png");
    QImage ball(32, 32, QImage::Format_ARGB32_Premultiplied);
    ball.fill(Qt::transparent);
    {
        QPainter painter(&ball);
        painter.setRenderHint(QPainter::Antialiasing);
        QRadialGradient shine(QPointF(12, 12), 16);
        shine.setColorAt(0, QColor(255, 255, 255));
        shine.setColorAt(1, QColor(200, 40, 160));
        painter.setBrush(shine);
        painter.setPen(Qt::NoPen);
        painter.drawEllipse(QRectF(1, 1, 30, 30));
    }
    ball.save(sceneFolder() + "/images/ball.png");
}

// Rectangles and texts of every look the engine draws, chosen by a seeded generator: rounded, bordered,
// gradient-filled, see-through, turned and smoothed rectangles, and texts in three families, sizes, weights,
// styles, alignments and wrappings, colours with alpha.
QByteArray generatedScene()
{
    // ZANTH_QUICK_CORPUS_SEED draws another scene, to look further.
    const QByteArray seed = qgetenv("ZANTH_QUICK_CORPUS_SEED");
    std::mt19937 random(seed.isEmpty() ? 20240611u : seed.toUInt());
    const auto pick = [&random](int from, int to) {
        return std::uniform_int_distribution<int>(from, to)(random);
    };
    const auto colour = [&pick] {
        return QByteArray("\"") +
               QColor(pick(0, 255), pick(0, 255), pick(0, 255), pick(0, 3) ? 255 : pick(60, 200))
                   .name(QColor::HexArgb)
                   .toLatin1() +
               "\"";
    };
    QByteArray qml =
        "import QtQuick 2.15\n\nRectangle {\n    width: 480\n    height: 360\n    color: \"#4a5a6a\"\n";
    for (int i = 0; i < 24; ++i) {
        const int width = pick(12, 110);
        const int height = pick(12, 90);
        qml += "    Rectangle { x: " + QByteArray::number(pick(0, 440)) +
               "; y: " + QByteArray::number(pick(0, 320)) + "; width: " + QByteArray::number(width) +
               "; height: " + QByteArray::number(height);
        if (pick(0, 1))
            qml += "; radius: " + QByteArray::number(pick(0, std::min(width, height) / 2));
        if (pick(0, 2) == 0)
            qml += "; border.width: " + QByteArray::number(pick(1, 6)) + "; border.color: " + colour();
        if (pick(0, 3) == 0)
            qml += "; rotation: " + QByteArray::number(pick(-40, 40)) + "; antialiasing: true";
        qml += "; color: " + (pick(0, 4) ? colour() : QByteArray("\"transparent\""));
        if (pick(0, 2) == 0) {
            qml += "\n        gradient: Gradient {\n            orientation: " +
                   QByteArray(pick(0, 1) ? "Gradient.Vertical" : "Gradient.Horizontal");
            for (int stop = pick(2, 4); stop > 0; --stop)
                qml += "\n            GradientStop { position: " + QByteArray::number(pick(0, 100) / 100.0) +
                       "; color: " + colour() + " }";
            qml += " }";
        }
        qml += " }\n";
    }
    const char* const families[] = {"Liberation Sans", "Liberation Serif", "PT Sans"};
    const char* const styles[] = {"Text.Normal", "Text.Outline", "Text.Raised", "Text.Sunken"};
    const char* const alignments[] = {"Text.AlignLeft", "Text.AlignHCenter", "Text.AlignRight"};
    const char* const words[] = {"Score", "Level", "bonus", "Game over", "Ready?", "lives", "time", "quest"};
    for (int i = 0; i < 12; ++i) {
        QByteArray text;
        for (int word = pick(1, 6); word > 0; --word)
            text += QByteArray(words[pick(0, 7)]) + (word > 1 ? " " : "");
        qml += "    Text { x: " + QByteArray::number(pick(0, 380)) +
               "; y: " + QByteArray::number(pick(0, 330)) + "; width: " + QByteArray::number(pick(60, 200)) +
               "; wrapMode: Text.WordWrap; text: \"" + text + "\"; font.family: \"" + families[pick(0, 2)] +
               "\"; font.pixelSize: " + QByteArray::number(pick(9, 30)) +
               "; font.bold: " + (pick(0, 3) ? "false" : "true") +
               "; font.italic: " + (pick(0, 3) ? "false" : "true") + "; color: " + colour() +
               "; style: " + styles[pick(0, 3)] + "; styleColor: " + colour() +
               "; horizontalAlignment: " + alignments[pick(0, 2)] + " }\n";
    }
    return qml + "}\n";
}

QString sceneFile(const QString& name)
{
    return sceneFolder() + "/" + name + ".qml";
}

QByteArray sceneText(const QString& name)
{
    if (name == "generated")
        return generatedScene();
    QFile file(":/corpus/" + name + ".qml");
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Qt Quick's pictures of every scene, drawn once for the whole run.
class QtQuickPictures : public ::testing::Environment
{
public:
    static QHash<QString, QImage>& pictures()
    {
        static QHash<QString, QImage> drawn;
        return drawn;
    }
    static QString& log()
    {
        static QString text;
        return text;
    }

    void SetUp() override
    {
        drawImages();
        QStringList files;
        QDirIterator corpus(":/corpus");
        while (corpus.hasNext()) {
            const QString name = QFileInfo(corpus.next()).completeBaseName();
            writeTestFile(sceneFile(name), sceneText(name));
        }
        writeTestFile(sceneFile("generated"), generatedScene());
        for (const char* name : kScenes)
            files << sceneFile(name);
        pictures() = drawWithQtQuick(files, engine->folder() + "/qtquick", log());
    }
};

// Runs frames until two in a row show the same picture: images and canvases are in, nothing moves.
QImage stillPicture()
{
    QImage previous = engine->grabWindow();
    QImage current;
    const bool still = engine->stepFramesWithin(20, [&] {
        engine->stepFrames(1);
        current = engine->grabWindow();
        const bool same = current == previous;
        previous = current;
        return same;
    });
    return still ? current : QImage();
}

// Where the pictures of failed comparisons go: a folder of its own in the system's temporary folder,
// which outlives the test's (tests/run-test.sh removes that one).
QString differencesFolder()
{
    static const QString folder = [] {
        QTemporaryDir kept("/tmp/zanth-quick-corpus-XXXXXX");
        kept.setAutoRemove(false);
        return kept.path();
    }();
    return folder;
}

class QuickCorpus : public ::testing::TestWithParam<const char*>
{
};

} // namespace

TEST_P(QuickCorpus, theEngineDrawsTheSceneAsQtQuickDoes)
{
    const QString name = GetParam();
    const QImage quick = QtQuickPictures::pictures().value(name);
    ASSERT_FALSE(quick.isNull()) << "Qt Quick drew no picture of " << name.toStdString() << ": "
                                 << QtQuickPictures::log().toStdString();
    QQuickItem* root = engine->load(sceneText(name));
    ASSERT_NE(root, nullptr);
    const QImage drawn = stillPicture();
    ASSERT_FALSE(drawn.isNull()) << "the engine's picture of " << name.toStdString() << " never kept still";

    const QList<Area> areas;
    const Result result = compare(drawn, quick, kPictureTolerance, areas);
    QString why;
    const bool same = passes(result, kPictureTolerance, areas, why);
    // ZANTH_QUICK_CORPUS_PICTURES names a folder that gets every scene's pictures, to look at.
    const QString wanted = qEnvironmentVariable("ZANTH_QUICK_CORPUS_PICTURES");
    if (!wanted.isEmpty()) {
        keepPictures(wanted, name, drawn, quick, result.difference);
        writeTestFile(wanted + "/" + name + ".qml", sceneText(name));
    }
    if (!same) {
        const QString kept = keepPictures(differencesFolder(), name, drawn, quick, result.difference);
        writeTestFile(differencesFolder() + "/" + name + ".qml", sceneText(name));
        ADD_FAILURE() << name.toStdString() << ": " << why.toStdString()
                      << "pictures: " << kept.toStdString();
    }
}

INSTANTIATE_TEST_SUITE_P(Scenes, QuickCorpus, ::testing::ValuesIn(kScenes),
                         [](const ::testing::TestParamInfo<const char*>& info) {
                             // Test names take no hyphens.
                             std::string name = info.param;
                             std::replace(name.begin(), name.end(), '-', '_');
                             return name;
                         });

int main(int argc, char** argv)
{
    ::testing::AddGlobalTestEnvironment(new QtQuickPictures());
    return runTestsOnInProcessEngine(argc, argv, engine);
}
