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

using namespace quickcomparison;

namespace {

InProcessEngine* engine = nullptr;

// Pixels may differ by more than 24 of 255 in a channel in at most 1% of the picture.
const Tolerance kPictureTolerance{24, 0.01};

// The corpus's scenes, compiled into the test. "highscores-filled-later" fills its list after load, which
// the bridge does not mirror yet: it joins this list when it does.
const char* const kScenes[] = {"title",     "hud",       "overlays", "highscores",
                               "scrolling", "imagefill", "text",     "chart"};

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

QString sceneFile(const QString& name)
{
    return sceneFolder() + "/" + name + ".qml";
}

QByteArray sceneText(const QString& name)
{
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
    if (!wanted.isEmpty())
        keepPictures(wanted, name, drawn, quick, result.difference);
    if (!same) {
        const QString kept = keepPictures(differencesFolder(), name, drawn, quick, result.difference);
        ADD_FAILURE() << name.toStdString() << ": " << why.toStdString()
                      << "pictures: " << kept.toStdString();
    }
}

INSTANTIATE_TEST_SUITE_P(Scenes, QuickCorpus, ::testing::ValuesIn(kScenes),
                         [](const ::testing::TestParamInfo<const char*>& info) {
                             return std::string(info.param);
                         });

int main(int argc, char** argv)
{
    ::testing::AddGlobalTestEnvironment(new QtQuickPictures());
    return runTestsOnInProcessEngine(argc, argv, engine);
}
