// What Embervale takes from outside, through its window: the user's own images as textures and as the
// stage's background, and effects made elsewhere opened from the menu, the command line or a file dropped
// on the window. Bad input each time: one message, nothing changed, nothing lost.

#include <gtest/gtest.h>

#include "EmbervaleWindow.h"
#include "Gzip.h"
#include "VisibleWindowLock.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPainter>
#include <QTemporaryDir>

#include <algorithm>
#include <functional>
#include <map>
#include <string>

namespace {

const VisibleWindowLock g_windowLock;

// Rows and places on the window: the open properties menu's "Import image..." on its first page
// (Appearance), the main menu's own on its Background page with the colour sliders' grooves, the main
// page's "Add", "Save as" and, scrolled to its end, "Open...", the effects page's first saved effect.
const QPoint kImportTexture(766, 282);
const QPoint kImportBackground(193, 553);
const int kColourGrooves[] = {238, 348, 458};
const int kAdd = 227;
const int kSaveAs = 299;
const int kOpen = 597;
const QPoint kFirstSavedEffect(190, 151);

QByteArray readAll(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

bool writeAll(const QString& path, const QByteArray& content)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(content) == content.size();
}

QByteArray png(const QImage& image)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

// A soft disc of the colour on transparent black, as particle textures are.
QImage disc(const QColor& colour, int side = 32)
{
    QImage image(side, side, QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(colour);
    painter.drawEllipse(2, 2, side - 4, side - 4);
    return image;
}

// A jet of blue particles shooting up, its texture embedded, as other tools write it.
QByteArray jetPropertyList(const QByteArray& texture)
{
    const std::map<std::string, std::string> values = {
        {"maxParticles", "<integer>200</integer>"},
        {"particleLifespan", "<real>1.5</real>"},
        {"emitterType", "<integer>0</integer>"},
        {"speed", "<real>100</real>"},
        {"angle", "<real>90</real>"},
        {"angleVariance", "<real>20</real>"},
        {"startParticleSize", "<real>24</real>"},
        {"finishParticleSize", "<real>8</real>"},
        {"startColorRed", "<real>0.1</real>"},
        {"startColorGreen", "<real>0.3</real>"},
        {"startColorBlue", "<real>1</real>"},
        {"startColorAlpha", "<real>1</real>"},
        {"finishColorBlue", "<real>1</real>"},
        {"finishColorAlpha", "<real>1</real>"},
        {"blendFuncSource", "<integer>770</integer>"},
        {"blendFuncDestination", "<integer>771</integer>"},
        {"duration", "<real>-1</real>"},
        {"textureFileName", "<string>jet.png</string>"},
        {"textureImageData", "<string>" + gzip(texture).toBase64().toStdString() + "</string>"}};
    std::string text = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\">\n<dict>\n";
    // Not in key order: other tools write them as they like.
    for (auto it = values.rbegin(); it != values.rend(); ++it)
        text += "<key>" + it->first + "</key>" + it->second + "\n";
    return QByteArray::fromStdString(text + "</dict>\n</plist>\n");
}

// Pixels of the stage (the window without the menus' pull-ups, the about logo and the frame rate) that
// pass the test.
int stagePixels(const QImage& image, const std::function<bool(const QColor&)>& test)
{
    int count = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            const bool chrome = ((x < 44 || x > 916) && y > 262 && y < 378) ||
                                (x > 430 && x < 530 && y < 100) || (x < 60 && y > 600);
            count += !chrome && test(image.pixelColor(x, y));
        }
    return count;
}

bool greenish(const QColor& c)
{
    return c.green() > 30 && c.green() > c.red() + 20 && c.green() > c.blue() + 20;
}

bool bluish(const QColor& c)
{
    return c.blue() > 120 && c.blue() > c.red() + 60;
}

// Answers a message box of the program with Return, and waits for its one log line.
::testing::AssertionResult toldOnce(Embervale& run, const std::string& line)
{
    if (!run.answer({}, {}, false))
        return ::testing::AssertionFailure() << "no message box";
    if (!run.waitForLine(line))
        return ::testing::AssertionFailure() << "no line " << line;
    if (run.countInOutput(line) != 1)
        return ::testing::AssertionFailure() << run.countInOutput(line) << " lines " << line;
    return ::testing::AssertionSuccess();
}

// Turns the open main menu to its Background page: "d" twice, until its "Import image..." shows.
bool showBackgroundPage(Embervale& run)
{
    run.focus();
    run.key("d");
    run.key("d");
    return EngineProcess::waitFor(
        [&] {
            return countPixels(run.screenshot(), QRect(20, kImportBackground.y() - 28, 340, 56),
                               Embervale::orange) > 200;
        },
        10.0);
}

class EmbervaleFiles : public ::testing::Test
{
protected:
    void SetUp() override { QDir(storageFolder()).removeRecursively(); }

