/*
 * Tests NativeUtils' desktop integration on a real X display. Dialogs block until answered, so a
 * test either arms a polling timer that finds the active modal dialog, or starts an xdotool script
 * that types into the window. Opened URLs are checked against the lines a fake xdg-open writes;
 * main() puts that script first on PATH. Each fixture owns a QQuickView, a NativeUtils bound to
 * it, and a Results collector connected before any call. main() also takes a window lock shared
 * with other display tests and starts a watchdog for dialogs nobody answers.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QDeadlineTimer>
#include <QFile>
#include <QFileDialog>
#include <QInputDialog>
#include <QMessageBox>
#include <QProcess>
#include <QPushButton>
#include <QQmlComponent>
#include <QQuickItem>
#include <QQuickView>
#include <QTemporaryDir>
#include <QThread>
#include <QTimer>

#include <functional>
#include <memory>

#include "VisibleWindowLock.h"
#include "nativeutils.h"

namespace {

// The folder of the recording xdg-open that main() puts first on PATH.
QString g_launcherDir;

QString recordFile()
{
    // The fake xdg-open appends one line per call here, holding all its arguments.
    return g_launcherDir + QStringLiteral("/opened.txt");
}

// The URLs handed to the desktop so far, one per call, waiting up to five seconds for `count` of them.
QStringList openedUrls(int count)
{
    // The opener runs as a separate process, so the whole file is read again on each pass. If
    // fewer than count lines ever arrive, what was read is returned, so the caller's comparison
    // shows it.
    const QDeadlineTimer deadline(5000);
    QStringList lines;
    while (!deadline.hasExpired()) {
        QFile file(recordFile());
        if (file.open(QIODevice::ReadOnly)) {
            // SkipEmptyParts drops the empty piece after the final newline.
            lines = QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
            if (lines.size() >= count) {
                break;
            }
        }
        QCoreApplication::processEvents();
        QThread::msleep(20);
    }
    return lines;
}

// Calls answer with the next modal dialog once it is open.
void answerNextDialog(std::function<void(QWidget*)> answer)
{
    // The timer is allocated on the heap because this function returns before the dialog opens.
    // The display call that follows runs the dialog's own event loop, and the 10 ms ticks fire
    // inside it.
    auto* timer = new QTimer;
    QObject::connect(timer, &QTimer::timeout, [timer, answer] {
        if (QWidget* dialog = QApplication::activeModalWidget(); dialog && dialog->isVisible()) {
            // Stopping before answer keeps a later tick from answering again while answer runs.
            timer->stop();
            timer->deleteLater();
            answer(dialog);
        }
    });
    timer->start(10);
}

struct Results
{
    // Each text result is recorded as "accepted:" or "rejected:" followed by its text, and each
    // message-box result as a bool, in order of arrival.
    explicit Results(NativeUtils& utils)
    {
        QObject::connect(&utils, &NativeUtils::textInputFinished, [this](bool accepted, const QString& text) {
            texts << (accepted ? QStringLiteral("accepted:") : QStringLiteral("rejected:")) + text;
        });
        QObject::connect(&utils, &NativeUtils::messageBoxFinished,
                         [this](bool accepted) { boxes << accepted; });
    }
    QStringList texts;
    QList<bool> boxes;
};

// Has only a signal shaped like NativeUtils::textInputFinished, to check forwarding. Q_OBJECT here
// is why the generated .moc file is included at the end.
class TextFieldDelegate : public QObject
{
    Q_OBJECT
signals:
    void textInputFinished(bool accepted, const QString& text);
};

class NativeUtilsTest : public ::testing::Test
{
protected:
    // Declaration order matters: view exists before utils takes its address, and utils before
    // results connects to it.
    QQuickView view;
    NativeUtils utils{&view};
    Results results{utils};
};

} // namespace

TEST_F(NativeUtilsTest, textInputAnsweredOnTheDisplayWithXdotool)
{
    QProcess xdotool;
    // The script polls up to 100 times at 0.1 s for a window titled exactly "Save as", then
    // focuses it, presses End, types " 2" and Return, turning "Fire" into "Fire 2". It starts
    // first because displayTextInput blocks until the dialog closes.
    xdotool.start(
        QStringLiteral("sh"),
        {QStringLiteral("-c"),
         QStringLiteral(
             "for i in $(seq 100); do id=$(xdotool search --name '^Save as$' 2>/dev/null | head -n 1); "
             "[ -n \"$id\" ] && break; sleep 0.1; done; [ -n \"$id\" ] && sleep 0.3 && "
             "xdotool windowfocus --sync \"$id\" && sleep 0.3 && "
             "xdotool key --clearmodifiers End && xdotool type --delay 30 ' 2' && "
             "xdotool key --clearmodifiers Return")});
    utils.displayTextInput(QStringLiteral("Save as"), QStringLiteral("Enter Particle Name"),
                           QStringLiteral("Fire"));
    // The dialog's own event loop may already have seen the script end.
    EXPECT_TRUE(xdotool.state() == QProcess::NotRunning || xdotool.waitForFinished(10000));
    // The script's stderr is shown if any xdotool step failed.
    EXPECT_EQ(xdotool.exitCode(), 0) << xdotool.readAllStandardError().toStdString();
    EXPECT_EQ(results.texts, QStringList{QStringLiteral("accepted:Fire 2")});
}

TEST_F(NativeUtilsTest, theFileDialogIsQtsOwnAndAnswersWithTheChosenFileOrNothing)
{
    QTemporaryDir folder;
    QFile chosen(folder.filePath(QStringLiteral("fire.plist")));
    ASSERT_TRUE(chosen.open(QIODevice::WriteOnly));
    chosen.close();
    QList<QPair<bool, QUrl>> answers;
    QObject::connect(&utils, &NativeUtils::fileDialogFinished, [&](bool accepted, const QUrl& file) {
        answers.append({accepted, file});
    });
    bool viewEnabledDuringDialog = true;
    // Accepts in the first round and rejects in the second, arming a new answerer before each
    // blocking call.
    for (const bool accept : {true, false}) {
        answerNextDialog([&, accept](QWidget* dialog) {
            auto* files = qobject_cast<QFileDialog*>(dialog);
            ASSERT_TRUE(files);
            // Qt's own dialog, not a native one, is what lets the timer find it as a QFileDialog
            // widget.
            EXPECT_TRUE(files->testOption(QFileDialog::DontUseNativeDialog));
            EXPECT_EQ(files->windowTitle(), QStringLiteral("Open"));
            EXPECT_EQ(files->nameFilters(), QStringList{QStringLiteral("Effects (*.plist)")});
            // The flag is only checked after the dialog closes. An ASSERT inside the lambda ends
            // only the lambda, not the test.
            viewEnabledDuringDialog = view.contentItem()->isEnabled();
            if (!accept) {
                files->reject();
                return;
            }
            files->selectFile(chosen.fileName());
            QMetaObject::invokeMethod(files, "accept");
        });
        utils.displayFileDialog(QStringLiteral("Open"), QStringLiteral("Effects (*.plist)"));
        EXPECT_FALSE(viewEnabledDuringDialog);
        EXPECT_TRUE(view.contentItem()->isEnabled());
    }
    ASSERT_EQ(answers.size(), 2);
    // An accepted dialog reports the selected file as a local-file URL.
    EXPECT_EQ(answers[0], qMakePair(true, QUrl::fromLocalFile(chosen.fileName())));
    // A rejected dialog reports false and an empty URL.
    EXPECT_EQ(answers[1], qMakePair(false, QUrl()));
}

TEST_F(NativeUtilsTest, textInputStartsWithTextElsePlaceholderAndBlocksTheView)
{
    bool viewEnabledDuringDialog = true;
    answerNextDialog([&](QWidget* dialog) {
        auto* input = qobject_cast<QInputDialog*>(dialog);
        ASSERT_TRUE(input);
        EXPECT_EQ(input->windowTitle(), QStringLiteral("Save as"));
        EXPECT_EQ(input->labelText(), QStringLiteral("Enter Particle Name"));
        // With no fourth argument, the dialog starts with the third one.
        EXPECT_EQ(input->textValue(), QStringLiteral("Fire"));
        viewEnabledDuringDialog = view.contentItem()->isEnabled();
        input->accept();
    });
    utils.displayTextInput(QStringLiteral("Save as"), QStringLiteral("Enter Particle Name"),
                           QStringLiteral("Fire"));
    EXPECT_FALSE(viewEnabledDuringDialog);
    EXPECT_TRUE(view.contentItem()->isEnabled());

    answerNextDialog([](QWidget* dialog) {
        auto* input = qobject_cast<QInputDialog*>(dialog);
        ASSERT_TRUE(input);
        // Given a fourth argument, the dialog starts with it instead of the third.
        EXPECT_EQ(input->textValue(), QStringLiteral("given"));
        input->setTextValue(QStringLiteral("typed"));
        // Text typed before rejecting is not reported: the result is "rejected:" with an empty
        // text.
        input->reject();
    });
    utils.displayTextInput(QStringLiteral("t"), QStringLiteral("d"), QStringLiteral("placeholder"),
                           QStringLiteral("given"));
    EXPECT_EQ(results.texts, (QStringList{QStringLiteral("accepted:Fire"), QStringLiteral("rejected:")}));
}

TEST_F(NativeUtilsTest, messageBoxButtonsAndResults)
{
    // Arms an answerer that checks the text and the button set, then clicks the given button.
    auto answerWith = [](QMessageBox::StandardButtons expected, QMessageBox::StandardButton pressed) {
        answerNextDialog([=](QWidget* dialog) {
            auto* box = qobject_cast<QMessageBox*>(dialog);
            ASSERT_TRUE(box);
            EXPECT_EQ(box->text(), QStringLiteral("Quit?"));
            EXPECT_EQ(box->standardButtons(), expected);
            box->button(pressed)->click();
        });
    };
    answerWith(QMessageBox::Ok | QMessageBox::Cancel, QMessageBox::Cancel);
    // Mode 2 shows Ok and Cancel, and pressing Cancel gives false. Mode 3 shows the same pair and
    // gives true on Ok. The default shows Ok only.
    utils.displayMessageBox(QStringLiteral("Quit?"), QString(), 2);
    answerWith(QMessageBox::Ok | QMessageBox::Cancel, QMessageBox::Ok);
    utils.displayMessageBox(QStringLiteral("Quit?"), QString(), 3);
    answerWith(QMessageBox::Ok, QMessageBox::Ok);
    utils.displayMessageBox(QStringLiteral("Quit?"));

    answerNextDialog([](QWidget* dialog) {
        auto* box = qobject_cast<QMessageBox*>(dialog);
        ASSERT_TRUE(box);
        EXPECT_EQ(box->informativeText(), QStringLiteral("The effect was saved."));
        box->reject();
    });
    // Mode 1 with informative text is closed by reject() and still reports true: the fourth
    // expected result.
    utils.displayMessageBox(QStringLiteral("Saved"), QStringLiteral("The effect was saved."), 1);
    EXPECT_EQ(results.boxes, (QList<bool>{false, true, true, true}));
    EXPECT_TRUE(view.contentItem()->isEnabled());
}

TEST_F(NativeUtilsTest, sendEmailHandsAnEncodedMailtoUrlToTheDesktop)
{
    // Removed so that only this test's URLs are counted.
    QFile::remove(recordFile());
    utils.sendEmail(QStringLiteral("someone@example.com"), QStringLiteral("Fire & Ice=1"),
                    QStringLiteral("{ \"a\" : 0.5 }\nline 2 \u00fc+#%?"));
    // Each call's opener runs as its own process, so waiting for the first URL keeps it first in
    // the file.
    ASSERT_EQ(openedUrls(1).size(), 1);
    utils.sendEmail(QStringLiteral("someone@example.com"));
    utils.sendEmail(QStringLiteral("someone@example.com"), QString(), QStringLiteral("body only"));
    utils.openUrl(QStringLiteral("http://example.com/a b"));
    // Space becomes %20, & %26, = %3D, newline %0A, ü its UTF-8 %C3%BC, + %2B, # %23, % %25 and ?
    // %3F. An empty subject or body is left out of the URL entirely.
    EXPECT_EQ(
        openedUrls(4),
        (QStringList{QStringLiteral(
                         "mailto:someone@example.com?subject=Fire%20%26%20Ice%3D1&body=%7B%20%22a%22%20%3A%20"
                         "0.5%20%7D%0Aline%202%20%C3%BC%2B%23%25%3F"),
                     QStringLiteral("mailto:someone@example.com"),
                     QStringLiteral("mailto:someone@example.com?body=body%20only"),
                     QStringLiteral("http://example.com/a%20b")}));
}

TEST_F(NativeUtilsTest, textFieldDelegateReportsThroughTheSameSignal)
{
    auto* delegate = new TextFieldDelegate;
    utils.setTextFieldDelegate(delegate);
    // The delegate is reparented to utils, which then owns it, so the test does not delete it.
    EXPECT_EQ(delegate->parent(), &utils);
    // The delegate's signal comes out as NativeUtils' own textInputFinished.
    emit delegate->textInputFinished(true, QStringLiteral("field"));
    EXPECT_EQ(results.texts, QStringList{QStringLiteral("accepted:field")});
}

TEST_F(NativeUtilsTest, displaySleepSwitchAndCacheClearing)
{
    QList<bool> changes;
    QObject::connect(&utils, &NativeUtils::displaySleepEnabledChanged,
                     [&](bool enabled) { changes << enabled; });
    utils.setDisplaySleepEnabled(true);
    // Setting the same value again emits nothing. A change made through the property system does
    // emit, so the two changes give {true, false}.
    utils.setDisplaySleepEnabled(true);
    utils.setProperty("displaySleepEnabled", false);
    EXPECT_EQ(changes, (QList<bool>{true, false}));

    // Without a clearer set, this call must simply return; the count below only includes calls
    // after setting one.
    utils.clearSceneGraphTextureCache();
    int cleared = 0;
    utils.setSceneGraphCacheClearer([&cleared] { ++cleared; });
    utils.clearSceneGraphTextureCache();
    EXPECT_EQ(cleared, 1);
}

TEST_F(NativeUtilsTest, clearComponentCacheReadsChangedQmlAgain)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("Changing.qml"));
    auto writeQml = [&](int value) {
        QFile file(path);
        // Truncate keeps old bytes from lingering after a rewrite.
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(
            QStringLiteral("import QtQml 2.15\nQtObject { property int value: %1 }\n").arg(value).toUtf8());
    };
    auto valueOfNewObject = [&] {
        QQmlComponent component(view.engine(), QUrl::fromLocalFile(path));
        const std::unique_ptr<QObject> object(component.create());
        // -1 stands for a component that failed to create an object.
        return object ? object->property("value").toInt() : -1;
    };
    writeQml(1);
    EXPECT_EQ(valueOfNewObject(), 1);
    writeQml(2);
    // The engine keeps the component compiled for this URL, so the change on disk is not seen
    // until the cache is cleared.
    EXPECT_EQ(valueOfNewObject(), 1) << "still cached";
    utils.clearComponentCache();
    EXPECT_EQ(valueOfNewObject(), 2);
}

int main(int argc, char** argv)
{
    // Dialogs need a real display: this test talks to the X server that xvfb-run provides.
    qputenv("QT_QPA_PLATFORM", "xcb");
    QTemporaryDir launcher;
    g_launcherDir = launcher.path();
    QFile script(launcher.filePath(QStringLiteral("xdg-open")));
    if (!script.open(QIODevice::WriteOnly)) {
        return 1;
    }
    // The script appends its arguments as one line to opened.txt beside itself; the owner-only
    // permissions include execute.
    script.write("#!/bin/sh\nprintf '%s\\n' \"$*\" >> \"$(dirname \"$0\")/opened.txt\"\n");
    script.close();
    script.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    // Put first on PATH so this xdg-open is found before the system one.
    qputenv("PATH", launcher.path().toLocal8Bit() + ':' + qgetenv("PATH"));
    // A desktop session variable would send URLs to that desktop's own opener instead.
    qunsetenv("DEFAULT_BROWSER");
    qunsetenv("BROWSER");

    // Other tests show windows and type on the same X server: take turns, so none steals our focus.
    VisibleWindowLock windowLock;
    // Software rendering lets the QQuickView run without a GPU. It is set before the application
    // is created.
    QQuickWindow::setGraphicsApi(QSGRendererInterface::Software);
    // QApplication rather than QGuiApplication, because the dialogs are widgets.
    QApplication app(argc, argv);
    // A dialog nobody answers would block the test for ever: reject it after 20 s and fail instead.
    QWidget* watchedDialog = nullptr;
    int watchedSeconds = 0;
    QTimer watchdog;
    // Once a second, the current modal widget is compared with the one seen last. The count grows
    // while the same dialog stays open and resets whenever it changes, so 20 equal ticks in a row
    // take about 20 s. With no dialog the count grows too, but nothing happens.
    QObject::connect(&watchdog, &QTimer::timeout, [&] {
        QWidget* dialog = QApplication::activeModalWidget();
        watchedSeconds = dialog == watchedDialog ? watchedSeconds + 1 : 0;
        watchedDialog = dialog;
        if (dialog && watchedSeconds >= 20) {
            ADD_FAILURE() << "a dialog stayed open for 20 s: " << dialog->windowTitle().toStdString();
            // Rejecting a QDialog ends its exec loop, so the blocked display call returns and its
            // test can go on.
            if (auto* box = qobject_cast<QDialog*>(dialog)) {
                box->reject();
            } else {
                dialog->close();
            }
        }
    });
    // The watchdog also fires inside a dialog's own event loop, which is where a stuck test waits.
    watchdog.start(1000);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}

#include "NativeUtilsTest.moc"
