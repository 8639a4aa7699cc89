/*
 * Checks the plist reader that builds ZTMutableDictionary trees against plistlib. A Python script
 * writes plists with plistlib and records how plistlib reads them back as JSON, and the test turns
 * each parsed tree into JSON with toJson and compares the two. Other tests send short hand-written
 * bodies through parse, which adds the XML header and counts logged lines. They check that scalars
 * become ZTString text, that a nested container is owned only by its parent, and what damaged
 * input yields. Every test releases the roots it gets back.
 */
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <gtest/gtest.h>

#include "FixtureDir.h"
#include "cocoa/ZTMutableArray.h"
#include "cocoa/ZTMutableDictionary.h"
#include "cocoa/ZTString.h"
#include "platform/ZTDictMaker.h"
#include "platform/ZTFileUtils.h"

using namespace zanth2d;
using Dict = ZTMutableDictionary<std::string, ZTObject*>;
using Array = ZTMutableArray<ZTObject*>;

namespace {

// Maps a parsed tree to JSON by runtime type: ZTString becomes a JSON string, dictionaries become
// objects and arrays become arrays, recursively. Any other node, null included, becomes a null
// QJsonValue, so an unexpected node type shows up as a mismatch rather than a crash.
QJsonValue toJson(ZTObject* object)
{
    if (auto* text = dynamic_cast<ZTString*>(object)) {
        return QString::fromStdString(text->getString());
    }
    if (auto* dict = dynamic_cast<Dict*>(object)) {
        QJsonObject result;
        for (const auto& entry : *dict) {
            result.insert(QString::fromStdString(entry.first), toJson(entry.second));
        }
        return result;
    }
    if (auto* array = dynamic_cast<Array*>(object)) {
        QJsonArray result;
        for (ZTObject* item : *array) {
            result.append(toJson(item));
        }
        return result;
    }
    return QJsonValue();
}

// Returns the marker text when the key is absent or holds something other than a string, so a
// failed comparison prints readably instead of dereferencing null.
std::string text(Dict* dict, const std::string& key)
{
    auto* value = dynamic_cast<ZTString*>(dict->objectForKey(key));
    return value ? value->getString() : std::string("<missing>");
}

// Each hand-written body is appended to this header, so a body starts at its root element and
// supplies its own closing plist tag, or leaves it out on purpose.
const char* kHeader = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\">\n";

// Parses plist text and returns the root (caller releases) and the number of lines logged.
Dict* parse(const std::string& body, int* loggedLines = nullptr)
{
    std::string xml = std::string(kHeader) + body;
    // The reader's messages land on stdout; capturing them keeps them out of the test output and
    // lets their lines be counted.
    testing::internal::CaptureStdout();
    ZTDictMaker maker;
    Dict* root = maker.dictionaryWithData(xml.data(), static_cast<unsigned int>(xml.size()));
    std::string log = testing::internal::GetCapturedStdout();
    if (loggedLines) {
        *loggedLines = static_cast<int>(std::count(log.begin(), log.end(), '\n'));
    }
    return root;
}

// The generator is seeded, so the 75000 random bytes are the same on every run. Their base64 is
// 100000 characters, joined with CRLF every 76 characters. The expected JSON is plistlib's reading
// of the CRLF copy, with booleans as "1"/"0", floats as repr and everything else as str, the forms
// the reader is expected to give.
const char* kPythonFixture = R"PY(
import base64, json, plistlib, random
random.seed(7)
blob = base64.b64encode(bytes(random.getrandbits(8) for _ in range(75000))).decode()
wrapped = "\r\n".join(blob[i:i + 76] for i in range(0, len(blob), 76))
value = {
    "maxParticles": 512, "angle": 90.5, "negative": -3, "tiny": 1e-300, "big": 12345678901234567,
    "on": True, "off": False,
    "textureImageData": wrapped,
    "amp & <tag> \"q\"": "Tom & Jerry <3> 'x' &amp;",
    "\u00fcn\u00efc\u00f6d\u00e9 \u043a\u043b\u044e\u0447 \u65e5\u672c": "wert \u2713 \U0001F386",
    "padded": "  spaces kept  ",
    "empty": "",
    "": "under the empty key",
    "nested": {"inner": {"deep": [1, 2.25, "three", True, {"k": "v & w"}, [], [["x"]]]}, "list": []},
    "emptyDict": {},
}
with open("fixture.plist", "wb") as f:
    plistlib.dump(value, f)
raw = open("fixture.plist", "rb").read()
open("fixture-crlf.plist", "wb").write(raw.replace(b"\n", b"\r\n"))

def text(v):
    if isinstance(v, bool):
        return "1" if v else "0"
    if isinstance(v, float):
        return repr(v)
    if isinstance(v, dict):
        return {k: text(x) for k, x in v.items()}
    if isinstance(v, list):
        return [text(x) for x in v]
    return str(v)

loaded = plistlib.load(open("fixture-crlf.plist", "rb"))
json.dump(text(loaded), open("expected.json", "w", encoding="utf-8"), ensure_ascii=False)
)PY";

} // namespace

