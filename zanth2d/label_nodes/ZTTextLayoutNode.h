#pragma once

#include <QGlyphRun>
#include <QPointF>
#include <QRawFont>
#include <QRectF>

#include <vector>

#include "ZTTypes.h"
#include "base_nodes/ZTNode.h"
#include "label_nodes/ZTGlyphRasterizer.h"

namespace zanth2d {

class ZTGlyphAtlas;

// Text laid out elsewhere (Qt's own layout of a text item), drawn from the glyph atlases of its fonts: each
// glyph is one quad of its atlas, so the glyphs of one atlas are one run of the renderer, and a text that
// changes draws no picture but those of glyphs no text showed before.
//
// Glyphs are placed in the node's space with y down from its origin (the top left of the text's box, the
// node's position), in pixels. The node is told where its origin falls inside a window pixel: glyph
// pictures are drawn for the fraction of a pixel their pen falls at in the window, and placed on whole
// window pixels, as Qt Quick draws them. Styles (outline, raised, sunken) are drawn under the glyphs in the
// style's colour; decorations (underlines) over them. The node keeps the runs it is given and makes its
// quads from them when it is next drawn (again when its opacity changes the look of a style).
class ZTTextLayoutNode : public ZTNode
{
public:
    enum class Style
    {
        Normal,
        Outline,
        Raised,
        Sunken,
    };

    ZTTextLayoutNode() = default;
    ~ZTTextLayoutNode() override;

    // Autoreleased.
    static ZTTextLayoutNode* node();

    // Forgets every glyph and decoration.
    void clear();
    // Where the node's origin falls inside a window pixel (0 to 1, x right, y down). Native glyphs are placed
    // from the nearest whole pixel, as Qt Quick places native text.
    void setPixelOffset(const QPointF& offset) { m_pixelOffset = offset; }
    // Adds the run's glyphs with their pens at origin plus their positions (pixels), in a straight colour.
    void addGlyphRun(const QGlyphRun& run, const QPointF& origin, const ztColor4B& color, Style style,
                     const ztColor4B& styleColor, ZTGlyphSmoothing smoothing);
    // The same for `count` glyphs of the font given as arrays, their positions multiplied by `scale`.
    void addGlyphs(const QRawFont& font, const quint32* glyphs, const QPointF* positions, int count,
                   double scale, const QPointF& origin, const ztColor4B& color, Style style,
                   const ztColor4B& styleColor, ZTGlyphSmoothing smoothing);
    // A box of one straight colour, drawn over the glyphs.
    void addRectangle(const QRectF& rect, const ztColor4B& color);

    GLubyte getOpacity() const { return m_cOpacity; }
    void setOpacity(GLubyte opacity);

    void draw() override;

    // Glyph quads (of glyphs and their styles) and boxes to draw, for tests.
    std::size_t glyphCount();
    std::size_t rectangleCount() const { return m_rectangles.size(); }
    // Glyph pictures this node had drawn (not found in an atlas), for tests.
    unsigned long picturesDrawn() const { return m_picturesDrawn; }
    // Times the node was cleared for a new layout, for tests.
    unsigned long layoutsTaken() const { return m_layoutsTaken; }
    // The atlases the glyphs come from.
    const std::vector<ZTGlyphAtlas*>& atlases() const { return m_atlases; }

private:
    struct Glyph
    {
        ZTGlyphAtlas* atlas;
        int pictureX;
        int pictureY;
        int width;
        int height;
        // Top left, in pixels, y down.
        float x;
        float y;
        ztColor4B color;
        // Each colour channel smoothed by itself: drawn with the colour as blend colour.
        bool subPixel;
    };
    struct Rectangle
    {
        QRectF rect;
        ztColor4B color;
    };
    // A run's glyphs lie in m_glyphIndexes and m_glyphPositions from `first` on: the storage of one
    // layout serves the next, which a text changing every frame takes without allocating.
    struct Piece
    {
        QRawFont font;
        std::size_t first;
        std::size_t count;
        QPointF origin;
        ztColor4B color;
        Style style;
        ztColor4B styleColor;
        ZTGlyphSmoothing smoothing;
    };

    // Makes the glyph quads of every piece, when they are out of date.
    void build();
    // Takes where the node's origin falls inside a window pixel from the matrix it is drawn under.
    void followPixelOffset();
    // An atlas this node draws from, held, and what it was found for: found again without building its
    // name, as the same texts keep the same fonts from one layout to the next.
    struct AtlasUse
    {
        QRawFont font;
        ZTGlyphSmoothing smoothing;
        ZTGlyphLayer layer;
        int glyphAlpha;
        unsigned listGeneration;
        ZTGlyphAtlas* atlas;
        bool used;
        bool shrunk;
    };

    // Adds the quads of one layer of a run's glyphs in one colour; false when a picture could not be made.
    bool addLayer(const Piece& piece, ZTGlyphSmoothing smoothing, ZTGlyphLayer layer, const ztColor4B& color);
    ZTGlyphAtlas* atlasFor(const QRawFont& font, ZTGlyphSmoothing smoothing, ZTGlyphLayer layer,
                           int glyphAlpha);

    std::vector<Piece> m_pieces;
    std::vector<quint32> m_glyphIndexes;
    std::vector<QPointF> m_glyphPositions;
    std::vector<AtlasUse> m_atlasUses;
    bool m_bBuilt = true;
    bool m_bStyled = false;
    std::vector<Glyph> m_glyphs;
    std::vector<Rectangle> m_rectangles;
    // The atlases the glyphs use (held in m_atlasUses).
    std::vector<ZTGlyphAtlas*> m_atlases;
    QPointF m_pixelOffset;
    // Drawn smaller than a texel a pixel on an axis (squashed): native glyphs are then read between texels.
    bool m_bShrunk = false;
    GLubyte m_cOpacity = 255;
    unsigned long m_picturesDrawn = 0;
    unsigned long m_layoutsTaken = 0;
};

} // namespace zanth2d
