// Effects made elsewhere become effect files of the user's own: property lists read as the engine's reader
// reads them (keys in any order, any element, the texture beside or embedded), effect files with their
// texture; and every damaged file a seeded generator makes is refused with one sentence, nothing written.

#include <gtest/gtest.h>

#include "GLTestContext.h"
#include "GuiApplication.h"
#include "Gzip.h"
#include "QtPrinters.h"
#include "SeedRuns.h"
#include "items/particleeffectimport.h"

#include "ZTConfiguration.h"

#include <QBuffer>
#include <QByteArray>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QImageReader>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPainter>
#include <QTemporaryDir>
#include <QUrl>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <functional>
#include <map>
#include <random>
#include <thread>
#include <utility>
#include <vector>

namespace {

QByteArray imageFile(const QImage& image, const char* format)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, format);
    return bytes;
}

// A small texture: a white disc on transparent black.
QByteArray discPng(int side = 16)
{
    QImage image(side, side, QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setBrush(Qt::white);
    painter.setPen(Qt::NoPen);
    painter.drawEllipse(0, 0, side, side);
    painter.end();
    return imageFile(image, "PNG");
}

using Entries = std::vector<std::pair<QString, QString>>;

// A radius-mode effect as another tool writes it: each value an element of its own choice.
Entries radiusEffect(const QByteArray& texture)
{
    return {{"maxParticles", "<integer>120</integer>"},
            {"angle", "<real>90</real>"},
            {"angleVariance", "<string> 10 </string>"},
            {"duration", "<real>-1</real>"},
            {"blendFuncSource", "<integer>770</integer>"},
            {"blendFuncDestination", "<integer>1</integer>"},
            {"startColorRed", "<real>1</real>"},
            {"startColorGreen", "<real>0.5</real>"},
            {"startColorBlue", "<real>0</real>"},
            {"startColorAlpha", "<real>0.75</real>"},
            {"finishColorAlpha", "<false/>"},
            {"startParticleSize", "<real>32</real>"},
            {"finishParticleSize", "<real>-1</real>"},
            {"emitterType", "<true/>"},
            {"maxRadius", "<real>100</real>"},
            {"maxRadiusVariance", "<real>5</real>"},
            {"minRadius", "<real>10</real>"},
            {"rotatePerSecond", "<real>45</real>"},
            {"speed", "<string>not read in radius mode</string>"},
            {"particleLifespan", "<real>2</real>"},
            {"textureFileName", "<string>spark.png</string>"},
            {"textureImageData", "<string>" + QString::fromLatin1(gzip(texture).toBase64()) + "</string>"}};
}

QByteArray propertyList(const Entries& entries)
{
    QByteArray text = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\">\n<dict>\n";
    for (const auto& [key, element] : entries)
        text += "<key>" + key.toUtf8() + "</key>" + element.toUtf8() + "\n";
    return text + "</dict>\n</plist>\n";
}

void writeFile(const QString& path, const QByteArray& content)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(content);
}