// The LF file and its CRLF copy must both read into the same tree that plistlib read; each is
// checked and released in turn.
TEST(ZTDictMakerTest, readsWhatPlistlibWroteExactlyAsPlistlibReadsIt)
{
    FixtureDir dir;
    ASSERT_TRUE(dir.python(kPythonFixture));
    QJsonDocument expected = QJsonDocument::fromJson(QByteArray::fromStdString(dir.read("expected.json")));
    ASSERT_TRUE(expected.isObject());
    for (const char* name : {"fixture.plist", "fixture-crlf.plist"}) {
        Dict* root = ZTFileUtils::dictionaryWithContentsOfFileThreadSafe(dir.path(name).c_str());
        ASSERT_NE(root, nullptr) << name;
        QJsonValue actual = toJson(root);
        // On a mismatch the first 2000 bytes of the actual tree as JSON are printed, to help
        // locate the difference.
        EXPECT_EQ(actual, QJsonValue(expected.object()))
            << name << "\n"
            << QJsonDocument(actual.toObject()).toJson().left(2000).toStdString();
        // 100000 characters split every 76 gives 1316 lines and 1315 breaks, and an XML reader
        // normalises each CRLF break to one character.
        EXPECT_EQ(text(root, "textureImageData").size(), 100000u + 1315u) << "base64 with its line breaks";
        // A retain count of one means the caller is the only owner, so the single release below
        // frees the whole tree.
        EXPECT_EQ(root->retainCount(), 1u);
        root->release();
    }
}

// One body covers each value kind: integers, reals and booleans arrive as text ("5", "2.5",
// "1"/"0"), whitespace inside a string is kept, and a date leaves no entry under its key.
TEST(ZTDictMakerTest, scalarsBecomeTextAndContainersNest)
{
    Dict* root = parse("<dict><key>a</key><integer>5</integer><key>b</key><true/><key>f</key><false/>"
                       "<key>c</key><array><string>x</string><real>2.5</real></array>"
                       "<key>s</key><string> padded </string><key>d</key><date>2020-01-01T00:00:00Z</date>"
                       "<key>n</key><dict><key>k</key><string>v</string></dict></dict></plist>");
    ASSERT_NE(root, nullptr);
    EXPECT_EQ(text(root, "a"), "5");
    EXPECT_EQ(text(root, "b"), "1");
    EXPECT_EQ(text(root, "f"), "0");
    EXPECT_EQ(text(root, "s"), " padded ");
    EXPECT_EQ(root->objectForKey("d"), nullptr);
    auto* array = dynamic_cast<Array*>(root->objectForKey("c"));
    ASSERT_NE(array, nullptr);
    ASSERT_EQ(array->count(), 2u);
    EXPECT_EQ(static_cast<ZTString*>(array->getObjectAtIndex(1))->getString(), "2.5");
    auto* nested = dynamic_cast<Dict*>(root->objectForKey("n"));
    ASSERT_NE(nested, nullptr);
    EXPECT_EQ(nested->retainCount(), 1u) << "a nested dictionary is owned only by its parent";
    EXPECT_EQ(array->retainCount(), 1u);
    root->release();
}

