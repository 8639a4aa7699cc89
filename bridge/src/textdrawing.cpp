#include "textdrawing.h"

#include "lineglyphs.h"
#include "notdrawnlog.h"

#include "label_nodes/ZTGlyphRasterizer.h"
#include "label_nodes/ZTTextLayoutNode.h"

#include <QAbstractTextDocumentLayout>
#include <QGlyphRun>
#include <QQuickItem>
#include <QRawFont>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextFrame>
#include <QTextLayout>
#include <QTextList>

#include <private/qquicktext_p.h>
#include <private/qquicktext_p_p.h>
#include <private/qquicktextdocument_p.h>

#include <algorithm>
#include <cmath>
#include <optional>

using namespace zanth2d;

namespace {

ztColor4B straightColor(const QColor& color)
{
    const QColor rgb = color.toRgb();
    return ztColor4B{GLubyte(rgb.red()), GLubyte(rgb.green()), GLubyte(rgb.blue()), GLubyte(rgb.alpha())};
}

ztColor4B straightColor(QRgb rgb)
{
    return ztColor4B{GLubyte(qRed(rgb)), GLubyte(qGreen(rgb)), GLubyte(qBlue(rgb)), GLubyte(qAlpha(rgb))};
}

// Where a text of this width or height starts in the item's box, as Qt Quick aligns it.
qreal alignedX(qreal textWidth, qreal itemWidth, int alignment)
{
    if (alignment & Qt::AlignRight)
        return itemWidth - textWidth;
    if (alignment & Qt::AlignHCenter)
        return (itemWidth - textWidth) / 2;
    return 0;
}

qreal alignedY(qreal textHeight, qreal itemHeight, int alignment)
{
    if (alignment & Qt::AlignBottom)
        return itemHeight - textHeight;
    if (alignment & Qt::AlignVCenter)
        return (itemHeight - textHeight) / 2;
    return 0;
}

ZTTextLayoutNode::Style styleOf(QQuickText::TextStyle style)
{
    switch (style) {
    case QQuickText::Outline:
        return ZTTextLayoutNode::Style::Outline;
    case QQuickText::Raised:
        return ZTTextLayoutNode::Style::Raised;
    case QQuickText::Sunken:
        return ZTTextLayoutNode::Style::Sunken;
    default:
        return ZTTextLayoutNode::Style::Normal;
    }
}

// Qt Quick's choice of smoothing, with the environment switches it honours.
bool distanceFieldsDisabled()
{
    static const bool disabled = qEnvironmentVariableIntValue("QML_DISABLE_DISTANCEFIELD") != 0;
    return disabled;
}

bool grayFields()
{
    static const bool gray = qgetenv("QSG_DISTANCEFIELD_ANTIALIASING") == "gray";
    return gray;
}

// Puts glyph runs of one text into its node, scaled to the window's pixels.
class Painter
{
public:
    Painter(QQuickText* text, ZTTextLayoutNode* node, double scale)
        : m_node(node), m_scale(scale),
          m_native(text->renderType() == QQuickText::NativeRendering || distanceFieldsDisabled()),
          m_style(styleOf(text->style())),
          m_styleColor(straightColor(QQuickTextPrivate::get(text)->styleColor))
    {
    }

    void run(const QGlyphRun& glyphs, const QPointF& origin, const QColor& color)
    {
        const QList<quint32> indexes = glyphs.glyphIndexes();
        const QList<QPointF> positions = glyphs.positions();
        run(glyphs.rawFont(), indexes.constData(), positions.constData(),
            int(std::min(indexes.size(), positions.size())), origin, color);
    }

    void run(const QRawFont& runFont, const quint32* glyphs, const QPointF* positions, int count,
             const QPointF& origin, const QColor& color)
    {
        // A font Qt found no face of a size for (its stand-in engine) has nothing to draw.
        if (!runFont.isValid() || !(runFont.pixelSize() > 0))
            return;
        // Copied only to be scaled (an empty font would allocate): most texts are drawn at their own size.
        std::optional<QRawFont> scaled;
        if (m_scale != 1.0) {
            scaled.emplace(runFont);
            scaled->setPixelSize(scaled->pixelSize() * m_scale);
        }
        const QRawFont& font = scaled ? *scaled : runFont;
        ZTGlyphSmoothing smoothing = ZTGlyphSmoothing::Native;
        if (!m_native && ZTGlyphRasterizer::takesDistanceField(font))
            smoothing =
                grayFields() ? ZTGlyphSmoothing::DistanceField : ZTGlyphSmoothing::DistanceFieldSubPixel;
        m_node->addGlyphs(font, glyphs, positions, count, m_scale, origin * m_scale, straightColor(color),
                          m_style, m_styleColor, smoothing);
    }

