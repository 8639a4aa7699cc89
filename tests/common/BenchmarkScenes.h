#pragma once

// The scenes of the engine-against-Qt-Quick benchmarks (bench/*Bench.cpp): their QML and the images they
// show, drawn here. The tests draw them too, to check the engine's retained drawing on each.

#include <QColor>
#include <QDir>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QPen>
#include <QRadialGradient>
#include <QRectF>
#include <QString>

namespace benchmarkscenes {

// 1,000 SpriteSequences of one Sprite each, 40 columns of 25 rows of 24 x 24, on one sheet of 8 frames at
// 10 frames a second (sheet.png); t is the game time in milliseconds. "benchShot" (a context property)
// stops the sprites and shows the frame of the game time instead.
const char* const kAnimatedSpritesQml = R"(import QtQuick 2.15
import Zanth 1.0

Item {
    id: root

    property real t: 0

    width: 960
    height: 640

    NumberAnimation on t {
        from: 0; to: 3600000; duration: 3600000; loops: Animation.Infinite
    }

    Repeater {
        model: 1000
        SpriteSequence {
            x: (index % 40) * 24
            y: Math.floor(index / 40) * 24 + 20
            translateToCenterAnchor: false
            running: !benchShot
            Sprite {
                name: "spin"
                source: "sheet.png"
                frameCount: 8
                frameWidth: 24
                frameHeight: 24
                frameRate: 10
                frameNumber: benchShot ? Math.floor(root.t / 100) % 8 : 0
            }
        }
    }
}
)";

// The same with Qt Quick's AnimatedSprite.
const char* const kAnimatedSpritesQtQuickQml = R"(import QtQuick 2.15

Item {
    id: root

    property real t: 0

    width: 960
    height: 640

    NumberAnimation on t {
        from: 0; to: 3600000; duration: 3600000; loops: Animation.Infinite
    }

    Repeater {
        model: 1000
        AnimatedSprite {
            x: (index % 40) * 24
            y: Math.floor(index / 40) * 24 + 20
            width: 24
            height: 24
            source: "sheet.png"
            frameCount: 8
            frameWidth: 24
            frameHeight: 24
            frameRate: 10
            interpolate: false
            running: !benchShot
            currentFrame: benchShot ? Math.floor(root.t / 100) % 8 : 0
        }
    }
}
)";

// 1,000 Rectangles and 1,000 Images (item16.png) whose x and y run on looping NumberAnimations.
const char* const kBridgeItemsQml = R"(import QtQuick 2.15

Item {
    width: 960
    height: 640

    Repeater {
        model: 1000
        Rectangle {
            width: 10
            height: 10
            color: Qt.hsla((index % 97) / 97, 0.85, 0.55, 1.0)
            NumberAnimation on x {
                from: (index * 7) % 2 ? 0 : 950; to: (index * 7) % 2 ? 950 : 0
                duration: 1500 + (index * 37) % 2500; loops: Animation.Infinite
            }
            NumberAnimation on y {
                from: index % 3 ? 0 : 630; to: index % 3 ? 630 : 0
                duration: 1300 + (index * 53) % 2700; loops: Animation.Infinite
            }
        }
    }

    Repeater {
        model: 1000
        Image {
            source: "item16.png"
            width: 16
            height: 16
            NumberAnimation on x {
                from: index % 2 ? 0 : 944; to: index % 2 ? 944 : 0
                duration: 1700 + (index * 41) % 2300; loops: Animation.Infinite
            }
            NumberAnimation on y {
                from: (index * 5) % 3 ? 624 : 0; to: (index * 5) % 3 ? 0 : 624
                duration: 1100 + (index * 29) % 2900; loops: Animation.Infinite
            }
        }
    }
}
)";

// 10,000 live particles: emission rate = maxParticles / particleLifespan = 4,000 per second
// (particle32.png).
const char* const kParticleQml = R"(import QtQuick 2.15
import Zanth 1.0

GameWindow {
    width: 960
    height: 640
    displayFpsEnabled: false

    Particle {
        x: 480; y: 570
        rotation: -90
        autoStart: true
        textureFileName: "particle32.png"
        maxParticles: 10000
        particleLifespan: 2.5
        speed: 350; speedVariance: 100
        angleVariance: 40
        gravity: Qt.point(0, -200)
        sourcePositionVariance: Qt.point(10, 10)
        startParticleSize: 24; startParticleSizeVariance: 8
        finishParticleSize: -1
        startColor: "#ff9040"; startColorAlpha: 0.8
        startColorVariance: "#808080"; startColorVarianceAlpha: 0
        finishColor: "#ff9040"; finishColorAlpha: 0
        blendFuncSource: Particle.GL_SRC_ALPHA; blendFuncDestination: Particle.GL_ONE_MINUS_SRC_ALPHA
    }
}
)";

