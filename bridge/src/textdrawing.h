#pragma once

class QPointF;
class QQuickItem;

namespace zanth2d {
class ZTTextLayoutNode;
}

// Hands a QML Text item's own layout, as Qt laid it out for the item, to the node that draws it: the glyph
// runs of its lines (or of its rich-text document), placed as Qt Quick places them in the item's box (the
// alignments, padding and line heights applied), in the colours of their formats, with the item's style,
// links and decorations, smoothed as the item's render type asks. Nothing is laid out again.
class TextDrawing
{
public:
    TextDrawing() = delete;

    // Fills the node anew from the item's layout, at `scale` window pixels a point of the item (the node
    // itself is drawn 1 / scale), its top left at `inWindow` in the window. Parts of the text Qt Quick
    // would draw and the engine cannot (inline images, list markers, table frames) are left out, with one
    // line in the log.
    static void fill(QQuickItem* text, zanth2d::ZTTextLayoutNode* node, double scale, const QPointF& inWindow);
};
