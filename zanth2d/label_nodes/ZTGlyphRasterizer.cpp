#include "label_nodes/ZTGlyphRasterizer.h"

#include <QGlyphRun>
#include <QHash>
#include <QImage>
#include <QPainter>
#include <QPainterPath>

#include <private/qdistancefield_p.h>
#include <private/qfontengine_p.h>
#include <private/qrawfont_p.h>

#include <algorithm>
#include <cmath>
#include <memory>

namespace zanth2d {

namespace {

// A glyph's distance field as Qt Quick makes it: one texel a pixel of the glyph at the field's own font
// size, the glyph's outline at 0.5, the field reaching `padding` pixels beyond the outline's bounds.
struct Field
{
    QDistanceField field;
    QRectF bounds;
    double padding = 0;
    double baseSize = 1;
};

QHash<QString, std::shared_ptr<Field>>& fields()
{
    static QHash<QString, std::shared_ptr<Field>> kept;
    return kept;
}

QString makeFaceName(const QRawFont& font)
{
    // Qt's stand-in engine for a font it could not load names no family, which familyName() reads all the
    // same.
    QFontEngine* engine = font.isValid() ? QRawFontPrivate::get(font)->fontEngine : nullptr;
    const QString family = engine && !engine->fontDef.families.isEmpty() ? font.familyName() : QString();
    return QStringLiteral("%1|%2|%3|%4").arg(family, font.styleName()).arg(font.weight()).arg(font.style());
}

// What names a font engine's atlases, made once an engine: every glyph run of every text asks for it, and
// formatting it each time cost a changing text a sixth of its frame. The face and size are the engine's
// own and fixed; the kept font holds a reference on the engine, so its address cannot name another engine
// while the entry lives.
struct FaceNames
{
    QRawFont kept;
    QString face;
    // By hinting, smoothing, layer and glyph alpha.
    QHash<quint64, std::string> atlases;
};

// Enough for every font and size a game shows at once; more (an animated font size) starts over.
constexpr qsizetype kMaxFaces = 256;

QHash<const QFontEngine*, FaceNames>& faceNames()
{
    static QHash<const QFontEngine*, FaceNames> kept;
    return kept;
}

FaceNames* namesOf(const QRawFont& font)
{
    const QFontEngine* engine = font.isValid() ? QRawFontPrivate::get(font)->fontEngine : nullptr;
    if (!engine) {
        return nullptr;
    }
    QHash<const QFontEngine*, FaceNames>& names = faceNames();
    auto found = names.find(engine);
    if (found == names.end()) {
        if (names.size() >= kMaxFaces) {
            names.clear();
        }
        found = names.insert(engine, FaceNames{font, makeFaceName(font), {}});
    }
    return &found.value();
}

QString faceName(const QRawFont& font)
{
    const FaceNames* names = namesOf(font);
    return names ? names->face : makeFaceName(font);
}

// Whether Qt Quick gives the font's fields twice the resolution: fonts with narrow strokes.
bool doubleResolution(const QRawFont& font)
{
    QFontEngine* engine = QRawFontPrivate::get(font)->fontEngine;
    return engine && qt_fontHasNarrowOutlines(font) &&
           engine->glyphCount() < QT_DISTANCEFIELD_HIGHGLYPHCOUNT();
}

const Field* fieldOf(const QRawFont& font, quint32 glyph)
{
    const bool doubled = doubleResolution(font);
    const QString key = faceName(font) + QStringLiteral("|%1|%2").arg(glyph).arg(doubled);
    auto found = fields().constFind(key);
    if (found != fields().constEnd())
        return found->get();
    auto field = std::make_shared<Field>();
    field->baseSize = QT_DISTANCEFIELD_BASEFONTSIZE(doubled);
    QRawFont reference = font;
    reference.setPixelSize(field->baseSize);
    field->field = QDistanceField(reference, glyph, doubled);
    field->bounds = reference.pathForGlyph(glyph).boundingRect();
    field->padding = double(QT_DISTANCEFIELD_RADIUS(doubled)) / QT_DISTANCEFIELD_SCALE(doubled);
    fields().insert(key, field);
    return field.get();
}

// Qt Quick's smoothing range of a distance field drawn `scale` times the field's own size: a threshold
// that lowers (thickens the glyph) for small text, and a spread of about a pixel.
float threshold(float scale)
{
    const float base = 0.5f;
    const float deviation = 0.065f;
    const float scaleForMostDeviation = 0.15f;
    const float scaleForNoDeviation = 0.3f;
    return base - ((std::clamp(scale, scaleForMostDeviation, scaleForNoDeviation) - scaleForMostDeviation) /
                       (scaleForNoDeviation - scaleForMostDeviation) * -deviation +
                   deviation);
}

float spread(float scale)
{
    return 0.06f / scale;
}

double smoothstep(double from, double to, double x)
{
    if (to == from)
        return x < from ? 0.0 : 1.0;
    const double t = std::clamp((x - from) / (to - from), 0.0, 1.0);
    return t * t * (3 - 2 * t);
}

unsigned char toByte(double coverage)
{
    return static_cast<unsigned char>(std::lround(std::clamp(coverage, 0.0, 1.0) * 255.0));
}

// Crops the picture to its lit pixels.
void crop(ZTGlyphImage& image)
{
    int left = image.width;
    int right = -1;
    int top = image.height;
    int bottom = -1;
    for (int y = 0; y < image.height; ++y) {
        const unsigned char* row = &image.rgba[size_t(y) * size_t(image.width) * 4];
        for (int x = 0; x < image.width; ++x) {
            if (row[x * 4] | row[x * 4 + 1] | row[x * 4 + 2] | row[x * 4 + 3]) {
                left = std::min(left, x);
                right = std::max(right, x);
                top = std::min(top, y);
                bottom = std::max(bottom, y);
            }
        }
    }
    if (right < 0) {
        image.rgba.clear();
        image.width = image.height = 0;
        return;
    }
    const int width = right - left + 1;
    const int height = bottom - top + 1;
    std::vector<unsigned char> cropped(size_t(width) * size_t(height) * 4);
    for (int y = 0; y < height; ++y) {
        std::copy_n(&image.rgba[(size_t(top + y) * size_t(image.width) + size_t(left)) * 4],
                    size_t(width) * 4, &cropped[size_t(y) * size_t(width) * 4]);
    }
    image.rgba.swap(cropped);
    image.left += left;
    image.top += top;
    image.width = width;
    image.height = height;
}

// What a style's layer shows under a glyph of alpha glyphAlpha, where the style's own coverage is
// `style` and the glyph's `glyph`: Qt Quick's shaders give the pixel `style` of the style's colour and
// `glyph` of the glyph's colour in one go; drawn as two layers, the lower one needs the style's coverage
// divided by what the glyph's layer leaves of it.
double styleUnder(double style, double glyph, double glyphAlpha)
{
    const double left = 1.0 - glyph * glyphAlpha;
    return left > 1e-6 ? std::clamp(style / left, 0.0, 1.0) : 0.0;
}

void setGray(unsigned char* pixel, double coverage)
{
    pixel[0] = pixel[1] = pixel[2] = pixel[3] = toByte(coverage);
}

bool drawNative(const QRawFont& font, quint32 glyph, double penX, double penY, ZTGlyphLayer layer,
                double glyphAlpha, ZTGlyphImage& image)
{
    const QRectF bounds = font.boundingRect(glyph);
    const int margin = 3;
    const int left = int(std::floor(bounds.left())) - margin;
    const int top = int(std::floor(bounds.top())) - margin;
    const int width = int(std::ceil(bounds.right())) + margin + 1 - left;
    const int height = int(std::ceil(bounds.bottom())) + margin + 1 - top;
    if (width <= 0 || height <= 0 || width > 4096 || height > 4096)
        return false;
    QImage scratch(width, height, QImage::Format_RGBA8888_Premultiplied);
    scratch.fill(Qt::transparent);
    QGlyphRun run;
    run.setRawFont(font);
    run.setGlyphIndexes({glyph});
    run.setPositions({QPointF(0, 0)});
    {
        QPainter painter(&scratch);
        painter.setPen(Qt::white);
        painter.drawGlyphRun(QPointF(penX - left, penY - top), run);
    }
    image.left = left;
    image.top = top;
    image.width = width;
    image.height = height;
    image.rgba.assign(size_t(width) * size_t(height) * 4, 0);
    // Coverage as Qt's painter drew it; nothing beyond the scratch's edges.
    const auto coverage = [&scratch, width, height](int x, int y) {
        if (x < 0 || y < 0 || x >= width || y >= height)
            return 0.0;
        return scratch.constScanLine(y)[x * 4 + 3] / 255.0;
    };
    for (int y = 0; y < height; ++y) {
        unsigned char* row = &image.rgba[size_t(y) * size_t(width) * 4];
        if (layer == ZTGlyphLayer::Glyph) {
            std::copy_n(scratch.constScanLine(y), size_t(width) * 4, row);
            continue;
        }
        for (int x = 0; x < width; ++x) {
            const double own = coverage(x, y);
            double shifted = 0;
            if (layer == ZTGlyphLayer::Raised)
                shifted = coverage(x, y - 1);
            else if (layer == ZTGlyphLayer::Sunken)
                shifted = coverage(x, y + 1);
            else
                shifted = std::min(1.0, coverage(x - 1, y) + coverage(x + 1, y) + coverage(x, y - 1) +
                                            coverage(x, y + 1));
            setGray(row + x * 4, styleUnder(std::clamp(shifted - own, 0.0, 1.0), own, glyphAlpha));
        }
    }
    crop(image);
    return true;
}

bool drawDistanceField(const QRawFont& font, quint32 glyph, double penX, double penY,
                       ZTGlyphSmoothing smoothing, ZTGlyphLayer layer, double glyphAlpha, ZTGlyphImage& image)
{
    const Field* field = fieldOf(font, glyph);
    if (!field || field->field.isNull() || field->field.width() <= 0)
        return false;
    const double size = font.pixelSize();
    if (!(size > 0))
        return false;
    // Field pixels a window pixel.
    const double k = field->baseSize / size;
    const auto scale = float(size / field->baseSize);
    const float middle = threshold(scale);
    const float range = spread(scale);
    const double alphaMin = std::max(0.0f, middle - range);
    const double alphaMax = std::min(middle + range, 1.0f);
    // The outline reaches a window pixel beyond the glyph's edge.
    const double outlineLimit = std::max(0.2, middle - 0.5 / field->padding / scale);
    const double outlineMin = std::max(0.0, outlineLimit - range);
    const double outlineMax = std::min(outlineLimit + range, alphaMin);

    const QRectF& bounds = field->bounds;
    const double originX = bounds.left() - field->padding;
    const double originY = bounds.top() - field->padding;
    const int left = int(std::floor(penX + originX / k)) - 2;
    const int top = int(std::floor(penY + originY / k)) - 2;
    const int right = int(std::ceil(penX + (bounds.right() + field->padding) / k)) + 2;
    const int bottom = int(std::ceil(penY + (bounds.bottom() + field->padding) / k)) + 2;
    image.left = left;
    image.top = top;
    image.width = right - left;
    image.height = bottom - top;
    if (image.width <= 0 || image.height <= 0 || image.width > 4096 || image.height > 4096)
        return false;
    image.rgba.assign(size_t(image.width) * size_t(image.height) * 4, 0);

    const QDistanceField& distances = field->field;
    const int fieldWidth = distances.width();
    const int fieldHeight = distances.height();
    // Rows of the field are fieldWidth bytes each: read directly, a large glyph takes millions of samples.
    const uchar* bits = distances.constBits();
    const auto at = [&](int u, int v) -> double {
        if (u < 0 || v < 0 || u >= fieldWidth || v >= fieldHeight)
            return 0.0;
        return bits[size_t(v) * size_t(fieldWidth) + size_t(u)] / 255.0;
    };
    // The field as a texture with linear filtering samples it, at a window position from the pen.
    const auto sample = [&](double x, double y) {
        const double u = x * k - originX - 0.5;
        const double v = y * k - originY - 0.5;
        const int iu = int(std::floor(u));
        const int iv = int(std::floor(v));
        const double fu = u - iu;
        const double fv = v - iv;
        return (at(iu, iv) * (1 - fu) + at(iu + 1, iv) * fu) * (1 - fv) +
               (at(iu, iv + 1) * (1 - fu) + at(iu + 1, iv + 1) * fu) * fv;
    };
    for (int y = 0; y < image.height; ++y) {
        unsigned char* row = &image.rgba[size_t(y) * size_t(image.width) * 4];
        const double centreY = top + y + 0.5 - penY;
        for (int x = 0; x < image.width; ++x) {
            const double centreX = left + x + 0.5 - penX;
            const double centre = sample(centreX, centreY);
            unsigned char* pixel = row + x * 4;
            if (layer != ZTGlyphLayer::Glyph) {
                const double own = smoothstep(alphaMin, alphaMax, centre);
                double style = 0;
                if (layer == ZTGlyphLayer::Outline)
                    style = smoothstep(outlineMin, outlineMax, centre);
                else
                    style =
                        smoothstep(alphaMin, alphaMax,
                                   sample(centreX, centreY + (layer == ZTGlyphLayer::Raised ? -1.0 : 1.0)));
                setGray(pixel, styleUnder((1 - own) * style, own, glyphAlpha));
            } else if (smoothing == ZTGlyphSmoothing::DistanceFieldSubPixel) {
                // Four neighbours a third and two thirds of a pixel to each side; the smoothing narrows
                // where the field changes fast between them.
                double n[4] = {sample(centreX - 0.667, centreY), sample(centreX - 0.333, centreY),
                               sample(centreX + 0.333, centreY), sample(centreX + 0.667, centreY)};
                const double dLeft = std::min(std::fabs(n[1] - n[0]) * 2, 0.67);
                const double dRight = std::min(std::fabs(n[3] - n[2]) * 2, 0.67);
                const double lowLeft = alphaMin + (0.5 - alphaMin) * dLeft;
                const double highLeft = alphaMax + (0.5 - alphaMax) * dLeft;
                const double lowRight = alphaMin + (0.5 - alphaMin) * dRight;
                const double highRight = alphaMax + (0.5 - alphaMax) * dRight;
                n[0] = smoothstep(lowLeft, highLeft, n[0]);
                n[1] = smoothstep(lowLeft, highLeft, n[1]);
                n[2] = smoothstep(lowRight, highRight, n[2]);
                n[3] = smoothstep(lowRight, highRight, n[3]);
                const double c = smoothstep(lowLeft + lowRight, highLeft + highRight, 2 * centre);
                pixel[0] = toByte(0.333 * (n[0] + n[1] + c));
                pixel[1] = toByte(0.333 * (n[1] + n[2] + c));
                pixel[2] = toByte(0.333 * (n[2] + n[3] + c));
                pixel[3] = toByte(c);
            } else {
                setGray(pixel, smoothstep(alphaMin, alphaMax, centre));
            }
        }
    }
    crop(image);
    return true;
}

} // namespace

bool ZTGlyphRasterizer::draw(const QRawFont& font, quint32 glyph, double penX, double penY,
                             ZTGlyphSmoothing smoothing, ZTGlyphLayer layer, int glyphAlpha,
                             ZTGlyphImage& image)
{
    image = ZTGlyphImage();
    if (!font.isValid())
        return false;
    const double alpha = std::clamp(glyphAlpha, 0, kAlphaSteps) / double(kAlphaSteps);
    if (smoothing == ZTGlyphSmoothing::Native)
        return drawNative(font, glyph, penX, penY, layer, alpha, image);
    return drawDistanceField(font, glyph, penX, penY, smoothing, layer, alpha, image);
}

std::string ZTGlyphRasterizer::atlasName(const QRawFont& font, ZTGlyphSmoothing smoothing, ZTGlyphLayer layer,
                                         int glyphAlpha)
{
    const int alpha = layer == ZTGlyphLayer::Glyph ? kAlphaSteps : glyphAlpha;
    const auto format = [&](const QString& face) {
        return QStringLiteral("%1|%2|%3|%4|%5|%6")
            .arg(face)
            .arg(font.pixelSize(), 0, 'f', 4)
            .arg(int(smoothing))
            .arg(int(font.hintingPreference()))
            .arg(int(layer))
            .arg(alpha)
            .toStdString();
    };
    FaceNames* names = namesOf(font);
    if (!names) {
        return format(makeFaceName(font));
    }
    const quint64 key = quint64(quint8(font.hintingPreference())) << 48 | quint64(quint8(smoothing)) << 40 |
                        quint64(quint8(layer)) << 32 | quint32(alpha);
    auto found = names->atlases.find(key);
    if (found == names->atlases.end()) {
        found = names->atlases.insert(key, format(names->face));
    }
    return found.value();
}

bool ZTGlyphRasterizer::takesDistanceField(const QRawFont& font)
{
    QFontEngine* engine = font.isValid() ? QRawFontPrivate::get(font)->fontEngine : nullptr;
    return engine && engine->isSmoothlyScalable && !engine->hasUnreliableGlyphOutline();
}

void ZTGlyphRasterizer::forgetFields()
{
    fields().clear();
    faceNames().clear();
}

} // namespace zanth2d