// The same with Qt Quick's particle system.
const char* const kParticleQtQuickQml = R"(import QtQuick
import QtQuick.Particles

Rectangle {
    width: 960
    height: 640
    color: "black"

    ParticleSystem { id: particles }

    Emitter {
        system: particles
        x: 470; y: 560; width: 20; height: 20
        emitRate: 4000
        lifeSpan: 2500
        size: 24
        sizeVariation: 8
        velocity: AngleDirection { angle: 270; angleVariation: 40; magnitude: 350; magnitudeVariation: 100 }
    }
    ImageParticle {
        system: particles
        source: "particle32.png"
        color: "#ff9040"
        colorVariation: 0.5
        alpha: 0.8
        entryEffect: ImageParticle.Fade
    }
    Gravity { system: particles; magnitude: 200; angle: 90 }
}
)";

// 480 tiles and 20 props (500 Images on tile32.png and prop32.png) that never move, with one small
// Rectangle running across them.
const char* const kStaticImagesQml = R"(import QtQuick 2.15

Item {
    width: 960
    height: 640

    // A floor of 24 x 20 tiles.
    Repeater {
        model: 480
        Image {
            source: "tile32.png"
            x: (index % 24) * 40 + 4
            y: Math.floor(index / 24) * 32
            width: 32
            height: 32
        }
    }

    // Props over the floor.
    Repeater {
        model: 20
        Image {
            source: "prop32.png"
            x: (index * 173) % 920
            y: (index * 97) % 600
            width: 32
            height: 32
        }
    }

    Rectangle {
        width: 16
        height: 16
        y: 312
        color: "#ffd040"
        NumberAnimation on x {
            from: 0; to: 944; duration: 4000; loops: Animation.Infinite
        }
    }
}
)";

// 1,000 Texts in 25 columns of 40 rows whose text changes every frame (t is the game time in
// milliseconds). The engine centres text vertically in its box and draws its glyphs as the font engine
// rasterises them; Qt Quick is asked for the same (vertical centring, native rendering), so both draw the
// same picture. At a box 15 pixels high both round the centred line to the same row.
const char* const kTextItemsQml = R"(import QtQuick 2.15

Item {
    id: root

    property real t: 0

    width: 1000
    height: 640

    NumberAnimation on t {
        from: 0; to: 3600000; duration: 3600000; loops: Animation.Infinite
    }

    Repeater {
        model: 1000
        Text {
            x: (index % 25) * 40 + 2
            y: Math.floor(index / 25) * 16 + 1
            width: 38
            height: 15
            font.family: "Liberation Sans"
            font.pixelSize: 11
            verticalAlignment: Text.AlignVCenter
            renderType: Text.NativeRendering
            color: Qt.hsla((index % 13) / 13, 0.7, 0.7, 1.0)
            text: index % 2 ? (root.t / 1000 + index).toFixed(2)
                            : String(Math.floor(root.t / 10) * 3 + index * 17)
        }
    }
}
)";

// 200 items of which 10 move, the rest still, as on a typical game screen: 140 Images (tile32.png,
// prop32.png, mover24.png), 41 Rectangles and 20 Texts (drawn as in kTextItemsQml).
const char* const kTypicalScreenQml = R"(import QtQuick 2.15

// A game's screen: a backdrop, a floor of tiles, props, a bar of twenty panels each with a swatch and a
// label, and ten sprites on the move.
Item {
    width: 960
    height: 640

    Rectangle { width: 960; height: 640; color: "#203048" }

    Repeater {
        model: 120
        Image {
            source: "tile32.png"
            x: (index % 30) * 32
            y: 512 + Math.floor(index / 30) * 32
            width: 32
            height: 32
        }
    }

    Repeater {
        model: 9
        Image {
            source: "prop32.png"
            x: 40 + (index * 149) % 880
            y: 120 + (index * 83) % 360
            width: 32
            height: 32
        }
    }

    Repeater {
        model: 20
        Rectangle {
            x: 8 + (index % 10) * 95
            y: 8 + Math.floor(index / 10) * 30
            width: 90
            height: 26
            color: "#405070"
            Rectangle {
                x: 2; y: 2; width: 22; height: 22
                color: Qt.hsla(index / 20, 0.6, 0.5, 1.0)
            }
            Text {
                x: 28; y: 5; width: 58; height: 15
                text: "Item " + index
                font.family: "Liberation Sans"
                font.pixelSize: 11
                verticalAlignment: Text.AlignVCenter
                renderType: Text.NativeRendering
                color: "white"
            }
        }
    }

    Repeater {
        model: 10
        Image {
            source: "mover24.png"
            width: 24
            height: 24
            NumberAnimation on x {
                from: 20 + index * 40; to: 900 - index * 30
                duration: 2000 + index * 300; loops: Animation.Infinite
            }
            NumberAnimation on y {
                from: 100 + index * 30; to: 460 - index * 20
                duration: 1700 + index * 250; loops: Animation.Infinite
            }
        }
    }
}
)";