// Damaged and odd plists: what is read, as compact JSON (none: no dictionary at all), and the lines logged
// (-1: not counted). Of a row not read whole only the keys it names are checked.
TEST(ZTDictMakerTest, damagedPlistsGiveWhatWasReadAndALineForEachFault)
{
    struct Row
    {
        const char* name;
        const char* body;
        const char* json;
        int logged;
        bool whole;
    };
    // In the first row, key a appears three times, so two log lines are expected, one for each
    // repeat.
    const Row rows[] = {
        {"a key again keeps its first value, and its refused containers are read safely",
         "<dict><key>a</key><string>first</string>"
         "<key>a</key><dict><key>x</key><array><string>y</string></array></dict>"
         "<key>a</key><array><dict/><string>z</string></array>"
         "<key>b</key><string>after</string></dict></plist>",
         R"({"a":"first","b":"after"})", 2, true},
        {"a value before any key is dropped",
         "<dict><string>lost</string><key>a</key><string>kept</string></dict></plist>", R"({"a":"kept"})", 1,
         true},
        {"an array for a root", "<array><string>a</string><array><string>b</string></array></array></plist>",
         nullptr, 1, true},
        {"a string for a root", "<string>alone</string></plist>", nullptr, 1, true},
        {"a truncated file keeps what was read",
         "<dict><key>a</key><string>1</string><key>n</key><dict><key>b</key><array><string>x", R"({"a":"1"})",
         1, false},
        {"a closing tag misspelt", "<dict><key>a</key><string>1</strin></dict>", "{}", 1, true},
        {"a file cut inside its first tag", "<arr", nullptr, 1, true},
        {"a dictionary after the root closed is discarded",
         "<dict><key>a</key><string>1</string></dict><dict><key>b</key><string>2</string></dict></plist>",
         R"({"a":"1"})", -1, true},
    };
    // Wrapping the value in a one-element array lets QJsonDocument serialise any value, not only
    // an object, to compact text.
    const auto compact = [](const QJsonValue& value) {
        return QJsonDocument(QJsonArray{value}).toJson(QJsonDocument::Compact).toStdString();
    };
    for (const Row& row : rows) {
        int logged = 0;
        Dict* root = parse(row.body, &logged);
        // A row with logged -1 skips the line count.
        if (row.logged >= 0) {
            EXPECT_EQ(logged, row.logged) << row.name;
        }
        if (!row.json) {
            EXPECT_EQ(root, nullptr) << row.name;
            continue;
        }
        ASSERT_NE(root, nullptr) << row.name;
        const QJsonObject expected = QJsonDocument::fromJson(row.json).object();
        const QJsonValue actual = toJson(root);
        if (row.whole) {
            EXPECT_EQ(compact(actual), compact(expected)) << row.name;
        } else {
            // For a partly read tree only the keys named in the row are compared; a key missing
            // from the actual tree compares as undefined and fails.
            for (const QString& key : expected.keys()) {
                EXPECT_EQ(compact(actual.toObject().value(key)), compact(expected.value(key))) << row.name;
            }
        }
        root->release();
    }
}

// dictionaryWithWellFormedData must return null for text that stops inside a dictionary, logging
// one line that names the file, and must still parse complete text as usual.
TEST(ZTDictMakerTest, wellFormedDataOnlyDropsTheTreeOfATruncatedFileAndLogsItsNameOnce)
{
    const std::string truncated =
        std::string(kHeader) + "<dict><key>a</key><string>1</string><key>n</key><dict>";
    const std::string whole = std::string(kHeader) + "<dict><key>a</key><string>1</string></dict></plist>";
    testing::internal::CaptureStdout();
    ZTDictMaker maker;
    EXPECT_EQ(maker.dictionaryWithWellFormedData(truncated.data(),
                                                 static_cast<unsigned int>(truncated.size()), "effect.plist"),
              nullptr);
    const std::string log = testing::internal::GetCapturedStdout();
    EXPECT_EQ(std::count(log.begin(), log.end(), '\n'), 1);
    EXPECT_NE(log.find("effect.plist"), std::string::npos) << log;

    // The complete text is parsed by a separate maker.
    Dict* root = ZTDictMaker().dictionaryWithWellFormedData(
        whole.data(), static_cast<unsigned int>(whole.size()), "effect.plist");
    ASSERT_NE(root, nullptr);
    EXPECT_EQ(text(root, "a"), "1");
    root->release();
}

// Popup notification is switched off for the two failing reads and switched back on afterwards.
TEST(ZTDictMakerTest, unreadableFileGivesNull)
{
    ZTFileUtils::setIsPopupNotify(false);
    EXPECT_EQ(ZTFileUtils::dictionaryWithContentsOfFileThreadSafe("/nonexistent/file.plist"), nullptr);
    EXPECT_EQ(ZTFileUtils::dictionaryWithContentsOfFile("/nonexistent/file.plist"), nullptr);
    ZTFileUtils::setIsPopupNotify(true);
}
