#pragma once

// Embervale run as its own program, as the user starts it, with real clicks and keys (xdotool) and
// screenshots; for the end-to-end tests of tests/qml/. Tests that use it hold a VisibleWindowLock.

#include "EngineProcess.h"
#include "TestProgramPath.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPoint>
#include <QString>

#include <chrono>
#include <cstdio>
#include <string>
#include <thread>
#include <vector>

inline const char* const kTitle = "Embervale for Zanth";
// Where the menus' pull-ups (39 wide on the window) start when the menus are hidden and shown.
inline constexpr int kMainHidden = 0, kMainShown = 384, kPropertiesShown = 536, kPropertiesHidden = 920;

inline QString storageFolder()
{
    return QDir::homePath() + "/Documents/Embervale for Zanth/particles/";
}

// Its dialogs are Qt widgets: they need the X server too.
inline const char* platform()
{
    qputenv("QT_QPA_PLATFORM", "xcb");
    return "../embervale";
}

class Embervale : public EngineProcess
{
public:
    // arguments: files to open, as on the command line.
    explicit Embervale(std::vector<std::string> arguments = {})
        : EngineProcess(kTitle, "", {}, platform(), std::move(arguments))
    {
    }

    // Waits for the first drawn frame: the main menu's pull-up at rest at the left edge.
    // Generous: a loaded machine runs the sanitised program many times slower.
    bool ready() { return waitForLine("Embervale: started", 60.0) && waitForPullUp(kMainHidden, 60.0); }

    bool hasParticles() { return ready() && countInOutput("Particle type is not available") == 0; }

    static bool orange(const QColor& c) { return c.red() > 150 && c.blue() < 100; }
    // Clearly warmer than blue: flames on black.
    static bool fiery(const QColor& c) { return c.red() > 80 && c.red() > c.blue() + 40; }
    // Nearly white: text on dark panels.
    static bool white(const QColor& c) { return c.red() > 200 && c.green() > 200 && c.blue() > 200; }

    // A pull-up whose box starts at x = left on the window's middle row: orange rims at both ends, its dark
    // inside between them. A menu on its way shows other orange lines there (its buttons' rims) but not this.
    static bool pullUpAt(const QImage& image, int left)
    {
        const auto at = [&](int x) { return image.valid(x, 320) ? image.pixelColor(x, 320) : QColor(); };
        return orange(at(left + 1)) && orange(at(left + 38)) && !orange(at(left + 20)) &&
               !orange(at(left + 28));
    }
    bool waitForPullUp(int left, double seconds)
    {
        return waitFor([&] { return pullUpAt(screenshot(), left); }, seconds);
    }

    // Slides a menu in or out by a tap on its pull-up and waits until the pull-up has come to rest at the
    // other end (tapped again when the menu never set off: a tap lost on a busy machine).
    bool slideMenu(int fromX, int toX)
    {
        const int tapX = fromX + 20;
        click(tapX, 320);
        if (waitForPullUp(toX, 5.0))
            return true;
        if (pullUpAt(screenshot(), fromX))
            click(tapX, 320);
        return waitForPullUp(toX, 10.0);
    }
    bool openMainMenu() { return slideMenu(kMainHidden, kMainShown); }
    bool closeMainMenu() { return slideMenu(kMainShown, kMainHidden); }
    bool openPropertiesMenu() { return slideMenu(kPropertiesHidden, kPropertiesShown); }
    bool closePropertiesMenu() { return slideMenu(kPropertiesShown, kPropertiesHidden); }

    // Drops the file on the window at the point (window points), as a desktop's file manager does.
    bool dropFile(const QString& path, const QPoint& at)
    {
        return runCommand("timeout 20 " + testProgramPath("FileDropProgram") + " " + windowId() + " " +
                          std::to_string(at.x()) + " " + std::to_string(at.y()) + " '" + path.toStdString() +
                          "'") == 0;
    }

    // Asks the window to close as the window manager's close button does.
    bool closeWindow()
    {
        return runCommand("timeout 20 " + testProgramPath("WindowCloseProgram") + " " + windowId()) == 0;
    }