    QString file(const QString& name) const { return folder.filePath(name); }

    QTemporaryDir folder;
};

} // namespace

TEST_F(EmbervaleFiles, anImportedImageIsTheTypesTextureAndStaysAfterSaveAsAndARestart)
{
    const QByteArray green = png(disc(QColor(0, 255, 0)));
    ASSERT_TRUE(writeAll(file("green.png"), green));
    ASSERT_TRUE(writeAll(file("notes.png"), "not an image"));
    ASSERT_TRUE(writeAll(file("wide.png"), png(QImage(40000, 2, QImage::Format_ARGB32))));
    {
        Embervale run;
        ASSERT_TRUE(run.hasParticles()) << run.output();
        ASSERT_TRUE(run.openMainMenu());
        run.click(190, kAdd);
        ASSERT_TRUE(run.closeMainMenu());
        ASSERT_TRUE(EngineProcess::waitFor(
            [&] { return stagePixels(run.screenshot(), Embervale::fiery) > 20; }, 10.0));
        ASSERT_TRUE(run.openPropertiesMenu());

        // A file that is no image, and an image past the largest texture: one message each, the flames stay.
        const std::pair<const char*, const char*> refused[] = {
            {"notes.png", "is not a PNG or JPEG image"}, {"wide.png", "larger than the largest texture"}};
        for (const auto& [name, why] : refused) {
            run.click(kImportTexture.x(), kImportTexture.y());
            ASSERT_TRUE(run.answer("Import image", file(name).toStdString())) << run.output();
            EXPECT_TRUE(toldOnce(run, std::string("notes.png") == name ? "was not imported: It is not a PNG"
                                                                       : "was not imported: It is 40000 x 2"))
                << run.output();
            EXPECT_NE(run.output().find(why), std::string::npos);
        }
        ASSERT_TRUE(run.closePropertiesMenu());
        EXPECT_GT(stagePixels(run.screenshot(), Embervale::fiery), 20);
        EXPECT_EQ(stagePixels(run.screenshot(), greenish), 0);

        // The green disc becomes the texture of both effects of the type: the fire turns green.
        ASSERT_TRUE(run.openPropertiesMenu());
        run.click(kImportTexture.x(), kImportTexture.y());
        ASSERT_TRUE(run.answer("Import image", file("green.png").toStdString())) << run.output();
        ASSERT_TRUE(run.closePropertiesMenu());
        EXPECT_TRUE(EngineProcess::waitFor(
            [&] {
                const QImage shot = run.screenshot();
                return stagePixels(shot, greenish) > 100 && stagePixels(shot, Embervale::fiery) == 0;
            },
            10.0))
            << run.output();

        // "Save as" copies it beside the saved effect.
        ASSERT_TRUE(run.openMainMenu());
        run.click(190, kSaveAs);
        ASSERT_TRUE(run.answer("Save as", "Greenery")) << run.output();
        ASSERT_TRUE(run.waitForLine("custom effect: Greenery")) << run.output();
        const QJsonObject saved = QJsonDocument::fromJson(readAll(storageFolder() + "Greenery.json"))
                                      .object()
                                      .value("Greenery")
                                      .toObject();
        EXPECT_EQ(saved.value("textureFileName").toString(), "green.png");
        EXPECT_EQ(readAll(storageFolder() + "green.png"), green);
    }
    QFile::remove(file("green.png"));

    // After a restart, with the imported file gone, the saved effect still draws green.
    Embervale again;
    ASSERT_TRUE(again.hasParticles()) << again.output();
    ASSERT_TRUE(again.openMainMenu());
    const QRect addLabel(20, kAdd - 15, 330, 30);
    const QImage addFireParticle = again.screenshot().copy(addLabel);
    again.focus();
    again.key("d");
    ASSERT_TRUE(again.waitForLine("custom effect: Greenery"));
    ASSERT_TRUE(EngineProcess::waitFor(
        [&] {
            return countPixels(again.screenshot(), QRect(10, kFirstSavedEffect.y() - 20, 344, 40),
                               Embervale::orange) > 20;
        },
        10.0));
    again.click(kFirstSavedEffect.x(), kFirstSavedEffect.y());
    again.key("a");
    // "Add FireParticle" has become "Add Greenery".
    ASSERT_TRUE(EngineProcess::waitFor(
        [&] {
            const QImage now = again.screenshot().copy(addLabel);
            return now != addFireParticle && countPixels(now, now.rect(), Embervale::orange) > 20;
        },
        10.0));
    again.click(190, kAdd);
    ASSERT_TRUE(again.closeMainMenu());
    EXPECT_TRUE(EngineProcess::waitFor([&] { return stagePixels(again.screenshot(), greenish) > 100; }, 10.0))
        << again.output();
}

