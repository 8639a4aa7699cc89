// The type generator's engine side: finds every QML type the engine registers, writes seeded cases for
// them, and runs case files inside the engine with frames stepped by hand. Its test runs it as a child,
// a batch of cases at a time, so that an abort or a hang ends one batch and names its case.
//
//   RegisteredTypesProgram --catalogue
//   RegisteredTypesProgram --generate DIR --seed S --cases N [--types Name,Name]
//   RegisteredTypesProgram --run FILE...
//   RegisteredTypesProgram --expand FILE      prints the QML a kept case loads
//
// --run reports on standard output, one line each: "case-begin FILE", "case-fail FILE: why",
// "case-end FILE"; a case that takes too long is reported as "case-hang FILE: step" and ends the program.

#include "GLViewFinger.h"
#include "InProcessEngine.h"
#include "TypeCaseFile.h"
#include "TypeCaseGenerator.h"
#include "TypeCatalogue.h"

#include "base_nodes/ZTNode.h"

#include <QApplication>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QFile>
#include <QJSValue>
#include <QPointer>
#include <QQmlProperty>
#include <QTimer>
#include <QWidget>

#include <fcntl.h>
#include <unistd.h>

#include <atomic>
#include <cmath>
#include <cstdio>
#include <functional>
#include <mutex>
#include <thread>

namespace {

// Where the reports go: the program's standard output as it was started (the engine's own output, which
// is counted, is moved aside).
FILE* report = stdout;

void say(const QString& line)
{
    std::fprintf(report, "%s\n", line.toLocal8Bit().constData());
    std::fflush(report);
}

// Counts the log lines that tell of a problem: Qt warnings and errors, engine lines marked WARNING or
// ERROR, and everything the scene graph logs (its log is for problems only). Every line is still
// printed, on standard error.
class LogCount
{
public:
    static void captureStandardOutput()
    {
        // The scene graph logs on standard output: moved into a file that is read back at every count.
        char path[] = "/tmp/zanth-types-log-XXXXXX";
        s_captureFd = mkstemp(path);
        unlink(path);
        s_readFd = open(("/proc/self/fd/" + std::to_string(s_captureFd)).c_str(), O_RDONLY);
        std::fflush(stdout);
        const int original = dup(STDOUT_FILENO);
        report = fdopen(original, "w");
        dup2(s_captureFd, STDOUT_FILENO);
    }
    // After the engine has started: it sets a handler of its own.
    static void install() { qInstallMessageHandler(&LogCount::handle); }

    // Lines so far.
    static int count()
    {
        std::fflush(stdout);
        char buffer[4096];
        ssize_t n;
        while ((n = read(s_readFd, buffer, sizeof buffer)) > 0) {
            for (ssize_t i = 0; i < n; ++i) {
                if (buffer[i] == '\n') {
                    note(QString::fromLocal8Bit(s_partial));
                    s_partial.clear();
                } else {
                    s_partial.append(buffer[i]);
                }
            }
            fwrite(buffer, 1, size_t(n), stderr);
        }
        return s_count;
    }

    // The last lines counted, for a report.
    static QString lastLines(int lines)
    {
        const QStringList last = s_last.mid(std::max<qsizetype>(0, s_last.size() - lines));
        QStringList shortened;
        for (const QString& line : last)
            shortened.append(line.left(200));
        return shortened.join(" | ");
    }

private:
    static void handle(QtMsgType type, const QMessageLogContext& context, const QString& message)
    {
        const QString line = qFormatLogMessage(type, context, message);
        std::fprintf(stderr, "%s\n", line.toLocal8Bit().constData());
        // Qt's window-less platform says so of every dialog a game opens: the dialog is the game's line.
        // The game network tells of each request that can't reach its server, at times of its own: the
        // test machine has no internet, so that is no refused value.
        if (message.contains("does not support propagateSizeHints") ||
            message.contains("ZanthGameNetwork: onError called"))
            return;
        if (type != QtDebugMsg && type != QtInfoMsg)
            note(line);
        else if (message.contains("WARNING") || message.contains("ERROR"))
            note(line);
    }
    static void note(const QString& line)
    {
        ++s_count;
        s_last.append(line);
        if (s_last.size() > 20)
            s_last.removeFirst();
    }