// Eight frames of a turning bar on a disc whose colour runs round the hue circle, 24 x 24 each in a row:
// sheet.png.
inline void writeSpriteSheet(const QString& qmlFolder)
{
    QDir().mkpath(qmlFolder);
    QImage sheet(8 * 24, 24, QImage::Format_ARGB32_Premultiplied);
    sheet.fill(Qt::transparent);
    QPainter painter(&sheet);
    painter.setRenderHint(QPainter::Antialiasing);
    for (int frame = 0; frame < 8; ++frame) {
        painter.save();
        painter.translate(frame * 24 + 12, 12);
        painter.setPen(Qt::NoPen);
        painter.setBrush(QColor::fromHsv(frame * 45, 200, 230));
        painter.drawEllipse(QRectF(-10, -10, 20, 20));
        painter.rotate(frame * 22.5);
        painter.setBrush(QColor(20, 20, 30));
        painter.drawRect(QRectF(-8, -2, 16, 4));
        painter.restore();
    }
    painter.end();
    sheet.save(qmlFolder + "/sheet.png", "PNG");
}

// A 16 x 16 disc with a radial gradient: item16.png.
inline void writeItemImage(const QString& qmlFolder)
{
    QDir().mkpath(qmlFolder);
    QImage image(16, 16, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    {
        QPainter painter(&image);
        painter.setRenderHint(QPainter::Antialiasing);
        QRadialGradient gradient(8, 8, 8);
        gradient.setColorAt(0, QColor(255, 255, 200));
        gradient.setColorAt(1, QColor(40, 120, 255));
        painter.setBrush(gradient);
        painter.setPen(Qt::NoPen);
        painter.drawEllipse(QRectF(0, 0, 16, 16));
    }
    image.save(qmlFolder + "/item16.png", "PNG");
}

// A soft round white spot, 32 x 32: particle32.png.
inline void writeParticleImage(const QString& qmlFolder)
{
    QDir().mkpath(qmlFolder);
    QImage image(32, 32, QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    {
        QPainter painter(&image);
        QRadialGradient gradient(16, 16, 16);
        gradient.setColorAt(0, QColor(255, 255, 255, 255));
        gradient.setColorAt(1, QColor(255, 255, 255, 0));
        painter.setBrush(gradient);
        painter.setPen(Qt::NoPen);
        painter.drawEllipse(QRectF(0, 0, 32, 32));
    }
    image.save(qmlFolder + "/particle32.png", "PNG");
}

// A stone tile and a round prop, 32 x 32: tile32.png and prop32.png.
inline void writeTileImages(const QString& qmlFolder)
{
    QDir().mkpath(qmlFolder);
    QImage tile(32, 32, QImage::Format_ARGB32_Premultiplied);
    tile.fill(QColor(60, 70, 90));
    {
        QPainter painter(&tile);
        QLinearGradient gradient(0, 0, 32, 32);
        gradient.setColorAt(0, QColor(110, 120, 140));
        gradient.setColorAt(1, QColor(50, 55, 70));
        painter.fillRect(2, 2, 28, 28, gradient);
    }
    tile.save(qmlFolder + "/tile32.png", "PNG");
    QImage prop(32, 32, QImage::Format_ARGB32_Premultiplied);
    prop.fill(Qt::transparent);
    {
        QPainter painter(&prop);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        painter.setBrush(QColor(40, 160, 60));
        painter.drawEllipse(QRectF(2, 2, 28, 28));
        painter.setBrush(QColor(200, 230, 120));
        painter.drawEllipse(QRectF(9, 7, 10, 10));
    }
    prop.save(qmlFolder + "/prop32.png", "PNG");
}

// The tiles and props, and a 24 x 24 orange disc with a dark rim for the movers: mover24.png.
inline void writeTypicalScreenImages(const QString& qmlFolder)
{
    writeTileImages(qmlFolder);
    QImage mover(24, 24, QImage::Format_ARGB32_Premultiplied);
    mover.fill(Qt::transparent);
    {
        QPainter painter(&mover);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(QPen(QColor(90, 40, 10), 2));
        painter.setBrush(QColor(250, 150, 40));
        painter.drawEllipse(QRectF(2, 2, 20, 20));
    }
    mover.save(qmlFolder + "/mover24.png", "PNG");
}

} // namespace benchmarkscenes
