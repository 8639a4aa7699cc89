/*
 * Tests the JSON reader, the writer and the conversion of script values, all through the static
 * Json::parse, Json::serialize and Json::fromScriptValue. Both parse and serialize report success
 * through a bool out-parameter, and the helpers parsed and written wrap that for the tests. The
 * reader tests check value types and lenient input against a table of texts. The writer tests
 * compare exact output bytes, then have a python3 process re-read and re-write every text so the
 * two parsers can be compared. The script tests evaluate code in a QQmlEngine, either calling back
 * into C++ through ScriptReceiver or converting the result directly, and check that cycles, depth
 * and size are limited as in the reader.
 */
#include <gtest/gtest.h>

#include <QColor>
#include <QDebug>
#include <QJSValue>
#include <QPointF>
#include <QProcess>
#include <QQmlContext>
#include <QQmlEngine>
#include <QUrl>

#include <limits>
#include <optional>
#include <tuple>

#include "CoreApplication.h"
#include "zanthjson.h"

using ZanthJson::Json;

// Lets failure messages show values as Qt's debug text.
inline void PrintTo(const QVariant& value, std::ostream* os)
{
    // Qt's QDebug streams into a QString here, so QVariant contents such as nested lists print in
    // gtest messages.
    QString text;
    QDebug(&text) << value;
    *os << text.toStdString();
}