    static inline int s_captureFd = -1;
    static inline int s_readFd = -1;
    static inline QByteArray s_partial;
    static inline int s_count = 0;
    static inline QStringList s_last;
};

// Ends the program when one step of a case takes longer than the limit: a hang.
class Watchdog
{
public:
    explicit Watchdog(double seconds) : m_limit(seconds), m_thread([this] { watch(); }) {}
    ~Watchdog()
    {
        m_stop = true;
        m_thread.join();
    }
    void step(const QString& caseFile, const QString& what)
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_case = caseFile;
        m_step = what;
        m_since = std::chrono::steady_clock::now();
    }

private:
    void watch()
    {
        while (!m_stop) {
            std::this_thread::sleep_for(std::chrono::milliseconds(200));
            std::lock_guard<std::mutex> lock(m_mutex);
            if (m_case.isEmpty())
                continue;
            const double took =
                std::chrono::duration<double>(std::chrono::steady_clock::now() - m_since).count();
            if (took > m_limit) {
                say("case-hang " + m_case + ": " + m_step + QString(" took more than %1 s").arg(m_limit));
                _exit(4);
            }
        }
    }

    double m_limit;
    std::mutex m_mutex;
    QString m_case;
    QString m_step;
    std::chrono::steady_clock::time_point m_since = std::chrono::steady_clock::now();
    std::atomic<bool> m_stop{false};
    std::thread m_thread;
};

// Runs code as Qt runs an event's handler, as a game's own code runs (a timer's, a touch's): Qt's nested
// event loops (a modal dialog's) then leave what that code deleted with deleteLater() to the frame.
class EventDelivery : public QObject
{
public:
    void run(const std::function<void()>& code)
    {
        m_code = code;
        QEvent event(QEvent::User);
        QCoreApplication::sendEvent(this, &event);
    }

protected:
    bool event(QEvent* event) override
    {
        if (event->type() != QEvent::User)
            return QObject::event(event);
        m_code();
        return true;
    }

private:
    std::function<void()> m_code;
};

qint64 residentMegabytes()
{
    QFile statm("/proc/self/statm");
    if (!statm.open(QIODevice::ReadOnly))
        return 0;
    const QList<QByteArray> fields = statm.readAll().split(' ');
    return fields.size() > 1 ? fields[1].toLongLong() * sysconf(_SC_PAGESIZE) / (1024 * 1024) : 0;
}

// A value as text that is the same for equal values (NaN included), for comparing read-backs. Nested
// values are followed a few levels deep (a game's objects may hold themselves).
QString describe(const QVariant& value, int depth = 0)
{
    if (depth > 4)
        return "...";
    if (!value.isValid())
        return "undefined";
    if (value.metaType() == QMetaType::fromType<QJSValue>())
        return describe(value.value<QJSValue>().toVariant(), depth + 1);
    switch (value.metaType().id()) {
    case QMetaType::Double:
    case QMetaType::Float: {
        const double d = value.toDouble();
        return std::isnan(d) ? "NaN" : QString::number(d, 'g', 7);
    }
    case QMetaType::QVariantList: {
        QStringList parts;
        for (const QVariant& item : value.toList())
            parts.append(describe(item, depth + 1));
        return "[" + parts.join(", ") + "]";
    }
    case QMetaType::QVariantMap: {
        QStringList parts;
        const QVariantMap map = value.toMap();
        for (auto it = map.cbegin(); it != map.cend(); ++it)
            parts.append(it.key() + ": " + describe(it.value(), depth + 1));
        return "{" + parts.join(", ") + "}";
    }
    case QMetaType::QColor:
        return value.value<QColor>().name(QColor::HexArgb);
    case QMetaType::QPointF: {
        const QPointF p = value.toPointF();
        return "point(" + describe(p.x()) + ", " + describe(p.y()) + ")";
    }
    case QMetaType::QSizeF: {
        const QSizeF s = value.toSizeF();
        return "size(" + describe(s.width()) + ", " + describe(s.height()) + ")";
    }
    case QMetaType::QRectF: {
        const QRectF r = value.toRectF();
        return "rect(" + describe(r.x()) + ", " + describe(r.y()) + ", " + describe(r.width()) + ", " +
               describe(r.height()) + ")";
    }
    default:
        break;
    }
    if (value.metaType().flags() & QMetaType::PointerToQObject) {
        // By class and name: each instance makes objects of its own (a skin, a component).
        const QObject* object = value.value<QObject*>();
        return object ? QString("%1(%2)").arg(object->metaObject()->className(), object->objectName())
                      : QString("null");
    }
    const QString text = value.toString();
    if (text.isEmpty() && !value.canConvert<QString>())
        return QString("<%1>").arg(value.typeName());
    return text.size() > 80 ? text.left(60) + QString("...(%1 characters)").arg(text.size()) : text;
}

