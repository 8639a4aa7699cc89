// Every QML type the engine registers (the C++ types of "Zanth" and "Box2D" 1.0 and the components of the
// library's qmldir), declared with values from the edges of each property's kind in two orders, changed at
// run time, and changed from inside its own signal handlers: nothing aborts, hangs, grows without bound or
// wakes a sanitizer; a refused value logs one line at most and leaves the item drawn and taking the next
// value; declared values read back the same in either order. The cases run in RegisteredTypesProgram, a
// batch a child; a failing case is printed whole, to be kept in type-cases/ where every file runs again.
//
// ZANTH_TYPES_SEED (default 1), ZANTH_TYPES_CASES (cases a type at least, default 1; every property is
// covered whatever the number), ZANTH_TYPES_ONLY (type names, comma-separated) and ZANTH_TYPES_WORKERS
// (children at once, default 2) make the longer runs of scripts/fuzz.sh.

#include <gtest/gtest.h>

#include "ProgramRun.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <deque>
#include <map>
#include <mutex>
#include <set>
#include <thread>

namespace {

const char* const kProgram = "RegisteredTypesProgram";

std::string environment(const char* name, const std::string& fallback)
{
    const char* value = std::getenv(name);
    return value && *value ? value : fallback;
}

QStringList lines(const std::string& output)
{
    return QString::fromStdString(output).split('\n');
}

// The children's sanitizers: a stack for an abort (a failed assertion), and Qt's own binding leaks
// left out (qt-binding-leaks.supp tells which).
void prepareChildEnvironment()
{
    static const bool prepared = [] {
        const std::string asan = environment("ASAN_OPTIONS", "detect_leaks=1:abort_on_error=1");
        setenv("ASAN_OPTIONS", (asan + ":handle_abort=1").c_str(), 1);
        const std::string lsan = environment("LSAN_OPTIONS", "");
        const std::string suppressions =
            "suppressions=" ZANTH_CHECKOUT "/tests/qml/Zanth/qt-binding-leaks.supp";
        setenv("LSAN_OPTIONS", (lsan.empty() ? suppressions : lsan + ":" + suppressions).c_str(), 1);
        return true;
    }();
    (void)prepared;
}

// The failures of each case file that failed.
using Failures = std::map<std::string, std::vector<std::string>>;

// Runs the files in children, a batch each, several children at once. A child that aborts or hangs
// fails the case it was running; the cases after it run in a new child.
Failures runCases(std::deque<std::string> files, int workers, size_t batchSize = 12)
{
    prepareChildEnvironment();
    Failures failures;
    std::map<std::string, int> unstarted;
    // Files of a batch that failed only after its last case (a leak found at exit): each runs again alone,
    // so that the failure names its own case.
    std::set<std::string> alone;
    std::mutex mutex;
    auto work = [&] {
        for (;;) {
            std::vector<std::string> batch;
            {
                std::lock_guard<std::mutex> lock(mutex);
                while (!files.empty() && batch.size() < batchSize &&
                       (batch.empty() || !alone.count(files.front()))) {
                    batch.push_back(files.front());
                    files.pop_front();
                    if (alone.count(batch.back()))
                        break;
                }
            }
            if (batch.empty())
                return;
            std::vector<std::string> arguments = {"--run"};
            arguments.insert(arguments.end(), batch.begin(), batch.end());
            ProgramRun child(kProgram, "Zanth types", arguments);
            // The child's own watchdog ends a case after 30 s; this one is for a child that cannot.
            const int status = child.waitExit(90.0 + 40.0 * double(batch.size()));
            const std::string output = child.output();
            std::set<std::string> begun, ended;
            std::string current;
            std::lock_guard<std::mutex> lock(mutex);
            for (const QString& line : lines(output)) {
                static const QRegularExpression report("^case-(begin|end|fail|hang) ([^:]+)(?:: (.*))?$");
                const QRegularExpressionMatch match = report.match(line);
                if (!match.hasMatch())
                    continue;
                const std::string file = match.captured(2).toStdString();
                const QString kind = match.captured(1);
                if (kind == "begin") {
                    begun.insert(file);
                    current = file;
                } else if (kind == "end") {
                    ended.insert(file);
                    current.clear();
                } else {
                    failures[file].push_back((kind == "hang" ? "hangs: " : "") +
                                             match.captured(3).toStdString());
                }
            }
            if (status != 0) {
                // The output's last lines tell why (an assertion, a sanitizer's report).
                const QStringList all = lines(output);
                const std::string tail =
                    all.mid(std::max<qsizetype>(0, all.size() - 40)).join("\n").toStdString();
                const std::string why =
                    "the program ended with status " + std::to_string(status) + ":\n" + tail;
                if (!current.empty()) {
                    failures[current].push_back(why);
                } else if (!begun.empty() && batch.size() > 1 && ended.size() == batch.size()) {
                    for (const std::string& file : batch) {
                        alone.insert(file);
                        files.push_back(file);
                    }
                } else if (!begun.empty()) {
                    failures[batch.front()].push_back("after its batch ended: " + why);
                } else {
                    // A child that ends before its first case (killed while memory runs short, say) is no
                    // fault of the cases: they run again, and fail only when that keeps happening.
                    for (const std::string& file : batch)
                        if (++unstarted[file] == 3)
                            failures[file].push_back("three children ended before running it: " + why);
                }
            }
            for (const std::string& file : batch)
                if (!begun.count(file) && (status != 0 || !current.empty()) && unstarted[file] < 3)
                    files.push_back(file);
        }
    };
    std::vector<std::thread> threads;
    for (int i = 0; i < workers; ++i)
        threads.emplace_back(work);
    for (std::thread& thread : threads)
        thread.join();
    return failures;
}

// Fails the test with each failing file printed whole (and copied to ZANTH_TYPES_KEEP when set).
void reportFailures(const Failures& failures)
{
    const QString keep = QString::fromStdString(environment("ZANTH_TYPES_KEEP", ""));
    for (const auto& [file, reasons] : failures) {
        QFile content(QString::fromStdString(file));
        if (!keep.isEmpty())
            content.copy(QDir(keep).filePath(QFileInfo(content.fileName()).fileName()));
        content.open(QIODevice::ReadOnly);
        std::string all;
        for (const std::string& reason : reasons)
            all += "  - " + reason + "\n";
        ADD_FAILURE() << file << " fails:\n"
                      << all << "Keep it in tests/qml/Zanth/type-cases/ once mended:\n"
                      << content.readAll().toStdString();
    }
}

std::vector<std::string> caseFilesIn(const QString& folder)
{
    std::vector<std::string> files;
    const QStringList names = QDir(folder).entryList({"*.qml", "*.typecase"}, QDir::Files, QDir::Name);
    for (const QString& name : names)
        files.push_back(QDir(folder).filePath(name).toStdString());
    return files;
}

int workers()
{
    return std::max(1, std::stoi(environment("ZANTH_TYPES_WORKERS", "2")));
}

} // namespace

