#pragma once

#include "abstractztnodemanager.h"

#include <QHash>
#include <QPointF>
#include <QPointer>

#include <vector>

class AfterPassTicker;
class QQuickItem;
class QQuickText;
class QTransform;

namespace zanth2d {
class ZTTextLayoutNode;
}

// Mirrors QML Text items: the base node carries the item's transform like every node, and one text layout
// node (tag 0) that draws the item's text as Qt laid it out for the item (TextDrawing), from glyph atlases
// shared by every text. The text is drawn at the item's scale in the window, so that it stays sharp in a
// scaled scene, and scaled back by the same factor. A change of the text, its font, colours, style,
// alignment or box marks the item; the marked texts are drawn anew once a frame, after the bridge's pass.
class ZTTextManager : public AbstractZTNodeManager
{
    Q_OBJECT

public:
    ZTTextManager(SceneGraphWrapper& wrapper, QObject* parent);
    ~ZTTextManager() override;

    bool canCreateNodeFromItem(QObject* item) override;
    // Returns the base node; the text item's child items hang beside the text.
    zanth2d::ZTNode* createNodeFromItem(QObject* item, zanth2d::ZTNode* parentNode) override;

    // The factor the text is drawn at: the item's scale in the window, or 1 when that is not positive (an
    // item scaled to nothing or turned upside down), and no more than draws the font's glyphs
    // kLargestGlyphPixels high (nor less than 1).
    static double labelScaleFactor(QQuickItem* item);
    // The same for the item's transform into the window, known.
    static double labelScaleFactor(QQuickItem* item, const QTransform& inWindow);
    // The item's scale in the window whatever it is turned by: the lengths its x and y axes have there
    // (the glyphs follow the vertical one, a turn under a stretch the other).
    static QPointF sceneSizeOf(QQuickItem* item);
    static constexpr double kLargestGlyphPixels = 256;
    void updateOpacityFromItem(QObject* item);
    // The item's text node, or null.
    zanth2d::ZTTextLayoutNode* textNodeOf(QObject* item) const;

    // The item's text is drawn anew after this frame's pass.
    void markText(QQuickItem* item);
    // Draws every marked text anew; the frame does it by itself.
    void drawMarkedTexts();

    void itemSizeChanged(QQuickItem* item) override;
    // Text, font, colours, style, alignment, wrapping, eliding, format, line height, padding or render
    // type changed: the text is drawn anew after the pass.
    void itemContentChanged(QQuickItem* item) override;
    void itemSceneScaleChanged(QQuickItem* item) override;
    void itemOpacityChanged(QQuickItem* item) override;
    void itemDestroyed(QObject* item) override;

    // A font family naming a font file (ending in ".ttf") is the family that file holds, which the item's
    // font takes, so that Qt lays the text out in it.
    static void resolveFontFile(QQuickText* text);

private:
    // Fills the item's text node anew.
    void drawText(QQuickItem* item, zanth2d::ZTTextLayoutNode* drawing);

    AfterPassTicker* m_ticker = nullptr;
    struct TextState
    {
        // Held: found without a look through the item node's children, which costs a cache miss each
        // for a thousand texts drawn anew in a frame.
        zanth2d::ZTTextLayoutNode* drawing;
        // The item's scale in the window along each axis, whatever its turn, when its glyphs were last chosen
        // for it.
        QPointF sceneSize;
        // In m_marked: a flag rather than a set, which a frame of a thousand changed texts would fill and
        // empty again.
        bool marked;
    };
    QHash<QObject*, TextState> m_texts;
    // Marked items, by address only: a destroyed one leaves m_texts, which drawMarkedTexts looks in first.
    std::vector<QQuickItem*> m_marked;
    // The storage of the list drawn last, kept for the next frame's: a thousand texts marked a frame
    // would otherwise grow a new list each frame.
    std::vector<QQuickItem*> m_spareMarked;
};