bool isValueKind(ValueKind kind)
{
    switch (kind) {
    case ValueKind::Bool:
    case ValueKind::Int:
    case ValueKind::Real:
    case ValueKind::String:
    case ValueKind::Url:
    case ValueKind::Color:
    case ValueKind::Point:
    case ValueKind::Size:
    case ValueKind::Rect:
    case ValueKind::Font:
    case ValueKind::Enum:
        return true;
    default:
        return false;
    }
}

// Runs one case file: see TypeCaseGenerator for what the file holds.
class CaseRunner
{
public:
    CaseRunner(InProcessEngine& engine, Watchdog& watchdog) : m_engine(engine), m_watchdog(watchdog) {}

    QStringList run(const QString& path)
    {
        m_path = path;
        m_failures.clear();
        m_plainValues.clear();
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly))
            return {"cannot be read"};
        m_baseMemory = residentMegabytes();
        step("loading the file");
        m_root = m_engine.load(TypeCaseFile::toQml(file.readAll()));
        if (!m_root || !m_root->property("typeName").isValid())
            return {"does not load: " + LogCount::lastLines(3)};
        const QStringList declared = m_root->property("declared").toStringList();

        // As declared with nothing set: its defaults, its node, its log.
        int lines = LogCount::count();
        QPointer<QObject> pristine = make("pristine");
        if (!pristine)
            return m_failures << "cannot be made with nothing declared: " + LogCount::lastLines(3);
        frames(2);
        const int pristineLines = LogCount::count() - lines;
        const bool drawn = nodeOf(pristine) != nullptr;
        const bool nodeVisible = drawn && nodeOf(pristine)->getIsVisible();
        QMap<QString, QVariant> defaults;
        for (const PropertyInfo& property : propertiesOf(pristine))
            if (isValueKind(property.kind))
                defaults.insert(property.name, QQmlProperty::read(pristine, property.name));

        // The same values declared in two orders read back the same; each value refused logs a line at most.
        QMap<QString, QString> firstValues, secondValues;
        QPointer<QObject> first =
            makeCounted("first", declared.size() + pristineLines, declared, firstValues);
        destroy(first);
        QPointer<QObject> second =
            makeCounted("second", declared.size() + pristineLines, declared, secondValues);
        if (second && first) {
            fail("the first declaration outlives its destruction");
        } else if (second && !firstValues.isEmpty()) {
            for (const QString& name : declared) {
                if (secondValues.value(name) != firstValues.value(name) &&
                    !differenceExplained(name, firstValues.value(name), second, declared))
                    fail(QString("%1 reads %2 declared in one order and %3 in the other")
                             .arg(name, firstValues.value(name), secondValues.value(name)));
            }
        }
        destroy(pristine);

        // The run-time changes: one line at most each; then the defaults are taken back and it still draws.
        if (second) {
            changeAll(second, true);
            if (second) {
                restore(second, defaults);
                frames(2);
                if (drawn && second && m_root->property("isItem").toBool()) {
                    zanth2d::ZTNode* node = nodeOf(second);
                    if (!node)
                        fail("is no longer drawn after its values were taken back");
                    else if (node->getIsVisible() != nodeVisible)
                        fail("its node's visibility stays changed after its values were taken back");
                }
            }
        }
        destroy(second);

        // Its own handlers change it and its parent while the same values change and a finger taps it.
        QPointer<QObject> live = make("live");
        frames(2);
        tap(live);
        if (live)
            changeAll(live, false);
        tap(live);
        frames(3);
        destroy(live);
        step("unloading");
        m_engine.load("import Zanth 1.0\nGameWindow { width: 320; height: 240; displayFpsEnabled: false }\n");
        frames(2);
        m_root = nullptr;
        return m_failures;
    }

