#pragma once

#include <QByteArray>
#include <QObject>
#include <QString>
#include <QUrl>
#include <QVariantMap>

// Brings effects and images made elsewhere into the editor: a particle effect file (JSON) or a particle
// property list, read as the engine reads them and written as an effect file of the user's own with its
// texture beside it, and images checked before they become textures. Published to QML as the singleton
// ParticleEffectImport of Zanth 1.0. Problems come back as one sentence for the user; nothing is logged
// here but a failed write.
class ParticleEffectImport : public QObject
{
    Q_OBJECT

public:
    // An effect as read: its values as the editor's Particle takes them (the keys of effect files), and
    // its texture as the content of an image file and that file's name.
    struct Effect
    {
        QVariantMap values;
        QString textureName;
        QByteArray textureImage;
    };

    // Reads the file, told apart by its content: a JSON effect file (its texture beside it, else in
    // textureFolder, where the built-in images lie) or a particle property list (its texture beside it,
    // else embedded). False with *problem set when it is no effect, is damaged or its texture is nowhere.
    static bool read(const QUrl& file, const QUrl& textureFolder, Effect* effect, QString* problem);
    // What keeps the image file's content from being a texture ("is not a PNG or JPEG image"), or empty
    // when nothing does: it is no PNG or JPEG (only PNG when pngOnly), is larger than the largest texture of
    // the current GL context, or is damaged.
    static QString imageProblem(const QByteArray& image, bool pngOnly = false);

    // Why the file can't be opened as an effect (read), or empty when it can.
    Q_INVOKABLE QString effectProblem(const QUrl& file, const QUrl& textureFolder) const;
    // Writes the file's effect as the effect file target (relative to the documents folder when it is
    // relative), its entry named after target's file name, its texture copied beside it. False, with one
    // log line, when it can't be read or written; an earlier file at target then stays as it was.
    Q_INVOKABLE bool importEffect(const QUrl& file, const QUrl& textureFolder, const QString& target) const;
    // Why the image file can't be a texture (imageProblem), or empty when it can.
    Q_INVOKABLE QString textureProblem(const QUrl& image) const;
};