namespace {

// ok may be null when a test only cares about the value. The value is returned whether or not the
// read succeeded, because some cases check what a failed read leaves behind.
QVariant parsed(const QString& text, bool* ok = nullptr)
{
    bool success = false;
    const QVariant value = Json::parse(text, success);
    if (ok) {
        *ok = success;
    }
    return value;
}

QByteArray written(const QVariant& value, const QString& basePath = QString())
{
    bool success = false;
    const QByteArray text = Json::serialize(value, success, basePath);
    // Checks the writer's contract on every call: success is true exactly when the text is
    // non-null, so a failure can never be mistaken for an empty document.
    EXPECT_EQ(success, !text.isNull());
    return text;
}

// Python reads each text and writes it back in its own canonical form, one line per text.
QStringList pythonRoundTrip(const QList<QByteArray>& texts)
{
    // The script splits stdin on newlines and drops the piece after the last one, so each text
    // must be one line ending in a newline. Its parse_constant raises ZeroDivisionError on NaN or
    // Infinity, which makes the exit code nonzero if the writer ever emits those words.
    QProcess python;
    python.start(QStringLiteral("python3"),
                 {QStringLiteral("-c"),
                  QStringLiteral("import json, sys\n"
                                 "for line in sys.stdin.buffer.read().decode('utf-8').split('\\n')[:-1]:\n"
                                 "    print(json.dumps(json.loads(line, parse_constant=lambda c: 1/0)))\n")});
    for (const QByteArray& text : texts) {
        python.write(text + "\n");
    }
    // Without EOF on stdin the script's read() never returns, and waitForFinished would wait out
    // its 30 s limit.
    python.closeWriteChannel();
    EXPECT_TRUE(python.waitForFinished(30000));
    EXPECT_EQ(python.exitCode(), 0) << python.readAllStandardError().toStdString();
    // SkipEmptyParts drops the empty piece after the final newline, so the list lines up one to
    // one with the input texts.
    return QString::fromUtf8(python.readAllStandardOutput()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
}

// Q_INVOKABLE makes both methods callable from evaluated script. write receives the raw QJSValue
// and wraps it, while writeVariant lets the engine convert the argument to a QVariant first; the
// script test expects both paths to produce the same text.
class ScriptReceiver : public QObject
{
    Q_OBJECT
public:
    Q_INVOKABLE QString write(const QJSValue& value) { return QString::fromUtf8(Json::serialize(QVariant::fromValue(value))); }
    Q_INVOKABLE QString writeVariant(const QVariant& value) { return QString::fromUtf8(Json::serialize(value)); }
};

} // namespace

TEST(ZanthJsonReader, readsObjectsArraysAndScalars)
{
    bool ok = false;
    const QVariantMap map = parsed(QStringLiteral(" {\"a\" : [1, -2, 3.5, true, false, null, \"x\"], \"b\" : {}}"), &ok).toMap();
    ASSERT_TRUE(ok);
    const QVariantList list = map.value(QStringLiteral("a")).toList();
    ASSERT_EQ(list.size(), 7);
    // Numbers without a sign or fraction read as unsigned 64-bit, negative ones as signed,
    // anything with a point as double. JSON null becomes an invalid QVariant.
    EXPECT_EQ(list[0].typeId(), QMetaType::ULongLong);
    EXPECT_EQ(list[1].typeId(), QMetaType::LongLong);
    EXPECT_EQ(list[1].toLongLong(), -2);
    EXPECT_EQ(list[2].typeId(), QMetaType::Double);
    EXPECT_EQ(list[3], QVariant(true));
    EXPECT_EQ(list[4], QVariant(false));
    EXPECT_FALSE(list[5].isValid());
    EXPECT_EQ(list[6], QVariant(QStringLiteral("x")));
    EXPECT_EQ(map.value(QStringLiteral("b")).typeId(), QMetaType::QVariantMap);
}

// A text, the value it reads as (not looked at when absent) and whether the read succeeds (likewise).
struct ReadCase
{
    // Printed with a failing expectation, so a failure names its case.
    const char* name;
    QString text;
    std::optional<QVariant> value;
    std::optional<bool> ok;
};

TEST(ZanthJsonReader, readsEachTextAsItsValueOrFails)
{
    // The reader gives unsigned integers, so the expected list must be qulonglong for QVariant
    // equality to hold.
    const QVariantList oneTwoThree{qulonglong(1), qulonglong(2), qulonglong(3)};
    const std::optional<QVariant> any;
    const std::optional<bool> either;
    // The table pins the reader's leniency: missing or extra commas are skipped, an unknown escape
    // yields an empty string, a null QString reads as an invalid value with success, and only the
    // first of several top-level values is kept. Integers past 64 bits become doubles, and 100000
    // nested brackets fail while 100 succeed.
    const ReadCase cases[] = {
        {"a repeated key keeps its last value", "{\"a\":1,\"a\":2}", QVariantMap{{"a", qulonglong(2)}},
         either},
        {"commas left out", "[1 2 3]", oneTwoThree, true},
        {"commas repeated and trailing", "[1,,2,3,]", oneTwoThree, true},
        {"an exponent without a point", "1e5", 100000.0, true},
        {"a negative exponent", "-2E-3", -0.002, either},
        {"an exponent with a plus", "1e+20", 1e20, either},
        {"a minus inside a number", "[1-2]", any, false},
        {"a lone minus", "-", any, false},
        {"a number beyond 64 bits", "18446744073709551616", 18446744073709551616.0, true},
        {"every escape", "\"a\\\"\\\\\\/\\b\\f\\n\\r\\t\\u00e9\\ud83d\\ude00\"",
         QStringLiteral("a\"\\/\b\f\n\r\t\u00e9\U0001F600"), true},
        {"an unknown escape", "\"\\q\"", QString(), true},
        {"an escape of no hex digits", "\"\\uzzzz\"", QString(QChar(0)), either},
        {"an unclosed string", "\"open", QVariant(), false},
        {"a short escape", "\"\\u12\"", any, false},
        {"empty text", "", any, false},
        {"a key without a colon", "{\"a\" 1}", any, false},
        {"an unclosed list", "[1, 2", QVariantList(), false},
        {"an unknown word", "{\"a\" : nope}", QVariantMap(), false},
        {"null text", QString(), QVariant(), true},
        {"a second value", "true false", true, true},
        {"letters after a word", "truex", true, either},
        {"nesting too deep", QString(100000, QLatin1Char('[')), any, false},
        {"nesting a hundred deep", QString(100, QLatin1Char('[')) + QString(100, QLatin1Char(']')), any,
         true},
    };
    for (const ReadCase& row : cases) {
        // ok starts at the opposite of the expected outcome, so a reader that never writes the
        // flag fails the check. When the outcome is either, it starts false and is not compared.
        bool ok = !row.ok.value_or(true);
        const QVariant value = parsed(row.text, &ok);
        if (row.value) {
            EXPECT_EQ(value, *row.value) << row.name;
        }
        if (row.ok) {
            EXPECT_EQ(ok, *row.ok) << row.name;
        }
    }
}

// The writer's layout: spaces around colons and inside brackets, two spaces in an empty container,
// and keys in sorted order even for a QVariantHash. Integral doubles get ".0", and other doubles
// get 20 significant digits, as with 0.1 written as 0.10000000000000000555. A QPointF becomes "x,
// y", and a QColor becomes #rrggbb with its alpha dropped. A URL under basePath is written
// relative to it, also inside nested containers; the qrc URL matches the ":/qml/" base, and with
// no base the URL is written in full.
TEST(ZanthJsonWriter, writesTheExactTextOfEachValue)
{
    QVariantMap map;
    map.insert(QStringLiteral("b"), 5.0);
    map.insert(QStringLiteral("a"), QVariantList{0.26, qulonglong(3), 3, true, QVariant()});
    map.insert(QStringLiteral("c"), QVariantMap());
    map.insert(QStringLiteral("d"), QVariantList());
    QVariantHash hash;
    hash.insert(QStringLiteral("z"), 1);
    hash.insert(QStringLiteral("y"), 2);
    const QUrl fire(QStringLiteral("qrc:/qml/particles/fire.png"));
    const QVariantMap nested{{QStringLiteral("t"), QVariantList{QUrl(QStringLiteral("qrc:/qml/a.png"))}}};
    // A value, the folder its file names are relative to, and its text.
    const std::tuple<QVariant, QString, QByteArray> cases[] = {
        {map,
         {},
         "{ \"a\" : [ 0.26000000000000000888, 3, 3, true, null ], \"b\" : 5.0, \"c\" : {  }, \"d\" : [  ] }"},
        {3.0, {}, "3.0"},
        {0.1, {}, "0.10000000000000000555"},
        {3, {}, "3"},
        {1e20, {}, "1e+20"},
        {QStringList{QStringLiteral("x")}, {}, "[ \"x\" ]"},
        {hash, {}, "{ \"y\" : 2, \"z\" : 1 }"},
        {QStringLiteral("a\nb/c\"d\\e\tf\u00e9"), {}, "\"a\\nb/c\\\"d\\\\e\\tf\xc3\xa9\""},
        {QString(QChar(1)), {}, "\"\\u0001\""},
        {QByteArray("raw"), {}, "\"raw\""},
        {QPointF(0.5, 2), {}, "\"0.5, 2.0\""},
        {QPointF(7, 1000), {}, "\"7.0, 1000.0\""},
        {QColor(194, 64, 31, 128), {}, "\"#c2401f\""},
        {fire, QStringLiteral(":/qml/"), "\"particles/fire.png\""},
        {fire, {}, "\"qrc:/qml/particles/fire.png\""},
        {QUrl(QStringLiteral("file:///home/u/Documents/fx/a.png")),
         QStringLiteral("file:///home/u/Documents/fx/"), "\"a.png\""},
        {nested, QStringLiteral(":/qml/"), "{ \"t\" : [ \"a.png\" ] }"},
    };
    // The text is printed as well, so a mismatch shows which row failed.
    for (const auto& [value, basePath, text] : cases)
        EXPECT_EQ(written(value, basePath), text) << text.toStdString();
}

TEST(ZanthJsonWriter, unwritableValuesFailTheWholeText)
{
    // success starts true so the check proves serialize sets it false.
    bool success = true;
    // A single element that cannot be written, here a null QObject pointer, fails the whole text
    // instead of being skipped.
    EXPECT_TRUE(Json::serialize(QVariantList{1, QVariant::fromValue(static_cast<QObject*>(nullptr))}, success).isNull());
    EXPECT_FALSE(success);
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    // NaN and both infinities have no JSON form, whether alone or inside a point, and each fails
    // the whole map holding it.
    for (const QVariant& bad : {QVariant(nan), QVariant(inf), QVariant(-inf), QVariant(QPointF(inf, 0))}) {
        success = true;
        QVariantMap map;
        map.insert(QStringLiteral("v"), bad);
        EXPECT_TRUE(Json::serialize(map, success).isNull());
        EXPECT_FALSE(success);
    }
}

TEST(ZanthJsonWriter, everyWrittenTextReadsBackInPython)
{
    QVariantMap effect;
    effect.insert(QStringLiteral("gravity"), QPointF(7, 1000));
    effect.insert(QStringLiteral("startColor"), QColor(QStringLiteral("#c2401f")));
    effect.insert(QStringLiteral("speed"), 85.0);
    effect.insert(QStringLiteral("particleLifespan"), 0.9);
    effect.insert(QStringLiteral("maxParticles"), 42);
    QVariantMap file;
    file.insert(QStringLiteral("FireParticle"), effect);

    // The values reach the edges: the largest double, the smallest denormal, -0.0, the full
    // unsigned and signed 64-bit ranges, every escaped character, astral characters and odd
    // characters in keys.
    const QList<QVariant> values{
        file,
        QVariantList{},
        QVariantMap{},
        QVariantList{QVariantList{}, QVariantMap{}, QVariant(), true, false},
        QVariantList{0.1, 1e20, 1e-7, -0.0, 123456789.0, std::numeric_limits<double>::max(),
                     std::numeric_limits<double>::denorm_min(), qulonglong(18446744073709551615ULL),
                     qlonglong(-9223372036854775807LL), -1},
        QStringLiteral("quote\" backslash\\ slash/ controls\b\f\n\r\t\x01\x1f unicode \u00e9\u4e2d\U0001F600"),
        QVariantMap{{QStringLiteral("key \"with\"\nodd\\chars"), QStringLiteral("v")}},
        QUrl(QStringLiteral("file:///C:\\dir\\\"q\".png")),
    };
    QList<QByteArray> texts;
    for (const QVariant& value : values) {
        // A base that matches nothing keeps the URL absolute, so its backslashes and quotes are
        // escaped as they stand.
        const QByteArray text = written(value, QStringLiteral("/nothing/"));
        ASSERT_FALSE(text.isNull());
        // pythonRoundTrip sends one text per line, so a newline inside a text would misalign every
        // following row.
        EXPECT_FALSE(text.contains('\n'));
        texts << text;
    }
    const QStringList canonical = pythonRoundTrip(texts);
    ASSERT_EQ(canonical.size(), texts.size());
    // Rather than comparing texts, which differ in layout and number form, both texts are read
    // with our reader and the values compared. Equality means Python read our text as the same
    // value we did.
    for (int i = 0; i < texts.size(); ++i) {
        bool ok = false;
        const QVariant ours = Json::parse(QString::fromUtf8(texts[i]), ok);
        ASSERT_TRUE(ok) << texts[i].toStdString();
        const QVariant theirs = Json::parse(canonical[i], ok);
        ASSERT_TRUE(ok) << canonical[i].toStdString();
        EXPECT_EQ(ours, theirs) << texts[i].toStdString() << "\n" << canonical[i].toStdString();
    }
}

TEST(ZanthJsonWriter, readsBackItsOwnText)
{
    QVariantMap map;
    map.insert(QStringLiteral("d"), 0.9);
    map.insert(QStringLiteral("e"), 2.5e-300);
    map.insert(QStringLiteral("n"), QVariantList{QVariant(), QStringLiteral("s")});
    bool ok = false;
    // 0.9 and 2.5e-300 must read back to the identical double, which the 20 significant digits the
    // writer uses are enough to do.
    EXPECT_EQ(Json::parse(QString::fromUtf8(written(map)), ok), QVariant(map));
    EXPECT_TRUE(ok);
}

TEST(ZanthJsonScript, numbersFromScriptAreDoubles)
{
    QQmlEngine engine;
    ScriptReceiver receiver;
    // This context property only reaches QML components; evaluate's code finds receiver through
    // the global object set below.
    engine.rootContext()->setContextProperty(QStringLiteral("receiver"), &receiver);
    auto evaluate = [&](const QString& code) {
        const QJSValue result = engine.evaluate(code);
        EXPECT_FALSE(result.isError()) << result.toString().toStdString();
        return result.toString();
    };
    const QString object = QStringLiteral("({b: 3, a: [1, 2.5, null, undefined, \"t\"], c: {}, p: Qt.point(7, 1000), "
                                          "k: Qt.rgba(1, 0, 0, 1), u: Qt.resolvedUrl(\"qrc:/x.png\"), t: true})");
    // Script numbers arrive as doubles, so 3 is written "3.0". undefined is written as null, keys
    // come out sorted, and Qt.point, Qt.rgba and the resolved URL take their QVariant forms.
    const QString expected = QStringLiteral("{ \"a\" : [ 1.0, 2.5, null, null, \"t\" ], \"b\" : 3.0, \"c\" : {  }, "
                                            "\"k\" : \"#ff0000\", \"p\" : \"7.0, 1000.0\", \"t\" : true, "
                                            "\"u\" : \"qrc:/x.png\" }");
    const QJSValue receiverValue = engine.newQObject(&receiver);
    engine.globalObject().setProperty(QStringLiteral("receiver"), receiverValue);
    // Keeps the engine's garbage collector from deleting the stack-allocated receiver once a
    // script wrapper exists for it.
    engine.setObjectOwnership(&receiver, QQmlEngine::CppOwnership);
    EXPECT_EQ(evaluate(QStringLiteral("receiver.write") + object), expected);
    EXPECT_EQ(evaluate(QStringLiteral("receiver.writeVariant") + object), expected);
    EXPECT_EQ(evaluate(QStringLiteral("receiver.write(5)")), QStringLiteral("5.0"));
    EXPECT_EQ(evaluate(QStringLiteral("receiver.write([])")), QStringLiteral("[  ]"));

    // Direct conversion gives lists of doubles, turns script null into an invalid QVariant, and
    // passes a QVariant that holds no script value through unchanged.
    EXPECT_EQ(Json::fromScriptValue(engine.evaluate(QStringLiteral("[4]"))), QVariant(QVariantList{4.0}));
    EXPECT_FALSE(Json::fromScriptValue(engine.evaluate(QStringLiteral("null"))).isValid());
    EXPECT_EQ(Json::fromScriptValue(QVariant(7)), QVariant(7));
}

class ZanthJsonScriptGraph : public testing::Test
{
protected:
    // ok must not be null: it is written without a check.
    QVariant converted(const QString& code, bool* ok)
    {
        const QJSValue value = engine.evaluate(code);
        EXPECT_FALSE(value.isError()) << value.toString().toStdString();
        bool success = false;
        const QVariant result = Json::fromScriptValue(value, success);
        *ok = success;
        return result;
    }