private:
    void step(const QString& what)
    {
        m_watchdog.step(m_path, what);
        // Each step on the report too, for finding where a case ends the program.
        static const bool verbose = qEnvironmentVariableIsSet("ZANTH_TYPES_VERBOSE");
        static QElapsedTimer clock;
        if (verbose)
            say(QString("case-step %1 ms: %2")
                    .arg(clock.isValid() ? clock.restart() : (clock.start(), 0))
                    .arg(what));
    }

    void fail(const QString& why)
    {
        if (!m_failures.contains(why))
            m_failures.append(why);
    }

    void frames(int count)
    {
        for (int i = 0; i < count; ++i) {
            m_engine.stepFrames(1);
            const qint64 grown = residentMegabytes() - m_baseMemory;
            if (grown > kMemoryLimitMegabytes) {
                fail(QString("memory grew by %1 MB").arg(grown));
                say("case-fail " + m_path + ": " + m_failures.last());
                say("case-end " + m_path);
                _exit(5);
            }
        }
    }

    // Whether a property that reads differently in the two orders is no fault of order: it reads differently
    // when declared the same way twice (levels with ids of chance), or another declared property writes it
    // too (a colour and its channels, a window's maximizeable that sets minimizeable), so the one declared
    // last wins.
    bool differenceExplained(const QString& name, const QString& firstValue, QObject* declaredInstance,
                             const QStringList& declared)
    {
        QPointer<QObject> again = make("first");
        const bool byChance = again && describe(QQmlProperty::read(again, name)) != firstValue;
        destroy(again);
        if (byChance)
            return true;
        // Tried on an instance with nothing declared and on one as declared (a range given, say).
        for (const char* base : {"pristine", "second"}) {
            for (const QString& other : declared) {
                if (other != name && changesWithAny(base, name, other, declaredInstance))
                    return true;
            }
        }
        return false;
    }

    // Whether writing one of the values the written property was declared with, or one a little off its
    // own, changes the watched one.
    bool changesWithAny(const char* base, const QString& watched, const QString& written,
                        QObject* declaredInstance)
    {
        QVariantList values = m_plainValues.value(written);
        const QVariant current = QQmlProperty::read(declaredInstance, written);
        values << current << perturbed(current);
        for (const QVariant& value : values)
            if (value.isValid() && changes(base, watched, written, value))
                return true;
        return false;
    }

    // A value of the same kind that differs from the given one (invalid for kinds it can't tell).
    static QVariant perturbed(const QVariant& value)
    {
        switch (value.metaType().id()) {
        case QMetaType::Bool:
            return !value.toBool();
        case QMetaType::Int:
            return value.toInt() == 1 ? 2 : 1;
        case QMetaType::Double:
        case QMetaType::Float: {
            const double d = value.toDouble();
            return std::isfinite(d) && d != 0 ? d * 2 + 1 : 1.0;
        }
        case QMetaType::QString:
            return value.toString() + "x";
        case QMetaType::QColor:
            return QColor(value.value<QColor>().rgba() ^ 0xff5a5a5a);
        case QMetaType::QPointF:
            return value.toPointF() + QPointF(7, 7);
        default:
            return {};
        }
    }

    // Whether writing the value to one property of a new instance (of the base component) changes another:
    // as made, or with the watched property given another value first (a write that sets the watched one
    // to the value it has changes nothing to see).
    bool changes(const char* base, const QString& watched, const QString& written, const QVariant& value)
    {
        bool changed = false;
        for (int pass = 0; pass < 2 && !changed; ++pass) {
            QPointer<QObject> fresh = make(base);
            if (fresh && pass == 1) {
                const QVariant other = perturbed(QQmlProperty::read(fresh, watched));
                if (!other.isValid()) {
                    destroy(fresh);
                    break;
                }
                m_delivery.run([&] { QQmlProperty::write(fresh, watched, other); });
            }
            if (fresh) {
                const QString before = describe(QQmlProperty::read(fresh, watched));
                m_delivery.run([&] { QQmlProperty::write(fresh, written, value); });
                changed = fresh && describe(QQmlProperty::read(fresh, watched)) != before;
            }
            destroy(fresh);
        }
        return changed;
    }

    QList<PropertyInfo> propertiesOf(QObject* object)
    {
        TypeInfo info;
        examineMetaObject(object->metaObject(), info);
        return info.properties;
    }

    zanth2d::ZTNode* nodeOf(QObject* object)
    {
        auto* item = qobject_cast<QQuickItem*>(object);
        return item ? m_engine.nodeOf(item) : nullptr;
    }

    QObject* make(const char* component)
    {
        step(QString("making %1").arg(component));
        QVariant made;
        m_delivery.run([&] {
            QMetaObject::invokeMethod(m_root, "make", Q_RETURN_ARG(QVariant, made),
                                      Q_ARG(QVariant, m_root->property(component)));
        });
        QObject* object = made.value<QObject*>();
        if (object)
            m_engine.wrapper().createSceneGraphTreeFromQmlTree(object);
        return object;
    }

    // Makes the declared object and reads the declared properties at once, before a frame can change
    // them (a typewriter types, an animation runs); then counts the lines of its first frames.
    QObject* makeCounted(const char* component, int allowed, const QStringList& declared,
                         QMap<QString, QString>& values)
    {
        const int before = LogCount::count();
        QObject* object = make(component);
        if (object) {
            for (const QString& name : declared) {
                const QVariant value = QQmlProperty::read(object, name);
                values.insert(name, describe(value));
                // Plain values (no object, which dies with its instance) for writing elsewhere.
                if (!(value.metaType().flags() & QMetaType::PointerToQObject) &&
                    value.metaType() != QMetaType::fromType<QJSValue>())
                    m_plainValues[name].append(value);
            }
        }
        frames(2);
        const int lines = LogCount::count() - before;
        if (lines > allowed)
            fail(QString("made as declared (%1) logs %2 lines for %3 values: %4")
                     .arg(component)
                     .arg(lines)
                     .arg(allowed)
                     .arg(LogCount::lastLines(lines)));
        if (!object)
            fail(QString("cannot be made as declared (%1)").arg(component));
        return object;
    }

    void destroy(QPointer<QObject>& object)
    {
        step("destroying");
        if (object)
            m_delivery.run([&] { object->deleteLater(); });
        frames(2);
    }

    // Each change with the frames after it; counted, at most one line each.
    void changeAll(QPointer<QObject>& target, bool counted)
    {
        const int count = m_root->property("changeCount").toInt();
        for (int i = 0; i < count && target; ++i) {
            step(QString("change %1").arg(i));
            const int before = LogCount::count();
            m_delivery.run([&] {
                QMetaObject::invokeMethod(m_root, "change",
                                          Q_ARG(QVariant, QVariant::fromValue(target.data())),
                                          Q_ARG(QVariant, i));
            });
            frames(2);
            const int lines = LogCount::count() - before;
            if (counted && lines > 1)
                fail(
                    QString("change %1 logs %2 lines: %3").arg(i).arg(lines).arg(LogCount::lastLines(lines)));
        }
    }

    // Writes every value-like property back to its default (twice, so that values bound to each other
    // settle), then each once more, read back at once: each takes the value it is given (two names of one
    // value, a colour and its alpha, take it in turn).
    void restore(QPointer<QObject>& target, const QMap<QString, QVariant>& defaults)
    {
        step("taking the defaults back");
        m_delivery.run([&] {
            for (int pass = 0; pass < 2 && target; ++pass)
                for (auto it = defaults.cbegin(); it != defaults.cend() && target; ++it)
                    QQmlProperty::write(target, it.key(), it.value());
        });
        for (auto it = defaults.cbegin(); it != defaults.cend() && target; ++it) {
            QString now;
            m_delivery.run([&] {
                QQmlProperty::write(target, it.key(), it.value());
                if (target)
                    now = describe(QQmlProperty::read(target, it.key()));
            });
            if (target && now != describe(it.value()))
                fail(QString("%1 does not take its default %2 back: reads %3")
                         .arg(it.key(), describe(it.value()), now));
        }
    }

    void tap(QPointer<QObject>& object)
    {
        auto* item = qobject_cast<QQuickItem*>(object.data());
        if (!item)
            return;
        step("tapping");
        QPointF centre = item->mapToScene(QPointF(item->width() / 2, item->height() / 2));
        if (!std::isfinite(centre.x()) || !std::isfinite(centre.y()))
            centre = QPointF(10, 10);
        GLViewFinger finger([this] { frames(1); });
        finger.tap(float(qBound(1.0, centre.x(), 319.0)), float(qBound(1.0, centre.y(), 239.0)));
    }

    static constexpr qint64 kMemoryLimitMegabytes = 1500;

    InProcessEngine& m_engine;
    Watchdog& m_watchdog;
    EventDelivery m_delivery;
    // The plain values each declared property read in the declared instances.
    QMap<QString, QVariantList> m_plainValues;
    QString m_path;
    QQuickItem* m_root = nullptr;
    QStringList m_failures;
    qint64 m_baseMemory = 0;
};