    // Every run of one line of a plain layout.
    void line(const QTextLayout& layout, int index, const QPointF& origin, const QColor& color)
    {
        // One storage for every line of every text: the engine draws texts on one thread.
        static LineGlyphs read;
        if (read.read(layout, index)) {
            for (const LineGlyphs::Run& glyphs : read.runs)
                run(glyphs.font, read.glyphs.data() + glyphs.first, read.positions.data() + glyphs.first,
                    glyphs.count, origin, color);
            return;
        }
        const QList<QGlyphRun> runs = layout.lineAt(index).glyphRuns();
        for (const QGlyphRun& glyphs : runs)
            run(glyphs, origin, color);
    }

    // Underline, overline and strike-through of the characters from..to of a line, as Qt Quick draws them:
    // a box as thick as the font's lines, its top at the font's place for the line rounded to a whole pixel
    // of the item.
    void decorate(const QTextLine& line, int from, int to, const QTextCharFormat& format,
                  const QPointF& origin, const QColor& color)
    {
        const bool underline = format.fontUnderline();
        if (!underline && !format.fontOverline() && !format.fontStrikeOut())
            return;
        const QRawFont font = QRawFont::fromFont(format.font());
        const qreal left = line.cursorToX(from);
        const qreal right = line.cursorToX(to);
        const qreal baseline =
            origin.y() + line.y() + line.ascent() + (line.leadingIncluded() ? line.leading() : 0.0);
        const qreal thickness = font.lineThickness();
        const auto add = [&](qreal offset) {
            const QRectF rect(origin.x() + std::min(left, right), std::round(baseline + offset),
                              std::fabs(right - left), thickness);
            m_node->addRectangle(QRectF(rect.topLeft() * m_scale, rect.size() * m_scale),
                                 straightColor(color));
        };
        if (underline)
            add(font.underlinePosition());
        if (format.fontOverline())
            add(-font.ascent());
        if (format.fontStrikeOut())
            add(-font.ascent() / 3);
    }

private:
    ZTTextLayoutNode* m_node;
    double m_scale;
    bool m_native;
    ZTTextLayoutNode::Style m_style;
    ztColor4B m_styleColor;
};

// The format of the characters at `at` of a layout: the layout's font, and its ranges' formats merged in
// order.
QTextCharFormat formatAt(const QTextLayout& layout, const QList<QTextLayout::FormatRange>& formats, int at)
{
    QTextCharFormat merged;
    merged.setFont(layout.font(), QTextCharFormat::FontPropertiesSpecifiedOnly);
    for (const QTextLayout::FormatRange& range : formats) {
        if (at >= range.start && at < range.start + range.length)
            merged.merge(range.format);
    }
    return merged;
}

QColor colorOf(const QTextCharFormat& format, const QColor& color, const QColor& linkColor)
{
    if (format.foreground().style() != Qt::NoBrush)
        return format.foreground().color();
    return format.isAnchor() ? linkColor : color;
}

// The lines first..first + count of a plain or styled layout.
void paintLayout(Painter& painter, const QTextLayout& layout, int first, int count, const QPointF& origin,
                 const QColor& color, const QColor& linkColor)
{
    const QList<QTextLayout::FormatRange> formats = layout.formats();
    const QFont font = layout.font();
    const bool decorated = font.underline() || font.overline() || font.strikeOut();
    const int last = std::min(layout.lineCount(), first + count);
    for (int i = first; i < last; ++i) {
        const QTextLine line = layout.lineAt(i);
        if (formats.isEmpty()) {
            painter.line(layout, i, origin, color);
            if (decorated)
                painter.decorate(line, line.textStart(), line.textStart() + line.textLength(),
                                 formatAt(layout, formats, 0), origin, color);
            continue;
        }
        // The line cut where formats start or end, each piece in its own colour.
        const int start = line.textStart();
        const int end = start + line.textLength();
        QList<int> cuts{start, end};
        for (const QTextLayout::FormatRange& range : formats) {
            for (int cut : {range.start, range.start + range.length}) {
                if (cut > start && cut < end)
                    cuts.append(cut);
            }
        }
        std::sort(cuts.begin(), cuts.end());
        cuts.erase(std::unique(cuts.begin(), cuts.end()), cuts.end());
        for (int c = 0; c + 1 < cuts.size(); ++c) {
            const QTextCharFormat format = formatAt(layout, formats, cuts[c]);
            const QColor pieceColor = colorOf(format, color, linkColor);
            const QList<QGlyphRun> runs = line.glyphRuns(cuts[c], cuts[c + 1] - cuts[c]);
            for (const QGlyphRun& run : runs)
                painter.run(run, origin, pieceColor);
            painter.decorate(line, cuts[c], cuts[c + 1], format, origin, pieceColor);
        }
    }
}

void paintDocument(Painter& painter, QTextDocument* document, const QPointF& origin, const QColor& color,
                   const QColor& linkColor)
{
    if (!document->rootFrame()->childFrames().isEmpty())
        NotDrawnLog::tell(QStringLiteral("the frames and cell borders of tables in a Text's rich text"));
    for (QTextBlock block = document->begin(); block.isValid(); block = block.next()) {
        if (block.textList())
            NotDrawnLog::tell(QStringLiteral("the markers of lists in a Text's rich text"));
        if (block.blockFormat().background().style() != Qt::NoBrush)
            NotDrawnLog::tell(QStringLiteral("the backgrounds of paragraphs in a Text's rich text"));
        const QTextLayout* layout = block.layout();
        if (!layout)
            continue;
        const QPointF blockOrigin = origin + layout->position();
        for (QTextBlock::iterator it = block.begin(); !it.atEnd(); ++it) {
            const QTextFragment fragment = it.fragment();
            if (!fragment.isValid())
                continue;
            const QTextCharFormat format = fragment.charFormat();
            if (format.isImageFormat()) {
                NotDrawnLog::tell(QStringLiteral("the images in a Text's rich text"));
                continue;
            }
            if (format.background().style() != Qt::NoBrush)
                NotDrawnLog::tell(QStringLiteral("the backgrounds of words in a Text's rich text"));
            const QColor fragmentColor = colorOf(format, color, linkColor);
            const QList<QGlyphRun> runs = fragment.glyphRuns();
            for (const QGlyphRun& run : runs)
                painter.run(run, blockOrigin, fragmentColor);
            const int from = fragment.position() - block.position();
            const int to = from + fragment.length();
            for (int i = 0; i < layout->lineCount(); ++i) {
                const QTextLine line = layout->lineAt(i);
                const int start = std::max(from, line.textStart());
                const int end = std::min(to, line.textStart() + line.textLength());
                if (start < end)
                    painter.decorate(line, start, end, format, blockOrigin, fragmentColor);
            }
        }
    }
}

} // namespace

