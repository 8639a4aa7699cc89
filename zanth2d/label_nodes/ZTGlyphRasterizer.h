#pragma once

#include <QRawFont>

#include <cstdint>
#include <vector>

namespace zanth2d {

// How a glyph's edges are smoothed, as Qt Quick smooths them.
enum class ZTGlyphSmoothing
{
    // The font engine's own picture, as Qt's painter draws it (Text.NativeRendering).
    Native,
    // Qt Quick's distance-field text, coverage alike in the three colour channels.
    DistanceField,
    // The same, each colour channel smoothed at its own third of the pixel (Qt Quick's default where it
    // may use the blend that needs).
    DistanceFieldSubPixel,
};

// What of a glyph a picture shows: the glyph, or the part of a text style's copy that Qt Quick shows
// beside and under a glyph of a given alpha (Text.Outline: a pixel around the glyph; Text.Raised: the glyph
// a pixel lower; Text.Sunken: a pixel higher). Drawn under the glyph's own picture in the style's colour,
// a style picture gives what Qt Quick's text shaders give for the two colours together.
enum class ZTGlyphLayer
{
    Glyph,
    Outline,
    Raised,
    Sunken,
};

// A glyph's picture: premultiplied white RGBA (each channel its coverage), and where its top left corner
// lies from the pen position (pixels, y down).
struct ZTGlyphImage
{
    std::vector<unsigned char> rgba;
    int width = 0;
    int height = 0;
    int left = 0;
    int top = 0;
};

// Draws glyph pictures exactly as Qt draws them: native glyphs through Qt's painter, distance-field glyphs
// from the distance field Qt Quick makes of the glyph, sampled and smoothed at every pixel as Qt Quick's
// text shaders sample and smooth it. The pen sits a fraction of a pixel (0 to 1) right of and below the
// picture's pixel grid. Distance fields are kept per font and glyph: one field serves every size.
// Engine thread only.
class ZTGlyphRasterizer
{
public:
    ZTGlyphRasterizer() = delete;

    // Steps of the glyph's alpha that style pictures are drawn for.
    static constexpr int kAlphaSteps = 16;

    // False when the font cannot draw the glyph; an empty picture (a space) is true with no pixels.
    // glyphAlpha: for a style's layer, the alpha of the glyph drawn over it, in kAlphaSteps.
    static bool draw(const QRawFont& font, quint32 glyph, double penX, double penY,
                     ZTGlyphSmoothing smoothing, ZTGlyphLayer layer, int glyphAlpha, ZTGlyphImage& image);
    // The name of the font at its size, smoothing and layer, which names its atlas.
    static std::string atlasName(const QRawFont& font, ZTGlyphSmoothing smoothing, ZTGlyphLayer layer,
                                 int glyphAlpha);
    // Whether Qt Quick would draw the font's text with distance fields (an outline font) rather than
    // natively.
    static bool takesDistanceField(const QRawFont& font);
    // Drops the distance fields kept.
    static void forgetFields();
};

} // namespace zanth2d