QString existingImage()
{
    QStringList images;
    QDirIterator it(":/qml/Zanth", {"*.png"}, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext())
        images.append(it.next());
    images.sort();
    return images.isEmpty() ? QString() : "qrc" + images.first();
}

QList<TypeInfo> catalogue(InProcessEngine& engine)
{
    QList<TypeInfo> types = registeredCppTypes();
    for (const QString& name : qmldirComponents(":/qml/Zanth/qmldir"))
        types.append(examineComponent(*engine.view().engine(), name));
    return types;
}

QString argument(const QStringList& arguments, const QString& name, const QString& fallback = {})
{
    const int at = int(arguments.indexOf(name));
    return at >= 0 && at + 1 < arguments.size() ? arguments[at + 1] : fallback;
}

} // namespace

int main(int argc, char** argv)
{
    LogCount::captureStandardOutput();
    if (argc == 3 && QByteArray(argv[1]) == "--expand") {
        QFile file(argv[2]);
        const QByteArray qml =
            file.open(QIODevice::ReadOnly) ? TypeCaseFile::toQml(file.readAll()) : QByteArray();
        std::fwrite(qml.constData(), 1, size_t(qml.size()), report);
        return qml.isEmpty() ? 1 : 0;
    }
    InProcessEngine engine(argc, argv, "Zanth types");
    if (!engine.started())
        return 1;
    LogCount::install();
    // A game's modal dialog (a message box of the game network, one) would wait for a user: it is
    // answered as a user would, so that the case goes on.
    QTimer dialogCloser;
    QObject::connect(&dialogCloser, &QTimer::timeout, [] {
        if (QWidget* dialog = QApplication::activeModalWidget())
            dialog->close();
    });
    dialogCloser.start(100);
    const QStringList arguments = QCoreApplication::arguments();

    if (arguments.contains("--catalogue") || arguments.contains("--generate")) {
        const QList<TypeInfo> types = catalogue(engine);
        const QString folder = argument(arguments, "--generate");
        const quint64 seed = argument(arguments, "--seed", "1").toULongLong();
        const int cases = argument(arguments, "--cases", "1").toInt();
        const QStringList only = argument(arguments, "--types").split(',', Qt::SkipEmptyParts);
        TypeCaseGenerator generator(types, existingImage());
        int properties = 0;
        for (const TypeInfo& type : types) {
            int own = 0;
            for (const PropertyInfo& property : type.properties)
                own += property.engineOwned;
            properties += int(type.properties.size());
            say(QString("type %1.%2 %3 %4 properties (%5 own) %6 signals%7")
                    .arg(type.module, type.name, type.fromQmldir ? "qmldir" : "registry")
                    .arg(type.properties.size())
                    .arg(own)
                    .arg(type.signalNames.size())
                    .arg(type.error.isEmpty() ? QString() : " error: " + type.error.simplified()));
            if (folder.isEmpty() || !type.error.isEmpty() || (!only.isEmpty() && !only.contains(type.name)))
                continue;
            const int count = std::max(cases, TypeCaseGenerator::casesToCoverAll(type));
            for (int i = 0; i < count; ++i)
                writeTestFile(QString("%1/%2.%3-%4.typecase").arg(folder, type.module, type.name).arg(i),
                              generator.generate(type, seed, i));
        }
        for (const QString& name : registeredButNotDeclarable())
            say("not-declarable " + name);
        say(QString("catalogue %1 types %2 properties").arg(types.size()).arg(properties));
        return 0;
    }

    const int runAt = int(arguments.indexOf("--run"));
    if (runAt < 0) {
        std::fprintf(stderr, "usage: %s --catalogue | --generate DIR --seed S --cases N | --run FILE...\n",
                     argv[0]);
        return 2;
    }
    Watchdog watchdog(30.0 * deadlineScale());
    CaseRunner runner(engine, watchdog);
    for (const QString& path : arguments.mid(runAt + 1)) {
        say("case-begin " + path);
        for (const QString& failure : runner.run(path))
            say("case-fail " + path + ": " + failure);
        say("case-end " + path);
    }
    return 0;
}
