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
    // The outline around a distance-field glyph, a pixel wider than the glyph (Text.Outline).
    DistanceFieldOutline,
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

    // False when the font cannot draw the glyph; an empty picture (a space) is true with no pixels.
    static bool draw(const QRawFont& font, quint32 glyph, double penX, double penY,
                     ZTGlyphSmoothing smoothing, ZTGlyphImage& image);
    // The name of the font at its size and smoothing, which names its atlas.
    static std::string atlasName(const QRawFont& font, ZTGlyphSmoothing smoothing);
    // Whether Qt Quick would draw the font's text with distance fields (an outline font) rather than
    // natively.
    static bool takesDistanceField(const QRawFont& font);
    // Drops the distance fields kept.
    static void forgetFields();
};

} // namespace zanth2d