    QQmlEngine engine;
};

TEST_F(ZanthJsonScriptGraph, cyclesNestingAndSizeAreLimitedLikeTheReader)
{
    const QVariantMap two{{QStringLiteral("v"), 2.0}};
    // Loop i from 0 to N-1 wraps n in {k: n} when i is even and in [n] when it is odd, so N is the
    // number of containers around the 1. For example, 2 gives [{k: 1}].
    const QString nest =
        QStringLiteral("var n = 1; for (var i = 0; i < %1; ++i) n = i % 2 ? [n] : {k: n}; n");
    const std::optional<QVariant> any;
    // A script, whether it converts, and what to (not looked at when absent).
    const std::tuple<QString, bool, std::optional<QVariant>> cases[] = {
        {"var a = {x: 1}; a.self = a; a", false, QVariant()},
        {"var b = [1]; b.push(b); b", false, any},
        {"var c = {d: {e: [0, {}]}}; c.d.e[1].back = c.d; c", false, any},
        // The same object twice is a tree, not a cycle.
        {"var s = {v: 2}; ({a: s, b: [s, s]})", true,
         QVariantMap{{QStringLiteral("a"), two}, {QStringLiteral("b"), QVariantList{two, two}}}},
        {nest.arg(512), true, any},
        {nest.arg(513), false, any},
        {nest.arg(200000), false, any},
        {"var a = [1]; a[3] = 't'; a.name = 'x'; a['02'] = 5; a", true,
         QVariantList{1.0, QVariant(), QVariant(), QStringLiteral("t")}},
        {"var h = [1]; h[30000000] = 1; h", false, any},
        {"var m = []; m.length = 4294967295; m", false, any},
        // A few objects that share children still make a huge tree.
        {"var t = [0]; for (var i = 0; i < 40; ++i) t = [t, t]; t", false, any},
    };
    for (const auto& [code, converts, value] : cases) {
        // Preset to the opposite of the expected result, for the same reason as in the reader
        // table.
        bool ok = !converts;
        const QVariant result = converted(code, &ok);
        EXPECT_EQ(ok, converts) << code.left(60).toStdString();
        if (value) {
            EXPECT_EQ(result, *value) << code.left(60).toStdString();
        }
    }
    bool readOk = false;
    Json::parse(QString(512, QLatin1Char('[')) + QString(512, QLatin1Char(']')), readOk);
    EXPECT_TRUE(readOk);
    Json::parse(QString(513, QLatin1Char('[')) + QString(513, QLatin1Char(']')), readOk);
    EXPECT_FALSE(readOk);

    bool ok = false;
    // 100000 real elements stay under the size limit that refuses the sparse and doubled arrays
    // above.
    const QVariant dense =
        converted(QStringLiteral("var d = []; for (var i = 0; i < 100000; ++i) d.push(i); d"), &ok);
    EXPECT_TRUE(ok);
    ASSERT_EQ(dense.toList().size(), 100000);
    EXPECT_EQ(dense.toList().last(), QVariant(99999.0));
}

TEST_F(ZanthJsonScriptGraph, writerFailsOnAScriptValueThatCantBeConverted)
{
    bool ok = true;
    const QJSValue cyclic = engine.evaluate(QStringLiteral("var a = [1]; a.push(a); a"));
    // Serializing a wrapped script value converts it first, so a cycle fails the whole text just
    // as an unconvertible QVariant does.
    EXPECT_TRUE(Json::serialize(QVariant::fromValue(cyclic), ok).isNull());
    EXPECT_FALSE(ok);
    const QJSValue wrapped = engine.evaluate(QStringLiteral("({p: Qt.point(1, 2)})"));
    // ok is reused from the failed call and must be set back to true.
    EXPECT_EQ(Json::serialize(QVariant::fromValue(wrapped), ok), QByteArray("{ \"p\" : \"1.0, 2.0\" }"));
    EXPECT_TRUE(ok);
}

TEST_F(ZanthJsonScriptGraph, aFunctionIsWrittenAsNull)
{
    bool ok = false;
    // A function alone, as a member or as an array element is written as null instead of failing
    // the text.
    for (const char* code : {"(function() {})", "({a: 1, f: function() {}})", "[Math.max]"}) {
        const QJSValue value = engine.evaluate(QString::fromLatin1(code));
        ok = false;
        const QByteArray text = Json::serialize(QVariant::fromValue(value), ok);
        EXPECT_TRUE(ok) << code;
        EXPECT_FALSE(text.isEmpty()) << code;
    }
    const QVariant object = converted(QStringLiteral("({a: 1, f: function() {}})"), &ok);
    EXPECT_TRUE(ok);
    EXPECT_EQ(object, QVariant(QVariantMap{{QStringLiteral("a"), 1.0}, {QStringLiteral("f"), QVariant()}}));
}

#include "ZanthJsonTest.moc"