TEST_F(EmbervaleFiles, aPropertyListWithItsTextureEmbeddedOpensWhereItIsDroppedOrFromTheMenu)
{
    const QByteArray jet = jetPropertyList(png(disc(Qt::white, 16)));
    ASSERT_TRUE(writeAll(file("Jet Stream.plist"), jet));
    ASSERT_TRUE(writeAll(file("Broken.plist"), jet.left(jet.size() / 2)));
    ASSERT_TRUE(writeAll(file("From Menu.plist"), jet));
    Embervale run;
    ASSERT_TRUE(run.hasParticles()) << run.output();
    const auto drop = [&](const QString& name, const QPoint& at) { return run.dropFile(file(name), at); };

    // A damaged file: one message, no saved effect, the stage as it was.
    ASSERT_TRUE(drop("Broken.plist", {700, 300}));
    EXPECT_TRUE(toldOnce(run, "Broken.plist was not opened: It is damaged")) << run.output();
    EXPECT_FALSE(QFile::exists(storageFolder() + "Broken.json"));
    // (The closed message box's pixels stay on the window until the next frame draws over them.)
    EXPECT_TRUE(EngineProcess::waitFor([&] { return stagePixels(run.screenshot(), bluish) == 0; }, 10.0));

    // The jet rises where it was dropped (left half of the window), is saved under its file's name with
    // its texture beside it, and is the type the properties menu edits.
    ASSERT_TRUE(drop("Jet Stream.plist", {240, 500}));
    ASSERT_TRUE(run.waitForLine(file("Jet Stream.plist").toStdString() + " as Jet Stream")) << run.output();
    EXPECT_TRUE(EngineProcess::waitFor(
        [&] {
            const QImage shot = run.screenshot();
            return stagePixels(shot.copy(0, 0, 480, 640), bluish) > 100 &&
                   stagePixels(shot.copy(0, 540, 960, 100), bluish) < 20;
        },
        10.0));
    const QJsonObject saved = QJsonDocument::fromJson(readAll(storageFolder() + "Jet Stream.json"))
                                  .object()
                                  .value("Jet Stream")
                                  .toObject();
    EXPECT_EQ(saved.value("maxParticles").toInt(), 200);
    EXPECT_EQ(saved.value("textureFileName").toString(), "jet.png");
    EXPECT_EQ(QImage(storageFolder() + "jet.png").size(), QSize(16, 16));

    // Dropped again, the name is already a type: it asks first, and the saved effect is replaced by the same.
    const QByteArray before = readAll(storageFolder() + "Jet Stream.json");
    ASSERT_TRUE(drop("Jet Stream.plist", {700, 500}));
    ASSERT_TRUE(run.answer("", "", false)) << run.output();
    EXPECT_TRUE(EngineProcess::waitFor([&] { return run.countInOutput("as Jet Stream") == 2; }, 10.0));
    EXPECT_EQ(readAll(storageFolder() + "Jet Stream.json"), before);

    // "Open..." at the end of the main page opens through the file dialog.
    ASSERT_TRUE(run.openMainMenu());
    run.drag(190, 600, 190, 100, 10, 400);
    ASSERT_TRUE(waitUntilStill(run, QRect(20, 100, 340, 490), 10.0));
    run.click(190, kOpen);
    ASSERT_TRUE(run.answer("Open", file("From Menu.plist").toStdString())) << run.output();
    EXPECT_TRUE(run.waitForLine("as From Menu")) << run.output();
    EXPECT_TRUE(QFile::exists(storageFolder() + "From Menu.json"));
}

