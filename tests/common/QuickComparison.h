#pragma once

// Compares the engine's drawing of QML scenes with Qt Quick's own: QuickReferenceProgram (a helper program
// of the bridge tests) draws each scene in a shown QQuickView, and the pictures are compared pixel by
// pixel. A pixel differs when one of its channels differs by more than a threshold; a comparison passes
// while the share of differing pixels stays within a limit. Parts of the picture may have limits of
// their own (the text of a scene, whose edges are smoothed differently).

#include "Deadline.h"
#include "TestProgramPath.h"

#include <QDir>
#include <QHash>
#include <QImage>
#include <QList>
#include <QProcess>
#include <QProcessEnvironment>
#include <QRect>
#include <QString>
#include <QStringList>

#include <algorithm>
#include <cstdlib>

namespace quickcomparison {

// How far two pictures may be apart.
struct Tolerance
{
    // A pixel differs when a channel differs by more than this (0 to 255).
    int channel = 24;
    // The share of differing pixels allowed, 0 to 1.
    double share = 0.01;
};

// A part of the picture held to a tolerance of its own; its pixels do not count for the rest.
struct Area
{
    QRect rect;
    Tolerance tolerance;
};

struct PartResult
{
    long pixels = 0;
    long differing = 0;
    double share() const { return pixels ? double(differing) / double(pixels) : 0.0; }
};

struct Result
{
    bool sameSize = false;
    PartResult rest;
    // One for each area, in the order given.
    QList<PartResult> areas;
    // The greatest difference of a channel anywhere.
    int largest = 0;
    // Red where a pixel differs, dark grey where it differs less, the engine's picture dimmed elsewhere.
    QImage difference;
};

inline int channelDifference(QRgb a, QRgb b)
{
    return std::max(
        {std::abs(qRed(a) - qRed(b)), std::abs(qGreen(a) - qGreen(b)), std::abs(qBlue(a) - qBlue(b))});
}

inline Result compare(const QImage& engine, const QImage& quick, const Tolerance& tolerance,
                      const QList<Area>& areas = {})
{
    Result result;
    result.sameSize = engine.size() == quick.size() && !engine.isNull();
    if (!result.sameSize)
        return result;
    const QImage a = engine.convertToFormat(QImage::Format_RGB32);
    const QImage b = quick.convertToFormat(QImage::Format_RGB32);
    result.difference = QImage(a.size(), QImage::Format_RGB32);
    for (int i = 0; i < areas.size(); ++i)
        result.areas.append(PartResult());
    for (int y = 0; y < a.height(); ++y) {
        const auto* rowA = reinterpret_cast<const QRgb*>(a.constScanLine(y));
        const auto* rowB = reinterpret_cast<const QRgb*>(b.constScanLine(y));
        auto* out = reinterpret_cast<QRgb*>(result.difference.scanLine(y));
        for (int x = 0; x < a.width(); ++x) {
            const int difference = channelDifference(rowA[x], rowB[x]);
            result.largest = std::max(result.largest, difference);
            int threshold = tolerance.channel;
            PartResult* part = &result.rest;
            for (int i = 0; i < areas.size(); ++i) {
                if (areas[i].rect.contains(x, y)) {
                    threshold = areas[i].tolerance.channel;
                    part = &result.areas[i];
                    break;
                }
            }
            ++part->pixels;
            const bool differs = difference > threshold;
            part->differing += differs;
            const int dim = qGray(rowA[x]) / 4;
            out[x] = differs      ? qRgb(255, 0, 0)
                     : difference ? qRgb(64 + dim, 64 + dim, 64 + dim)
                                  : qRgb(dim, dim, dim);
        }
    }
    return result;
}

// Whether the comparison is within the tolerances, with what it found when it is not.
inline bool passes(const Result& result, const Tolerance& tolerance, const QList<Area>& areas, QString& why)
{
    if (!result.sameSize) {
        why = QStringLiteral("the pictures differ in size");
        return false;
    }
    bool passed = true;
    const auto check = [&](const PartResult& part, const Tolerance& limit, const QString& name) {
        if (part.share() > limit.share) {
            passed = false;
            why += QStringLiteral("%1: %2 of %3 pixels (%4%) differ by more than %5, at most %6% may; ")
                       .arg(name)
                       .arg(part.differing)
                       .arg(part.pixels)
                       .arg(100.0 * part.share(), 0, 'f', 2)
                       .arg(limit.channel)
                       .arg(100.0 * limit.share, 0, 'f', 2);
        }
    };
    check(result.rest, tolerance, QStringLiteral("the picture"));
    for (int i = 0; i < areas.size() && i < result.areas.size(); ++i) {
        const QRect& r = areas[i].rect;
        check(result.areas[i], areas[i].tolerance,
              QStringLiteral("area %1,%2 %3x%4").arg(r.x()).arg(r.y()).arg(r.width()).arg(r.height()));
    }
    return passed;
}

// Writes NAME-zanth.png, NAME-qtquick.png and NAME-difference.png into the folder; returns where.
inline QString keepPictures(const QString& folder, const QString& name, const QImage& engine,
                            const QImage& quick, const QImage& difference)
{
    QDir().mkpath(folder);
    const QString base = QDir(folder).filePath(name);
    // The window shows colour only: the alpha a GL window keeps is not part of the picture.
    engine.convertToFormat(QImage::Format_RGB32).save(base + "-zanth.png");
    quick.convertToFormat(QImage::Format_RGB32).save(base + "-qtquick.png");
    if (!difference.isNull())
        difference.save(base + "-difference.png");
    return base + "-{zanth,qtquick,difference}.png";
}

// Draws the scene files with Qt Quick into the output folder (NAME.png for SCENE/NAME.qml), all in one run
// of QuickReferenceProgram; the program's output goes to log. The pictures drawn, by scene name.
inline QHash<QString, QImage> drawWithQtQuick(const QStringList& sceneFiles, const QString& outputFolder,
                                              QString& log)
{
    QDir().mkpath(outputFolder);
    QProcess program;
    program.setProcessChannelMode(QProcess::MergedChannels);
    // Qt Quick shows its views on the test's X server, with its own OpenGL renderer.
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert("QT_QPA_PLATFORM", "xcb");
    program.setProcessEnvironment(environment);
    program.start(QString::fromStdString(testProgramPath("QuickReferenceProgram")),
                  QStringList{outputFolder} + sceneFiles);
    const int milliseconds = int(60000 * deadlineScale() * std::max<qsizetype>(1, sceneFiles.size() / 4));
    if (!program.waitForFinished(milliseconds)) {
        program.kill();
        program.waitForFinished();
        log = QStringLiteral("QuickReferenceProgram did not finish in time: ");
    }
    log += QString::fromLocal8Bit(program.readAll());
    QHash<QString, QImage> pictures;
    for (const QString& file : sceneFiles) {
        const QString name = QFileInfo(file).completeBaseName();
        const QImage picture(QDir(outputFolder).filePath(name + ".png"));
        if (!picture.isNull())
            pictures.insert(name, picture);
    }
    return pictures;
}

} // namespace quickcomparison
