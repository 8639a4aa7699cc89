#include "label_nodes/ZTTextLayoutNode.h"

#include <private/qrawfont_p.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "ZTDirector.h"
#include "label_nodes/ZTGlyphAtlas.h"
#include "platform/ZTCommon.h"
#include "support/ZTGLStack.h"
#include "support/ZTGLStateCache.h"
#include "support/ZTRenderer.h"

namespace zanth2d {

namespace {

constexpr ztBlendFunc kPremultiplied{GL_ONE, GL_ONE_MINUS_SRC_ALPHA};
// Each channel's coverage blends the text's colour (the blend colour) over what is there.
constexpr ztBlendFunc kPerChannel{GL_CONSTANT_COLOR, GL_ONE_MINUS_SRC_COLOR};

// Fractions of a pixel a glyph's picture is drawn for: distance-field glyphs are smooth enough that a
// sixteenth of a pixel does not show; native ones as Qt's painter places them.
constexpr int kFieldSteps = 16;
constexpr int kNativeSteps = 64;

ztColor4B premultiplied(const ztColor4B& color, GLubyte opacity)
{
    const int alpha = (color.a * opacity + 127) / 255;
    const auto scale = [alpha](GLubyte channel) { return GLubyte((channel * alpha + 127) / 255); };
    return ztColor4B{scale(color.r), scale(color.g), scale(color.b), GLubyte(alpha)};
}

bool sameColor(const ztColor4B& a, const ztColor4B& b)
{
    return a.r == b.r && a.g == b.g && a.b == b.b && a.a == b.a;
}

// std::lround of a value known not to be negative, inline: it runs twice for every glyph placed.
int roundNotNegative(double value)
{
    // A text placed at an infinite place has no step: NaN takes the first.
    if (!(value >= 0.0 && value < 1e9)) {
        return 0;
    }
    const int whole = int(value);
    return whole + (value - whole >= 0.5 ? 1 : 0);
}

} // namespace

ZTTextLayoutNode::~ZTTextLayoutNode()
{
    clear();
    for (const AtlasUse& use : m_atlasUses) {
        use.atlas->release();
    }
}

ZTTextLayoutNode* ZTTextLayoutNode::node()
{
    auto* node = new ZTTextLayoutNode();
    node->autorelease();
    return node;
}

void ZTTextLayoutNode::clear()
{
    ++m_layoutsTaken;
    m_pieces.clear();
    m_glyphIndexes.clear();
    m_glyphPositions.clear();
    m_glyphs.clear();
    m_rectangles.clear();
    // The atlases stay held until the next build has seen whether it still draws from them.
    m_atlases.clear();
    m_bBuilt = true;
    m_bStyled = false;
    markDrawingChanged();
}

void ZTTextLayoutNode::setOpacity(GLubyte opacity)
{
    // Styles under see-through glyphs are drawn for the glyphs' alpha, which the opacity changes.
    if (opacity != m_cOpacity && m_bStyled) {
        m_bBuilt = false;
    }
    if (opacity != m_cOpacity) {
        markDrawingChanged();
    }
    m_cOpacity = opacity;
}

std::size_t ZTTextLayoutNode::glyphCount()
{
    build();
    return m_glyphs.size();
}

ZTGlyphAtlas* ZTTextLayoutNode::atlasFor(const QRawFont& font, ZTGlyphSmoothing smoothing, ZTGlyphLayer layer,
                                         int glyphAlpha)
{
    const QFontEngine* engine = QRawFontPrivate::get(font)->fontEngine;
    const unsigned generation = ZTGlyphAtlas::listGeneration();
    // Squashed native glyphs skip texels when read from the nearest: they have an atlas of their own.
    const bool shrunk = m_bShrunk && smoothing == ZTGlyphSmoothing::Native;
    AtlasUse* use = nullptr;
    for (AtlasUse& known : m_atlasUses) {
        // The name is made of the face, size and hinting, which one engine and hinting fix.
        if (QRawFontPrivate::get(known.font)->fontEngine == engine &&
            known.font.hintingPreference() == font.hintingPreference() && known.smoothing == smoothing &&
            known.layer == layer && known.glyphAlpha == glyphAlpha && known.listGeneration == generation &&
            known.shrunk == shrunk) {
            use = &known;
            break;
        }
    }
    if (!use) {
        ZTGlyphAtlas* atlas = ZTGlyphAtlas::atlasNamed(
            ZTGlyphRasterizer::atlasName(font, smoothing, layer, glyphAlpha) + (shrunk ? "|shrunk" : ""));
        if (!atlas) {
            return nullptr;
        }
        // Native glyphs are placed on whole window pixels, one texel a pixel (or more, enlarged or turned).
        if (smoothing == ZTGlyphSmoothing::Native && !shrunk) {
            atlas->sampleNearest();
        }
        atlas->retain();
        m_atlasUses.push_back(AtlasUse{font, smoothing, layer, glyphAlpha, generation, atlas, false, shrunk});
        use = &m_atlasUses.back();
    }
    if (!use->used) {
        use->used = true;
        // Another use may name the same atlas (a font found anew after a purge of the fields).
        if (std::find(m_atlases.begin(), m_atlases.end(), use->atlas) == m_atlases.end()) {
            m_atlases.push_back(use->atlas);
        }
    }
    return use->atlas;
}

void ZTTextLayoutNode::addGlyphRun(const QGlyphRun& run, const QPointF& origin, const ztColor4B& color,
                                   Style style, const ztColor4B& styleColor, ZTGlyphSmoothing smoothing)
{
    const QList<quint32> indexes = run.glyphIndexes();
    const QList<QPointF> positions = run.positions();
    addGlyphs(run.rawFont(), indexes.constData(), positions.constData(),
              int(std::min(indexes.size(), positions.size())), 1.0, origin, color, style, styleColor,
              smoothing);
}

void ZTTextLayoutNode::addGlyphs(const QRawFont& font, const quint32* glyphs, const QPointF* positions,
                                 int count, double scale, const QPointF& origin, const ztColor4B& color,
                                 Style style, const ztColor4B& styleColor, ZTGlyphSmoothing smoothing)
{
    const std::size_t first = m_glyphIndexes.size();
    m_glyphIndexes.insert(m_glyphIndexes.end(), glyphs, glyphs + count);
    if (scale == 1.0) {
        m_glyphPositions.insert(m_glyphPositions.end(), positions, positions + count);
    } else {
        m_glyphPositions.reserve(first + std::size_t(count));
        for (int i = 0; i < count; ++i) {
            m_glyphPositions.push_back(positions[i] * scale);
        }
    }
    m_pieces.push_back(Piece{font, first, std::size_t(count), origin, color, style, styleColor, smoothing});
    m_bStyled = m_bStyled || style != Style::Normal;
    m_bBuilt = false;
    markDrawingChanged();
}

void ZTTextLayoutNode::build()
{
    if (m_bBuilt) {
        return;
    }
    m_bBuilt = true;
    m_glyphs.clear();
    m_atlases.clear();
    for (AtlasUse& use : m_atlasUses) {
        use.used = false;
    }
    for (const Piece& piece : m_pieces) {
        // Styled glyphs are smoothed alike in every channel.
        const ZTGlyphSmoothing plain =
            piece.style != Style::Normal && piece.smoothing == ZTGlyphSmoothing::DistanceFieldSubPixel
                ? ZTGlyphSmoothing::DistanceField
                : piece.smoothing;
        switch (piece.style) {
        case Style::Outline:
            addLayer(piece, plain, ZTGlyphLayer::Outline, piece.styleColor);
            addLayer(piece, plain, ZTGlyphLayer::Glyph, piece.color);
            // Qt Quick fills outlined text once more over the outlined glyphs.
            if (piece.color.a > 0 &&
                !(piece.color.r == piece.styleColor.r && piece.color.g == piece.styleColor.g &&
                  piece.color.b == piece.styleColor.b && piece.color.a == piece.styleColor.a)) {
                addLayer(piece, plain, ZTGlyphLayer::Glyph, piece.color);
            }
            break;
        case Style::Raised:
            addLayer(piece, plain, ZTGlyphLayer::Raised, piece.styleColor);
            addLayer(piece, plain, ZTGlyphLayer::Glyph, piece.color);
            break;
        case Style::Sunken:
            addLayer(piece, plain, ZTGlyphLayer::Sunken, piece.styleColor);
            addLayer(piece, plain, ZTGlyphLayer::Glyph, piece.color);
            break;
        case Style::Normal:
            addLayer(piece, plain, ZTGlyphLayer::Glyph, piece.color);
            break;
        }
    }
    // Atlases no glyph of this layout comes from are let go.
    m_atlasUses.erase(std::remove_if(m_atlasUses.begin(), m_atlasUses.end(),
                                     [](const AtlasUse& use) {
                                         if (!use.used) {
                                             use.atlas->release();
                                         }
                                         return !use.used;
                                     }),
                      m_atlasUses.end());
}

bool ZTTextLayoutNode::addLayer(const Piece& piece, ZTGlyphSmoothing smoothing, ZTGlyphLayer layer,
                                const ztColor4B& color)
{
    const QRawFont& font = piece.font;
    // A style's layer is drawn for the alpha of the glyph over it.
    const int glyphAlpha =
        layer == ZTGlyphLayer::Glyph
            ? ZTGlyphRasterizer::kAlphaSteps
            : (piece.color.a * m_cOpacity * ZTGlyphRasterizer::kAlphaSteps + 255 * 255 / 2) / (255 * 255);
    ZTGlyphAtlas* atlas = atlasFor(font, smoothing, layer, glyphAlpha);
    if (!atlas) {
        return false;
    }
    const int steps = smoothing == ZTGlyphSmoothing::Native ? kNativeSteps : kFieldSteps;
    const quint32* indexes = m_glyphIndexes.data() + piece.first;
    const QPointF* positions = m_glyphPositions.data() + piece.first;
    bool drawn = true;
    ZTGlyphImage image;
    // The pixel the node's origin falls in, or the nearest pixel corner for native glyphs.
    const QPointF start = smoothing == ZTGlyphSmoothing::Native
                              ? QPointF(std::round(m_pixelOffset.x()), std::round(m_pixelOffset.y()))
                              : m_pixelOffset;
    for (std::size_t i = 0; i < piece.count; ++i) {
        // The pen in the window's pixels, from the pixel the node's origin falls in.
        const QPointF pen = start + piece.origin + positions[i];
        double wholeX = std::floor(pen.x());
        double wholeY = std::floor(pen.y());
        int stepX = roundNotNegative((pen.x() - wholeX) * steps);
        int stepY = roundNotNegative((pen.y() - wholeY) * steps);
        if (stepX == steps) {
            stepX = 0;
            wholeX += 1;
        }
        if (stepY == steps) {
            stepY = 0;
            wholeY += 1;
        }
        const std::uint64_t key =
            (std::uint64_t(indexes[i]) << 16) | (std::uint64_t(stepX) << 8) | std::uint64_t(stepY);
        const ZTGlyphAtlas::Picture* picture = atlas->find(key);
        if (!picture) {
            if (!ZTGlyphRasterizer::draw(font, indexes[i], double(stepX) / steps, double(stepY) / steps,
                                         smoothing, layer, glyphAlpha, image)) {
                drawn = false;
                continue;
            }
            ++m_picturesDrawn;
            picture = atlas->add(key, image.rgba.data(), image.width * 4, image.width, image.height,
                                 image.left, image.top);
            if (!picture) {
                static bool told = false;
                if (!told) {
                    told = true;
                    ZTLog("ZTTextLayoutNode: WARNING: glyphs beyond what one atlas of a font and size holds "
                          "are "
                          "not drawn\n");
                }
                drawn = false;
                continue;
            }
        }
        if (picture->width <= 0 || picture->height <= 0) {
            continue;
        }
        m_glyphs.push_back(
            Glyph{atlas, picture->x, picture->y, picture->width, picture->height,
                  float(wholeX - m_pixelOffset.x() + picture->left),
                  float(wholeY - m_pixelOffset.y() + picture->top), color,
                  layer == ZTGlyphLayer::Glyph && smoothing == ZTGlyphSmoothing::DistanceFieldSubPixel});
    }
    return drawn;
}

void ZTTextLayoutNode::addRectangle(const QRectF& rect, const ztColor4B& color)
{
    if (rect.width() > 0 && rect.height() > 0 && color.a > 0) {
        m_rectangles.push_back(Rectangle{rect, color});
        markDrawingChanged();
    }
}

void ZTTextLayoutNode::followPixelOffset()
{
    const float* matrix = ZTGLStack::modelView();
    float read[16];
    if (!matrix) {
        glGetFloatv(GL_MODELVIEW_MATRIX, read);
        matrix = read;
    }
    ZTDirector* director = ZTDirector::sharedDirector();
    const double scale = double(director->getContentScaleFactor());
    // Glyphs drawn larger than the text's size and squashed back on an axis (stretched on the other).
    constexpr double kShrunk = 1.0 - 1.0 / 64;
    const bool shrunk = (getScaleX() < 1.0f || getScaleY() < 1.0f) &&
                        (std::hypot(double(matrix[0]), double(matrix[1])) * scale < kShrunk ||
                         std::hypot(double(matrix[4]), double(matrix[5])) * scale < kShrunk);
    if (shrunk != m_bShrunk) {
        m_bShrunk = shrunk;
        m_bBuilt = false;
    }
    // Turned, or in perspective: the glyphs stay placed as they were filled.
    if (matrix[1] != 0.0f || matrix[4] != 0.0f || matrix[3] != 0.0f || matrix[7] != 0.0f ||
        matrix[15] != 1.0f) {
        return;
    }
    const double x = double(matrix[12]) * scale;
    const double y = double(director->getWinSizeInPixels().height) - double(matrix[13]) * scale;
    const QPointF offset(x - std::floor(x), y - std::floor(y));
    constexpr double kSame = 1.0 / 256;
    if (std::abs(offset.x() - m_pixelOffset.x()) > kSame ||
        std::abs(offset.y() - m_pixelOffset.y()) > kSame) {
        m_pixelOffset = offset;
        m_bBuilt = false;
    }
}

void ZTTextLayoutNode::draw()
{
    ZTNode::draw();
    if (m_cOpacity == 0) {
        return;
    }
    // Moved by a fraction of a pixel since the glyphs were placed (an ancestor slid), they are placed anew
    // for where the node is now, as sharp as they were.
    if (!m_pieces.empty()) {
        followPixelOffset();
    }
    build();
    ZTRenderer* renderer = ZTRenderer::sharedRenderer();
    // Glyphs of one atlas, blend function and blend colour go to the renderer together; drawn one by one
    // when it does not take them (batching off, or a matrix it cannot apply).
    thread_local std::vector<ztTexturedBox> batch;
    batch.clear();
    GLuint batchTexture = 0;
    ztBlendFunc batchBlend = kPremultiplied;
    ztColor4B batchColor{0, 0, 0, 0};
    const auto flush = [&] {
        if (batch.empty() || renderer->queueBoxes(batch.data(), unsigned(batch.size()), batchTexture,
                                                  batchBlend, batchColor)) {
            batch.clear();
            return;
        }
        renderer->beginDirectDraw();
        ZTGLStateCache::bindTexture2D(batchTexture);
        glBlendFunc(batchBlend.src, batchBlend.dst);
        if (batchBlend.src == kPerChannel.src && batchBlend.dst == kPerChannel.dst) {
            glBlendColor(batchColor.r / 255.0f, batchColor.g / 255.0f, batchColor.b / 255.0f, 1.0f);
        }
        constexpr GLsizei kStride = sizeof(ztV3F_C4B_T2F);
        for (const ztTexturedBox& box : batch) {
            const ztV3F_C4B_T2F_Quad quad = ZTRenderer::quadOf(box);
            glVertexPointer(3, GL_FLOAT, kStride, &quad.tl.vertices);
            glColorPointer(4, GL_UNSIGNED_BYTE, kStride, &quad.tl.colors);
            glTexCoordPointer(2, GL_FLOAT, kStride, &quad.tl.texCoords);
            glDrawArrays(GL_TRIANGLE_STRIP, 0, 4);
        }
        glBlendFunc(GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
        ZTGLStateCache::forget();
        batch.clear();
    };
    // Every glyph is in its atlas since build(): each atlas is brought up to date once, at its first glyph.
    const ZTGlyphAtlas* atlas = nullptr;
    GLuint texture = 0;
    float atlasWidth = 1;
    float atlasHeight = 1;
    // A text's glyphs share one colour or a few: each is premultiplied once.
    ztColor4B straight{0, 0, 0, 0};
    ztColor4B color = premultiplied(straight, m_cOpacity);
    for (const Glyph& glyph : m_glyphs) {
        if (!sameColor(glyph.color, straight)) {
            straight = glyph.color;
            color = premultiplied(straight, m_cOpacity);
        }
        if (color.a == 0) {
            continue;
        }
        if (glyph.atlas != atlas) {
            atlas = glyph.atlas;
            texture = glyph.atlas->getName();
            atlasWidth = float(glyph.atlas->width());
            atlasHeight = float(glyph.atlas->height());
        }
        const float u0 = float(glyph.pictureX) / atlasWidth;
        const float u1 = float(glyph.pictureX + glyph.width) / atlasWidth;
        const float v0 = float(glyph.pictureY) / atlasHeight;
        const float v1 = float(glyph.pictureY + glyph.height) / atlasHeight;
        const float left = glyph.x;
        const float right = glyph.x + float(glyph.width);
        const float top = -glyph.y;
        const float bottom = -(glyph.y + float(glyph.height));
        // Per channel: the vertex colour carries the alpha alone, the blend colour the text's colour.
        const ztColor4B vertexColor = glyph.subPixel ? ztColor4B{color.a, color.a, color.a, color.a} : color;
        const ztBlendFunc blend = glyph.subPixel ? kPerChannel : kPremultiplied;
        // The blend colour matters only to the per-channel blend.
        const ztColor4B blendColor = glyph.subPixel
                                         ? ztColor4B{glyph.color.r, glyph.color.g, glyph.color.b, 255}
                                         : ztColor4B{0, 0, 0, 0};
        if (!batch.empty() && (texture != batchTexture || blend.src != batchBlend.src ||
                               blend.dst != batchBlend.dst || !sameColor(blendColor, batchColor))) {
            flush();
        }
        batchTexture = texture;
        batchBlend = blend;
        batchColor = blendColor;
        batch.push_back(ztTexturedBox{left, top, right, bottom, vertexColor, {u0, v0}, {u1, v1}});
    }
    flush();
    for (const Rectangle& rectangle : m_rectangles) {
        const ztColor4B color = premultiplied(rectangle.color, m_cOpacity);
        if (color.a == 0) {
            continue;
        }
        const QRectF& r = rectangle.rect;
        // A triangle strip of four: top left, bottom left, top right, bottom right.
        const GLfloat vertices[8] = {float(r.left()),  float(-r.top()), float(r.left()),  float(-r.bottom()),
                                     float(r.right()), float(-r.top()), float(r.right()), float(-r.bottom())};
        GLubyte colors[16];
        for (int i = 0; i < 4; ++i) {
            colors[i * 4] = color.r;
            colors[i * 4 + 1] = color.g;
            colors[i * 4 + 2] = color.b;
            colors[i * 4 + 3] = color.a;
        }
        if (renderer->queueColorQuad(vertices, colors, kPremultiplied)) {
            continue;
        }
        renderer->beginDirectDraw();
        glDisableClientState(GL_TEXTURE_COORD_ARRAY);
        glDisable(GL_TEXTURE_2D);
        glVertexPointer(2, GL_FLOAT, 0, vertices);
        glColorPointer(4, GL_UNSIGNED_BYTE, 0, colors);
        glDrawArrays(GL_TRIANGLE_STRIP, 0, 4);
        glEnableClientState(GL_TEXTURE_COORD_ARRAY);
        glEnable(GL_TEXTURE_2D);
    }
}

} // namespace zanth2d
