/*
 * Keeps the log to one warning per kind: tell remembers every text it has logged, and tellItem
 * maps Qt Quick classes the engine does not draw to such a text.
 */
#include "notdrawnlog.h"

#include <QObject>
#include <QSet>
#include <QString>
#include <QtDebug>

bool NotDrawnLog::tell(const QString& what)
{
    // Function-local static shared by every caller and never cleared, so a text is logged at most
    // once per process.
    static QSet<QString> told;
    if (told.contains(what))
        return false;
    told.insert(what);
    qWarning().noquote() << "Zanth does not draw" << what;
    return true;
}

bool NotDrawnLog::tellItem(QObject* item)
{
    // Qt Quick's own kinds that draw, which no node manager takes.
    static const struct
    {
        const char* className;
        const char* what;
    } undrawn[] = {
        {"QQuickBorderImage", "BorderImage items"},
        {"QQuickTextInput", "TextInput items"},
        {"QQuickTextEdit", "TextEdit items"},
        {"QQuickShaderEffect", "ShaderEffect items"},
        {"QQuickShaderEffectSource", "ShaderEffectSource items"},
        {"QQuickShape", "Shape items"},
        {"QQuickAnimatedSprite", "AnimatedSprite items"},
        {"QQuickSpriteSequence", "SpriteSequence items"},
        {"QQuickAnimatedImage", "the frames after the first of AnimatedImage items"},
    };
    for (const auto& kind : undrawn) {
        // inherits also matches subclasses; the first matching entry decides.
        if (item->inherits(kind.className)) {
            tell(QString::fromLatin1(kind.what));
            return true;
        }
    }
    return false;
}
