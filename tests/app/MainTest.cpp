// Embervale started as ./run.sh starts it, from the checkout, and from its build folder or any other
// folder: the checkout's plugins/generic holds the widget skin's QML but not its images, which only the
// resource tree has. Each start draws the menus' pull-ups and prints nothing. A first start compiles no
// QML: the program's and the engine's come compiled in.

#include <gtest/gtest.h>

#include "Deadline.h"
#include "ProgramRun.h"
#include "ShellCommand.h"
#include "VisibleWindowLock.h"

#include <QColor>
#include <QDirIterator>
#include <QImage>
#include <QRegularExpression>
#include <QSettings>
#include <QStringList>
#include <QTemporaryDir>

#include <chrono>
#include <cstdlib>
#include <string>
#include <thread>

namespace {

const VisibleWindowLock g_windowLock;

class Embervale : public ProgramRun
{
public:
    explicit Embervale(const std::string& workingFolder)
        : ProgramRun("../embervale", "Embervale for Zanth", {}, nullptr, workingFolder)
    {
    }

    QImage screenshot()
    {
        const std::string file = m_shots.filePath("window.png").toStdString();
        runCommand("import -window " + windowId() + " " + file + " 2>/dev/null");
        return QImage(QString::fromStdString(file));
    }

private:
    QTemporaryDir m_shots;
};

bool orange(const QColor& c)
{
    return c.red() > 150 && c.blue() < 100;
}

// A menu's pull-up (39 wide) whose box starts at x = left on the window's middle row: orange rims at
// both ends, its dark inside between them.
bool pullUpAt(const QImage& image, int left)
{
    const auto at = [&](int x) { return image.valid(x, 320) ? image.pixelColor(x, 320) : QColor(); };
    return orange(at(left + 1)) && orange(at(left + 38)) && !orange(at(left + 20));
}

bool bothPullUpsShow(Embervale& run)
{
    // Generous: a sanitised program on a loaded machine starts many times slower.
    return waitUntil(
        [&] {
            const QImage image = run.screenshot();
            return pullUpAt(image, 0) && pullUpAt(image, 920);
        },
        60, 200);
}

} // namespace

TEST(EmbervaleStart, fromTheCheckoutTheBuildFolderOrAnotherFolderItDrawsItsMenusAndPrintsNothing)
{
    // The program and its file dialogs need the X server.
    setenv("QT_QPA_PLATFORM", "xcb", 1);
    QTemporaryDir elsewhere;
    const std::string folders[] = {ZANTH_CHECKOUT, testProgramPath(".."), elsewhere.path().toStdString()};
    for (const std::string& folder : folders) {
        SCOPED_TRACE("started in " + folder);
        Embervale run(folder);
        ASSERT_FALSE(run.windowId().empty()) << run.output();
        EXPECT_TRUE(bothPullUpsShow(run)) << run.output();
        EXPECT_EQ(run.output(), "");
    }
}

// QML compiled while a program runs is kept in the disk cache below HOME; the program's and the engine's
// files are compiled into the program, so a first start leaves nothing there.
TEST(EmbervaleStart, aFirstStartCompilesNoQmlOfItsOwnOrOfTheEngine)
{
    setenv("QT_QPA_PLATFORM", "xcb", 1);
    QTemporaryDir home;
    QTemporaryDir elsewhere;
    const std::string previousHome = std::getenv("HOME") ? std::getenv("HOME") : "";
    const std::string previousConfig = std::getenv("XDG_CONFIG_HOME") ? std::getenv("XDG_CONFIG_HOME") : "";
    setenv("HOME", home.path().toLocal8Bit().constData(), 1);
    unsetenv("XDG_CACHE_HOME");
    unsetenv("XDG_CONFIG_HOME");
    {
        Embervale run(elsewhere.path().toStdString());
        setenv("HOME", previousHome.c_str(), 1);
        if (!previousConfig.empty())
            setenv("XDG_CONFIG_HOME", previousConfig.c_str(), 1);
        ASSERT_FALSE(run.windowId().empty()) << run.output();
        ASSERT_TRUE(bothPullUpsShow(run)) << run.output();
        // The language the first start stores once its first frame is there reaches the disk.
        const QString settingsFile = home.path() + "/.config/net.zanth.embervale/Embervale for Zanth.conf";
        EXPECT_TRUE(waitUntil(
            [&] {
                return !QSettings(settingsFile, QSettings::IniFormat)
                            .value("currentLanguage")
                            .toString()
                            .isEmpty();
            },
            20.0))
            << settingsFile.toStdString();
    }
    QStringList compiled;
    QDirIterator files(home.path(), {"*.qmlc", "*.jsc"}, QDir::Files | QDir::Hidden,
                       QDirIterator::Subdirectories);
    while (files.hasNext())
        compiled << files.next();
    EXPECT_TRUE(compiled.isEmpty()) << compiled.join("\n").toStdString();
}

// With ZANTH_STARTUP_TIMELINE set, the start logs its steps in order, each with the time since the
// process began and the main thread's CPU time, neither going back, up to the first frame.
TEST(EmbervaleStart, aTimedStartLogsEachStepInOrderUpToTheFirstFrame)
{
    setenv("QT_QPA_PLATFORM", "xcb", 1);
    setenv("ZANTH_STARTUP_TIMELINE", "1", 1);
    QTemporaryDir elsewhere;
    Embervale run(elsewhere.path().toStdString());
    unsetenv("ZANTH_STARTUP_TIMELINE");
    ASSERT_FALSE(run.windowId().empty()) << run.output();
    ASSERT_TRUE(run.waitForLine("first frame drawn", 60.0)) << run.output();
    EXPECT_TRUE(bothPullUpsShow(run)) << run.output();

    const QStringList steps = {"main",
                               "Qt application",
                               "services and view",
                               "fonts and context",
                               "types registered",
                               "main file's types loaded",
                               "window ready, loading",
                               "main file created",
                               "scene mirrored",
                               "first frame drawn"};
    const QRegularExpression line(R"(^startup: ([0-9.]+) ms \(main thread's CPU ([0-9.]+) ms\) (.+)$)");
    QStringList logged;
    double lastMs = 0;
    double lastCpu = 0;
    for (const QString& text : QString::fromStdString(run.output()).split('\n', Qt::SkipEmptyParts)) {
        const QRegularExpressionMatch match = line.match(text);
        ASSERT_TRUE(match.hasMatch()) << text.toStdString();
        logged << match.captured(3);
        EXPECT_GE(match.captured(1).toDouble(), lastMs) << text.toStdString();
        EXPECT_GE(match.captured(2).toDouble(), lastCpu) << text.toStdString();
        lastMs = match.captured(1).toDouble();
        lastCpu = match.captured(2).toDouble();
    }
    EXPECT_EQ(logged, steps) << run.output();
    EXPECT_GT(lastCpu, 0.0);
}