TEST_F(EmbervaleFiles, theCommandLinesEffectFilesOpenAtTheStartAndOneThatIsMissingIsTold)
{
    ASSERT_TRUE(writeAll(file("Jet.plist"), jetPropertyList(png(disc(Qt::white, 16)))));
    Embervale run({file("Jet.plist").toStdString(), file("Missing.json").toStdString()});
    ASSERT_TRUE(run.ready()) << run.output();
    EXPECT_TRUE(run.waitForLine("as Jet")) << run.output();
    EXPECT_TRUE(toldOnce(run, "Missing.json was not opened: It can't be read.")) << run.output();
    EXPECT_TRUE(QFile::exists(storageFolder() + "Jet.json"));
    EXPECT_FALSE(QFile::exists(storageFolder() + "Missing.json"));
}

TEST_F(EmbervaleFiles, aLightBackgroundIsKeptAcrossARestartAndAnAdditiveEffectOnlyBrightensIt)
{
    QColor light;
    const auto background = [&](const QImage& shot) {
        // The stage's most common colour.
        std::map<QRgb, int> counts;
        for (int y = 0; y < shot.height(); y += 4)
            for (int x = 60; x < 900; x += 4)
                ++counts[shot.pixel(x, y)];
        return QColor(std::max_element(counts.begin(), counts.end(), [](auto& a, auto& b) {
                          return a.second < b.second;
                      })->first);
    };
    {
        Embervale run;
        ASSERT_TRUE(run.hasParticles()) << run.output();
        ASSERT_TRUE(run.openMainMenu());
        ASSERT_TRUE(showBackgroundPage(run));
        // About 200 of 255 each: light, with room above for the fire's red.
        for (int groove : kColourGrooves)
            run.click(295, groove);
        ASSERT_TRUE(run.closeMainMenu());
        // The same light colour on two screenshots in a row: the sliders' changes have all arrived.
        ASSERT_TRUE(EngineProcess::waitFor(
            [&] {
                const QColor now = background(run.screenshot());
                const bool settled = now == light && now.lightness() > 150;
                light = now;
                return settled;
            },
            10.0));
        // Additive blending never darkens the background, and the fire brightens its red.
        const auto darker = [&](const QColor& c) {
            return c.red() < light.red() - 2 || c.green() < light.green() - 2 || c.blue() < light.blue() - 2;
        };
        const auto redder = [&](const QColor& c) { return c.red() > light.red() + 2; };
        QImage shot;
        EXPECT_TRUE(EngineProcess::waitFor(
            [&] {
                shot = run.screenshot();
                return stagePixels(shot, redder) > 20;
            },
            10.0));
        EXPECT_EQ(stagePixels(shot, darker), 0);
    }
    Embervale again;
    ASSERT_TRUE(again.ready()) << again.output();
    EXPECT_TRUE(EngineProcess::waitFor([&] { return background(again.screenshot()) == light; }, 10.0));

    // An image over it, from the same import as textures.
    QImage halves(64, 64, QImage::Format_ARGB32);
    halves.fill(QColor(255, 0, 255));
    QPainter(&halves).fillRect(32, 0, 32, 64, QColor(0, 255, 255));
    ASSERT_TRUE(writeAll(file("halves.png"), png(halves)));
    ASSERT_TRUE(again.openMainMenu());
    ASSERT_TRUE(showBackgroundPage(again));
    again.click(kImportBackground.x(), kImportBackground.y());
    ASSERT_TRUE(again.answer("Import image", file("halves.png").toStdString())) << again.output();
    ASSERT_TRUE(again.closeMainMenu());
    EXPECT_TRUE(EngineProcess::waitFor(
        [&] {
            const QImage shot = again.screenshot();
            return shot.pixelColor(300, 560) == QColor(255, 0, 255) &&
                   shot.pixelColor(700, 560) == QColor(0, 255, 255);
        },
        10.0));
}