QByteArray readFile(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

class ParticleEffectImportTest : public ::testing::Test
{
protected:
    QUrl fileUrl(const QString& name) const { return QUrl::fromLocalFile(folder.filePath(name)); }
    QUrl builtIns() const { return QUrl::fromLocalFile(builtInFolder.path() + "/"); }

    // The effect written for the file at target, or an empty object.
    QJsonObject imported(const QString& name, const QString& target)
    {
        EXPECT_EQ(importer.effectProblem(fileUrl(name), builtIns()), QString());
        EXPECT_TRUE(importer.importEffect(fileUrl(name), builtIns(), target));
        const QJsonObject effects = QJsonDocument::fromJson(readFile(target)).object();
        EXPECT_EQ(effects.keys(), QStringList{QFileInfo(target).completeBaseName()});
        return effects.value(QFileInfo(target).completeBaseName()).toObject();
    }

    GLTestContext gl;
    QTemporaryDir folder;
    QTemporaryDir builtInFolder;
    QTemporaryDir storage;
    ParticleEffectImport importer;
};

TEST_F(ParticleEffectImportTest, aPropertyListFromAnotherToolBecomesAnEffectFileWithItsTextureBesideIt)
{
    const QByteArray texture = discPng();
    Entries entries = radiusEffect(texture);
    std::mt19937 random(48);
    // Read in any key order, as the reader reads a dictionary.
    for (int order = 0; order < 4; ++order) {
        std::shuffle(entries.begin(), entries.end(), random);
        writeFile(folder.filePath("Spark Ring.plist"), propertyList(entries));
        const QString target = storage.filePath("Spark Ring.json");
        const QJsonObject effect = imported("Spark Ring.plist", target);
        EXPECT_EQ(effect.value("maxParticles").toInt(), 120);
        EXPECT_EQ(effect.value("emitterType").toInt(), 1);
        // The larger radius name is the radius at birth, the item's minRadius.
        EXPECT_EQ(effect.value("minRadius").toDouble(), 100);
        EXPECT_EQ(effect.value("minRadiusVariance").toDouble(), 5);
        EXPECT_EQ(effect.value("maxRadius").toDouble(), 10);
        EXPECT_EQ(effect.value("maxRadiusVariance").toDouble(), 0);
        EXPECT_EQ(effect.value("speed").toDouble(), 0) << "a gravity value the reader does not read";
        EXPECT_EQ(effect.value("rotatePerSecond").toDouble(), 45);
        EXPECT_EQ(effect.value("angleVariance").toDouble(), 10);
        // Emitting up (90) is the item turned by 270.
        EXPECT_EQ(effect.value("rotation").toDouble(), 270);
        EXPECT_EQ(effect.value("duration").toDouble(), 0) << "endless";
        EXPECT_EQ(effect.value("finishParticleSize").toDouble(), -1);
        EXPECT_EQ(effect.value("startColor").toString(), "#ff8000");
        EXPECT_EQ(effect.value("startColorAlpha").toDouble(), 0.75);
        EXPECT_EQ(effect.value("finishColorAlpha").toDouble(), 0);
        EXPECT_EQ(effect.value("blendFuncSource").toInt(), 770);
        EXPECT_EQ(effect.value("blendFuncDestination").toInt(), 1);
        EXPECT_EQ(effect.value("x").toDouble(), 0);
        EXPECT_EQ(effect.value("textureFileName").toString(), "spark.png");
        EXPECT_EQ(readFile(storage.filePath("spark.png")), texture) << "the embedded image, as it was";
    }

    // A texture beside the list wins over the embedded one, and is copied as it is, JPEG too.
    const QByteArray photo = imageFile(QImage(8, 8, QImage::Format_RGB32), "JPEG");
    writeFile(folder.filePath("spark.jpg"), photo);
    entries = radiusEffect(texture);
    entries[20].second = "<string>spark.jpg</string>";
    writeFile(folder.filePath("Beside.plist"), propertyList(entries));
    EXPECT_EQ(imported("Beside.plist", storage.filePath("Beside.json")).value("textureFileName").toString(),
              "spark.jpg");
    EXPECT_EQ(readFile(storage.filePath("spark.jpg")), photo);
}

TEST_F(ParticleEffectImportTest, anEffectFileTakesItsTextureFromBesideItElseFromTheBuiltInImages)
{
    const QByteArray texture = discPng(8);
    writeFile(builtInFolder.filePath("point.png"), texture);
    const QByteArray file =
        R"({ "Warm" : { "gravity" : "0.0, -20", "maxParticles" : 30, "particleLifespan" : 1,
        "startColor" : "#ff1300", "startColorAlpha" : 0.5, "textureFileName" : "point.png", "visible" : true,
        "notAnEffectKey" : [1, 2] }, "Zed" : { "speed" : "ignored: not the first entry" } })";
    writeFile(folder.filePath("Warm.json"), file);
    QJsonObject effect = imported("Warm.json", storage.filePath("Warm.json"));
    EXPECT_EQ(effect.value("gravity").toString(), "0.0, -20.0");
    EXPECT_EQ(effect.value("startColorAlpha").toDouble(), 0.5);
    EXPECT_FALSE(effect.contains("notAnEffectKey"));
    EXPECT_EQ(readFile(storage.filePath("point.png")), texture);

    // Beside the file it wins; an image of the same name already in the storage folder is kept.
    const QByteArray own = discPng(32);
    writeFile(folder.filePath("point.png"), own);
    effect = imported("Warm.json", storage.filePath("Warm again.json"));
    EXPECT_EQ(effect.value("textureFileName").toString(), "point-2.png");
    EXPECT_EQ(readFile(storage.filePath("point-2.png")), own);
    EXPECT_EQ(readFile(storage.filePath("point.png")), texture);
}