    // Answers the next dialog of the program titled `title` (any other window of the program when title is
    // empty): replaces its text when typeText, then presses the key (Return: OK, Escape: Cancel).
    bool answer(const std::string& title, const std::string& text = {}, bool typeText = true,
                const std::string& press = "Return")
    {
        const std::string main = windowId();
        const std::string search =
            title.empty() ? "--pid " + std::to_string(pid()) : "--name '^" + title + "$'";
        const std::string keys =
            typeText ? "xdotool key --clearmodifiers ctrl+a && xdotool type --delay 20 '" + text + "' && "
                     : "";
        const std::string find = "xdotool search --onlyvisible " + search + " 2>/dev/null";
        // The first titled window (a file dialog's completer popup has no title) that has the keyboard focus
        // within five seconds (it takes it as it shows, or is given it): one that went as it was found, the
        // last dialog closing, is looked for again. It is answered once it has gone, so that a dialog still
        // closing is not taken for the next one; the key is pressed again when a busy machine lost it.
        const std::string focused = "[ \"$(xdotool getwindowfocus 2>/dev/null)\" = \"$id\" ]";
        const std::string takeFocus =
            "{ for f in $(seq 50); do " + focused +
            " && break; xdotool windowfocus \"$id\" 2>/dev/null; sleep 0.1; done; " + focused + "; }";
        const std::string focus = "timeout 5 xdotool windowfocus --sync \"$id\" 2>/dev/null";
        const std::string out =
            commandOutput("for i in $(seq 300); do id=$(for w in $(" + find + " | grep -v '^" + main +
                          "$'); do "
                          "[ -n \"$(xdotool getwindowname $w 2>/dev/null)\" ] && echo $w; done | head -n 1); "
                          "[ -n \"$id\" ] && " +
                          takeFocus +
                          " && break; id=; sleep 0.1; done; "
                          "[ -n \"$id\" ] && " +
                          keys + "for try in 1 2 3; do xdotool key --clearmodifiers " + press +
                          "; "
                          "for i in $(seq 50); do " +
                          find + " | grep -qx \"$id\" || break; sleep 0.1; done; " + find +
                          " | grep -qx \"$id\" || { echo answered; break; }; " + focus + "; done 2>&1");
        if (out.find("answered") == std::string::npos)
            std::fprintf(
                stderr, "answering \"%s\" failed: %s %s\n", title.c_str(), out.c_str(),
                commandOutput(
                    "for w in $(xdotool search --name '.*'); do echo $w $(xdotool getwindowname $w); done")
                    .c_str());
        return out.find("answered") != std::string::npos;
    }
};

// The values of the effect at the point as the program prints them on a click there: the live emitter's
// properties (empty when nothing was picked).
inline QJsonObject effectJson(Embervale& run, const QPoint& at, int clicks = 3)
{
    const std::string key = "\"maxParticles\"";
    const int before = run.countInOutput(key);
    // The newest print once its line is whole: the output comes through a pipe in pieces, and a long
    // line can be read half.
    std::string line;
    const auto printed = [&] {
        if (run.countInOutput(key) <= before)
            return false;
        const std::string all = run.output();
        const size_t found = all.rfind(key);
        const size_t end = all.find('\n', found);
        if (end == std::string::npos)
            return false;
        const size_t start = all.rfind('\n', found) + 1;
        line = all.substr(start, end - start);
        return true;
    };
    // Clicked again when nothing came: a click lost on a busy machine.
    bool found = false;
    for (int attempt = 0; attempt < clicks && !found; ++attempt) {
        run.click(at.x(), at.y());
        found = EngineProcess::waitFor(printed, 10.0);
    }
    if (!found)
        return {};
    const size_t brace = line.find('{');
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(
        QByteArray::fromStdString(line.substr(brace == std::string::npos ? 0 : brace)), &error);
    EXPECT_EQ(error.error, QJsonParseError::NoError) << error.errorString().toStdString() << " in: " << line;
    return document.object();
}

// Pixels in the rectangle (which may reach past the image) that pass the test.
inline int countPixels(const QImage& image, const QRect& wanted,
                       const std::function<bool(const QColor&)>& test)
{
    const QRect area = wanted.intersected(image.rect());
    int count = 0;
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            count += test(image.pixelColor(x, y));
    return count;
}

// Pixels whose grey differs by more than a little between two pictures of one size (all of them when the
// sizes differ).
inline int differingPixels(const QImage& a, const QImage& b)
{
    if (a.size() != b.size())
        return a.width() * a.height() + b.width() * b.height();
    int count = 0;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x)
            count += qAbs(qGray(a.pixel(x, y)) - qGray(b.pixel(x, y))) > 40;
    return count;
}

// Waits until the rectangle's picture stops changing (a flick or slide has come to rest; keep the frame
// rate's figures at the bottom left out of it): two screenshots
// 150 ms apart that differ in fewer than 20 pixels.
inline bool waitUntilStill(Embervale& run, const QRect& area, double seconds = 6.0)
{
    QImage last = run.screenshot().copy(area);
    return EngineProcess::waitFor(
        [&] {
            std::this_thread::sleep_for(std::chrono::milliseconds(150));
            const QImage now = run.screenshot().copy(area);
            int changed = 0;
            for (int y = 0; y < now.height() && y < last.height(); ++y)
                for (int x = 0; x < now.width() && x < last.width(); ++x)
                    changed += qAbs(qGray(now.pixel(x, y)) - qGray(last.pixel(x, y))) > 40;
            last = now;
            return changed < 20;
        },
        seconds);
}
