// Draws QML scenes with Qt Quick's own renderer, the picture the engine's drawing of the same scenes is
// compared with: each scene in a shown QQuickView of its root item's size over black (the engine clears
// its window to black), its animations held at their start, grabbed once Qt Quick has shown it.
//
//   QuickReferenceProgram OUTPUT_FOLDER SCENE.qml...   writes OUTPUT_FOLDER/SCENE.png for each scene
//
// Prints "drawn NAME" for each picture written and "failed NAME: reason" for each that was not.

#include <QAnimationDriver>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QGuiApplication>
#include <QImage>
#include <QQmlError>
#include <QQuickView>
#include <QTimer>

#include <cstdio>

namespace {

// QML's clock, never moving: every animation shows its first frame, as in the engine's still frame.
class StillClock : public QAnimationDriver
{
public:
    qint64 elapsed() const override { return 0; }
};

void report(const char* verdict, const QString& name, const QString& reason = QString())
{
    std::printf("%s %s%s%s\n", verdict, name.toLocal8Bit().constData(), reason.isEmpty() ? "" : ": ",
                reason.toLocal8Bit().constData());
    std::fflush(stdout);
}

// Shows the scene until Qt Quick has drawn it three times (images and canvases load in between), then
// grabs it; empty when it could not be loaded or shown in time.
QImage draw(const QString& file, QString& reason)
{
    QQuickView view;
    view.setColor(Qt::black);
    view.setSource(QUrl::fromLocalFile(file));
    if (view.status() != QQuickView::Ready) {
        for (const QQmlError& error : view.errors())
            reason += error.toString() + ' ';
        return QImage();
    }
    view.show();
    int frames = 0;
    QObject::connect(
        &view, &QQuickWindow::frameSwapped, &view, [&frames] { ++frames; }, Qt::QueuedConnection);
    QElapsedTimer clock;
    clock.start();
    QEventLoop loop;
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, [&] {
        if (frames >= 3 || clock.elapsed() > 60000)
            loop.quit();
        else
            view.update();
    });
    poll.start(20);
    loop.exec();
    if (frames < 3) {
        reason = QStringLiteral("not shown in time");
        return QImage();
    }
    return view.grabWindow().convertToFormat(QImage::Format_RGB32);
}

} // namespace

int main(int argc, char** argv)
{
    QGuiApplication application(argc, argv);
    StillClock clock;
    clock.install();
    if (argc < 3) {
        std::fprintf(stderr, "usage: %s OUTPUT_FOLDER SCENE.qml...\n", argv[0]);
        return 2;
    }
    const QDir output(QString::fromLocal8Bit(argv[1]));
    int failed = 0;
    for (int i = 2; i < argc; ++i) {
        const QString file = QString::fromLocal8Bit(argv[i]);
        const QString name = QFileInfo(file).completeBaseName();
        QString reason;
        const QImage picture = draw(file, reason);
        if (!picture.isNull() && picture.save(output.filePath(name + ".png"))) {
            report("drawn", name);
        } else {
            report("failed", name, reason.isEmpty() ? QStringLiteral("not written") : reason);
            ++failed;
        }
    }
    return failed ? 1 : 0;
}