// Every file under the folder with its content (a link as where it leads, a folder as empty).
std::map<QString, QByteArray> filesUnder(const QString& folder)
{
    std::map<QString, QByteArray> files;
    QDirIterator it(folder, QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QFileInfo info(it.next());
        files[info.filePath()] = info.isSymLink() ? info.symLinkTarget().toUtf8() : readFile(info.filePath());
    }
    return files;
}

// A save that fails (the texture's copy or the effect file refused, as a full disk or a name too long for
// the file system would refuse them) reports it and leaves the folder as it was: the earlier effect file
// stays, no effect file names a missing image, and no image it copied remains.
TEST_F(ParticleEffectImportTest, aSaveThatFailsLeavesTheFolderAsItWas)
{
    writeFile(folder.filePath("Spark Ring.plist"), propertyList(radiusEffect(discPng())));
    const struct
    {
        const char* what;
        QString target;
        std::function<void(const QDir&)> block;
    } cases[] = {
        {"the texture's name leads into a folder that is not there", "Spark Ring.json",
         [](const QDir& at) {
             writeFile(at.filePath("Spark Ring.json"), "the user's saved effect");
             ASSERT_TRUE(QFile::link(at.filePath("gone/spark.png"), at.filePath("spark.png")));
         }},
        {"the effect's name is too long for the file system", QString(252, 'n') + ".json", [](const QDir&) {}},
        {"the effect's name is a folder's", "Spark Ring.json",
         [](const QDir& at) {
             ASSERT_TRUE(at.mkpath("Spark Ring.json"));
             writeFile(at.filePath("Spark Ring.json/inside.txt"), "the user's own");
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        QDir at(storage.path());
        ASSERT_TRUE(at.mkpath(c.what) && at.cd(c.what));
        c.block(at);
        const std::map<QString, QByteArray> before = filesUnder(at.path());
        EXPECT_FALSE(importer.importEffect(fileUrl("Spark Ring.plist"), builtIns(), at.filePath(c.target)));
        EXPECT_EQ(filesUnder(at.path()), before);
    }
}

// One damaged variant of the good files per draw: truncated, a value of the wrong type, bad base64, bad
// gzip, sizes past every limit, a texture that is no image or is nowhere.
struct Damaged
{
    QString what;
    QString name;
    QByteArray content;
};

Damaged damagedFile(std::mt19937& random, const QByteArray& texture)
{
    const auto pick = [&](int count) { return int(random() % unsigned(count)); };
    const Entries good = radiusEffect(texture);
    const QByteArray goodList = propertyList(good);
    const QByteArray goodJson =
        R"({ "E" : { "maxParticles" : 10, "speed" : 5, "startColor" : "#ffffff",)"
        R"( "gravity" : "1, 2", "visible" : true, "textureFileName" : "point.png" } })";
    Entries entries = good;
    const auto set = [&](const QString& key, const QString& element) {
        for (auto& entry : entries)
            if (entry.first == key)
                entry.second = element;
    };
    // Keys the reader reads in radius mode.
    const QStringList readKeys = {
        "maxParticles",    "angle",           "duration",          "startColorRed",
        "startColorAlpha", "maxRadius",       "rotatePerSecond",   "particleLifespan",
        "emitterType",     "blendFuncSource", "finishParticleSize"};
    const QStringList wrongElements = {"<array><string>1</string></array>", "<dict/>",
                                       "<string>many</string>", "<real>1e999999</real>"};
    switch (pick(9)) {
    case 0: {
        // Cut before the end of the dictionary.
        const int end = goodList.indexOf("</dict>");
        return {"truncated list", "t.plist", goodList.left(1 + pick(end - 1))};
    }
    case 1:
        return {"truncated JSON", "t.json", goodJson.left(1 + pick(int(goodJson.size()) - 2))};
    case 2: {
        const QString key = readKeys[pick(int(readKeys.size()))];
        const QString element = wrongElements[pick(int(wrongElements.size()))];
        set(key, element);
        return {key + " as " + element, "w.plist", propertyList(entries)};
    }
    case 3: {
        const char* values[] = {R"("fast")", "[1]", "{}", "true", "null"};
        QByteArray json = goodJson;
        json.replace("\"speed\" : 5", QByteArray("\"speed\" : ") + values[pick(5)]);
        json.replace("\"#ffffff\"", pick(2) ? "\"#fffff\"" : "7");
        return {"JSON of the wrong types", "w.json", json};
    }
    case 4: {
        // base64 that decodes to nothing, or to a dangling character.
        const QString text = pick(2) ? QString(1 + pick(20), QLatin1Char('!')) : QString("QUJD") + "Q=";
        set("textureFileName", "<string>missing.png</string>");
        set("textureImageData", "<string>" + text + "</string>");
        return {"bad base64 " + text, "b64.plist", propertyList(entries)};
    }
    case 5: {
        QByteArray noise(1 + pick(200), '\0');
        for (char& c : noise)
            c = char(random());
        noise[0] = 'N';
        set("textureFileName", "<string>missing.png</string>");
        set("textureImageData", "<string>" + QString::fromLatin1(noise.toBase64()) + "</string>");
        return {"bad gzip", "gz.plist", propertyList(entries)};
    }
    case 6: {
        const char* counts[] = {"1000001", "-1", "1e300", "4294967296"};
        set("maxParticles", QString("<real>") + counts[pick(4)] + "</real>");
        return {"huge pool", "pool.plist", propertyList(entries)};
    }
    case 7: {
        // An image past every texture, or inflating past every limit.
        const QByteArray data = pick(2) ? gzip(imageFile(QImage(40000, 2, QImage::Format_ARGB32), "PNG"))
                                        : gzip(QByteArray(300 * 1024 * 1024 + pick(1000), '\0'));
        set("textureFileName", "<string>missing.png</string>");
        set("textureImageData", "<string>" + QString::fromLatin1(data.toBase64()) + "</string>");
        return {"huge texture", "big.plist", propertyList(entries)};
    }
    default: {
        // Embedded under a name that names no file: written there, it would be a folder or a nameless copy.
        if (pick(3) == 0) {
            const QString name = QStringList{"sub/", ".", ".."}[pick(3)];
            set("textureFileName", "<string>" + name + "</string>");
            return {"texture named " + name, "n.plist", propertyList(entries)};
        }
        // Texture named but nowhere, or named beside the file but no image.
        set("textureImageData", "<string></string>");
        set("textureFileName", pick(2) ? "<string>nowhere.png</string>" : "<string>t.plist</string>");
        return {"texture nowhere", "t.plist", propertyList(entries)};
    }
    }
}

TEST_F(ParticleEffectImportTest, everyDamagedFileIsRefusedWithOneSentenceAndNothingIsWritten)
{
    const QByteArray texture = discPng();
    writeFile(builtInFolder.filePath("point.png"), texture);
    const QString target = storage.filePath("Saved.json");
    writeFile(target, "the user's saved effect");
    std::mt19937 random(seedOr("ZANTH_DAMAGED_EFFECT", 48));
    for (int draw = 0; draw < 40; ++draw) {
        const Damaged damaged = damagedFile(random, texture);
        SCOPED_TRACE(damaged.what.toStdString());
        writeFile(folder.filePath(damaged.name), damaged.content);
        // The sentence is all that is told: the caller logs it once, the readers beneath say nothing.
        testing::internal::CaptureStdout();
        const QString problem = importer.effectProblem(fileUrl(damaged.name), builtIns());
        EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
        EXPECT_FALSE(problem.isEmpty());
        EXPECT_TRUE(problem.endsWith('.') && !problem.contains('\n')) << problem.toStdString();
        EXPECT_FALSE(importer.importEffect(fileUrl(damaged.name), builtIns(), target));
        EXPECT_EQ(readFile(target), "the user's saved effect");
        EXPECT_EQ(QDir(storage.path()).entryList(QDir::Files), QStringList{"Saved.json"});
    }
    // Neither kind of file at all, a folder, or no file.
    writeFile(folder.filePath("notes.txt"), "dear diary");
    for (const QString name : {"notes.txt", "", "absent.plist"})
        EXPECT_FALSE(importer.effectProblem(fileUrl(name), builtIns()).isEmpty()) << name.toStdString();
}

// A file that names, as its texture, a pipe or a device beside it (which would block or never end) is
// refused: only plain files are read. A writer stands ready at the pipe, so a reader that opens it gets a
// good texture from it, and the test fails rather than hangs.
TEST_F(ParticleEffectImportTest, aTextureThatIsAPipeOrADeviceIsNeverRead)
{
    const QByteArray texture = discPng();
    const QString pipe = folder.filePath("pipe.png");
    ASSERT_EQ(mkfifo(QFile::encodeName(pipe).constData(), 0600), 0);
    std::atomic<bool> done{false};
    std::thread writer([&] {
        while (!done) {
            const int fd = ::open(QFile::encodeName(pipe).constData(), O_WRONLY | O_NONBLOCK);
            if (fd < 0) {
                std::this_thread::yield();
                continue;
            }
            fcntl(fd, F_SETFL, 0);
            ::write(fd, texture.constData(), size_t(texture.size()));
            ::close(fd);
        }
    });
    writeFile(folder.filePath("Piped.json"), R"({ "Piped" : { "textureFileName" : "pipe.png" } })");
    EXPECT_EQ(importer.effectProblem(fileUrl("Piped.json"), builtIns()),
              "Its texture \"pipe.png\" is nowhere to be found.");
    done = true;
    writer.join();
    EXPECT_EQ(importer.textureProblem(QUrl::fromLocalFile(pipe)), "It can't be read.");
}

TEST_F(ParticleEffectImportTest, aTextureIsAPngOrJpegImageNoLargerThanTheLargestTexture)
{
    const int largest = zanth2d::ZTConfiguration::sharedConfiguration()->getMaxTextureSize();
    ASSERT_GT(largest, 0);
    const std::pair<QByteArray, bool> images[] = {
        {discPng(), true},
        {imageFile(QImage(4, 4, QImage::Format_RGB32), "JPEG"), true},
        {imageFile(QImage(largest, 1, QImage::Format_ARGB32), "PNG"), true},
        {imageFile(QImage(largest + 1, 1, QImage::Format_ARGB32), "PNG"), false},
        {imageFile(QImage(4, 4, QImage::Format_RGB32), "BMP"), false},
        {discPng().left(60), false},
        {"GIF89a and then some", false},
        {QByteArray(), false},
    };
    int index = 0;
    for (const auto& [image, usable] : images) {
        const QString name = QString("image%1").arg(index++);
        writeFile(folder.filePath(name), image);
        const QString problem = importer.textureProblem(fileUrl(name));
        EXPECT_EQ(problem.isEmpty(), usable) << name.toStdString() << ": " << problem.toStdString();
    }
    EXPECT_EQ(importer.textureProblem(fileUrl("no such image.png")), "It can't be read.");

    // Whole, within the largest texture, but more than an image may take once decoded: too large, not
    // damaged.
    const int tall = int(QImageReader::allocationLimit() * 1024LL * 1024 / 4 / largest) + 1;
    ASSERT_LE(tall, largest);
    QImage big(largest, tall, QImage::Format_ARGB32);
    big.fill(Qt::transparent);
    writeFile(folder.filePath("big.png"), imageFile(big, "PNG"));
    big = QImage();
    // Told in the sentence alone: the image reader does not log its refusal too.
    testing::internal::CaptureStderr();
    const QString problem = importer.textureProblem(fileUrl("big.png"));
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
    EXPECT_EQ(problem, QString("It is %1 x %2 pixels, more than the %3 MB an image may take once decoded.")
                           .arg(largest)
                           .arg(tall)
                           .arg(QImageReader::allocationLimit()));
}

} // namespace