TEST(RegisteredTypes, everyTypeOfTheRegistryAndTheQmldirIsFoundAndMadeWithNothingDeclared)
{
    ProgramRun child(kProgram, "Zanth types", {"--catalogue"});
    ASSERT_EQ(child.waitExit(120), 0) << child.output();
    const std::string output = child.output();
    // Every component the library lists for games.
    QFile qmldir(ZANTH_CHECKOUT "/qml/Zanth/qmldir");
    ASSERT_TRUE(qmldir.open(QIODevice::ReadOnly));
    int components = 0;
    for (const QString& line : QString(qmldir.readAll()).split('\n')) {
        const QStringList fields = line.simplified().split(' ');
        if (fields.size() != 3 || !fields[2].endsWith(".qml") || !fields[0].front().isUpper())
            continue;
        ++components;
        EXPECT_NE(output.find("type Zanth." + fields[0].toStdString() + " qmldir"), std::string::npos)
            << fields[0].toStdString();
    }
    EXPECT_GT(components, 60);
    // The C++ types of both modules, physics among them.
    EXPECT_NE(output.find("type Zanth.Particle registry"), std::string::npos);
    EXPECT_NE(output.find("type Box2D.World registry"), std::string::npos);
    for (const QString& line : lines(output))
        EXPECT_FALSE(line.startsWith("type ") && line.contains(" error: ")) << line.toStdString();
}

TEST(RegisteredTypes, generatedCasesOfEveryTypeRunWithoutAFault)
{
    QTemporaryDir folder;
    const std::string seed = environment("ZANTH_TYPES_SEED", "1");
    ProgramRun generate(kProgram, "Zanth types",
                        {"--generate", folder.path().toStdString(), "--seed", seed, "--cases",
                         environment("ZANTH_TYPES_CASES", "1"), "--types",
                         environment("ZANTH_TYPES_ONLY", "")});
    ASSERT_EQ(generate.waitExit(120), 0) << generate.output();
    const std::vector<std::string> files = caseFilesIn(folder.path());
    ASSERT_FALSE(files.empty());
    std::printf("seed %s: %zu cases\n", seed.c_str(), files.size());
    const Failures failures = runCases({files.begin(), files.end()}, workers());
    reportFailures(failures);
}

TEST(RegisteredTypes, everyKeptCaseRunsWithoutAFault)
{
    const std::vector<std::string> files = caseFilesIn(ZANTH_CHECKOUT "/tests/qml/Zanth/type-cases");
    ASSERT_FALSE(files.empty());
    reportFailures(runCases({files.begin(), files.end()}, workers()));
}