void TextDrawing::fill(QQuickItem* item, ZTTextLayoutNode* node, double scale, const QPointF& inWindow)
{
    node->clear();
    auto* text = qobject_cast<QQuickText*>(item);
    if (!text)
        return;
    // A size Qt left for the polish, which the unshown view does not run by itself. Only when one is
    // pending: the bridge's pass polishes every item that asked, and polishing a text again looks its font
    // up anew (and lays it out again when the font is a stand-in for a family that is not installed).
    if (QQuickItemPrivate::get(text)->polishScheduled)
        text->ensurePolished();
    QQuickTextPrivate* d = QQuickTextPrivate::get(text);
    if (d->text.isEmpty())
        return;

    // Where the node's origin, the item's top left, falls inside a window pixel.
    node->setPixelOffset(
        QPointF(inWindow.x() - std::floor(inWindow.x()), inWindow.y() - std::floor(inWindow.y())));

    Painter painter(text, node, scale);
    const QColor color = QColor::fromRgba(d->color);
    const QColor linkColor = QColor::fromRgba(d->linkColor);
    // Lines of the font's own height move nothing: the offset is not worked out then, as that looks the
    // font's metrics up.
    const qreal lineOffset = d->lineHeightMode() == QQuickText::ProportionalHeight && d->lineHeight() == 1.0
                                 ? 0
                                 : d->lineHeightOffset();
    const qreal dy = alignedY(d->layedOutTextRect.height() + lineOffset, d->availableHeight(), d->vAlign) +
                     text->topPadding();
    if (d->richText) {
        d->ensureDoc();
        const qreal dx = alignedX(d->layedOutTextRect.width(), d->availableWidth(), text->effectiveHAlign()) +
                         text->leftPadding();
        paintDocument(painter, d->extra->doc, QPointF(dx, dy), color, linkColor);
    } else if (d->layedOutTextRect.width() > 0) {
        const qreal dx =
            alignedX(d->lineWidth, d->availableWidth(), text->effectiveHAlign()) + text->leftPadding();
        const int unelided = d->lineCount - (d->elideLayout ? 1 : 0);
        if (unelided > 0)
            paintLayout(painter, d->layout, 0, unelided, QPointF(dx, dy), color, linkColor);
        if (d->elideLayout)
            paintLayout(painter, *d->elideLayout, 0, d->elideLayout->lineCount(), QPointF(dx, dy), color,
                        linkColor);
    }
    if (d->extra.isAllocated() && !d->extra->visibleImgTags.isEmpty())
        NotDrawnLog::tell(QStringLiteral("the images in a Text's styled text"));
}
