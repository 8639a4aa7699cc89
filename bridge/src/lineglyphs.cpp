#include "lineglyphs.h"

#include <QCoreApplication>
#include <QTextLayout>
#include <QVarLengthArray>

#include <private/qfont_p.h>
#include <private/qfontengine_p.h>
#include <private/qrawfont_p.h>
#include <private/qtextengine_p.h>

#include <algorithm>

namespace {

std::vector<QRawFont>& keptFonts()
{
    static std::vector<QRawFont> kept;
    return kept;
}

// The font of a font engine, as a glyph run of its glyphs has it. A few fonts serve most texts: each kept
// one holds its engine, so an engine's address found among them names that engine.
QRawFont rawFontOf(QFontEngine* engine)
{
    constexpr std::size_t kKept = 8;
    std::vector<QRawFont>& kept = keptFonts();
    static std::size_t next = 0;
    for (const QRawFont& font : kept) {
        if (QRawFontPrivate::get(font)->fontEngine == engine)
            return font;
    }
    QRawFont font;
    QRawFontPrivate::get(font)->setFontEngine(engine);
    // The kept engines go with the application, while the font library that made them is still there.
    if (kept.empty())
        qAddPostRoutine([] { keptFonts().clear(); });
    if (kept.size() < kKept) {
        kept.push_back(font);
    } else {
        kept[next] = font;
        next = (next + 1) % kKept;
    }
    return font;
}

// The engine the layout shaped the item with: the one its font holds for the item's script, which the
// shaping just looked up (and renewed, had the font cache been cleared since). Asking the font again takes
// the font database's lock and looks the font cache up, for every item of every text drawn anew. Only for
// layouts without formats or small capitals, whose items all take the layout's font, as read() takes them.
QFontEngine* engineOf(const QTextEngine& eng, const QScriptItem& si)
{
    const QFontPrivate* font = QFontPrivate::get(eng.fnt);
    const int script =
        si.analysis.script <= QChar::Script_Latin ? int(QChar::Script_Common) : int(si.analysis.script);
    if (font->engineData && font->engineData->engines[script])
        return font->engineData->engines[script];
    return font->engineForScript(si.analysis.script);
}

} // namespace

bool LineGlyphs::read(const QTextLayout& layout, int lineIndex)
{
    runs.clear();
    glyphs.clear();
    positions.clear();
    QTextEngine* eng = layout.engine();
    if (!eng || eng->useRawFont || eng->hasFormats() || lineIndex < 0 || lineIndex >= eng->lines.size() ||
        (eng->option.flags() & QTextOption::ShowLineAndParagraphSeparators))
        return false;
    const QScriptLine& line = eng->lines.at(lineIndex);
    if (line.length <= 0)
        return true;
    const int lineEnd = line.from + line.length;
    // A layout that keeps no glyphs (not cached) has them made again, as Qt's own glyph runs do.
    eng->itemize();
    if (!eng->layoutData || eng->layoutData->string.at(lineEnd - 1) == QChar::SoftHyphen)
        return false;
    const int firstItem = eng->findItem(line.from);
    const int lastItem = eng->findItem(lineEnd - 1, firstItem);
    if (firstItem < 0 || lastItem < firstItem)
        return true;
    for (int item = firstItem; item <= lastItem; ++item) {
        const QScriptAnalysis& analysis = eng->layoutData->items.at(item).analysis;
        if (analysis.bidiLevel != 0 || analysis.flags >= QScriptAnalysis::TabOrObject ||
            analysis.flags == QScriptAnalysis::SmallCaps)
            return false;
    }
    // Left to right, items in their logical order, each starting where the one before it ends.
    // In 64ths of a pixel, counted wider than QFixed: a line too wide for Qt's pen still adds up here.
    qint64 x = qint64(line.x.value()) + eng->alignLine(line).value();
    const qreal y = (line.y + line.base()).toReal();
    QVarLengthArray<glyph_t> runGlyphs;
    QVarLengthArray<QFixedPoint> runPositions;
    for (int item = firstItem; item <= lastItem; ++item) {
        QScriptItem& si = eng->layoutData->items[item];
        // Shaped here only if the layout let its glyphs go: the layout Qt just made keeps them, and
        // shaping the whole line first would walk its items once more for nothing.
        if (!si.num_glyphs)
            eng->shape(item);
        const int itemLength = eng->length(item);
        const int itemStart = std::max(line.from, si.position);
        const int itemEnd = std::min(lineEnd, si.position + itemLength);
        const unsigned short* logClusters = eng->logClusters(&si);
        const QGlyphLayout shaped = eng->shapedGlyphs(&si);
        const int widthStart = logClusters[itemStart - si.position];
        const int widthEnd =
            itemEnd == si.position + itemLength ? si.num_glyphs : logClusters[itemEnd - si.position];
        qint64 itemWidth = 0;
        for (int g = widthStart; g < widthEnd; ++g)
            itemWidth += shaped.effectiveAdvance(g).value();

        const int relativeFrom = itemStart - si.position;
        const int relativeTo = itemEnd - 1 - si.position;
        const int glyphsStart = logClusters[relativeFrom];
        int glyphsEnd = logClusters[relativeTo];
        const int nextGlyph = relativeTo < itemLength - 1 ? logClusters[relativeTo + 1] : si.num_glyphs;
        glyphsEnd = std::max(glyphsEnd, nextGlyph - 1);
        const QGlyphLayout itemGlyphs = shaped.mid(glyphsStart, glyphsEnd - glyphsStart + 1);
        if (itemGlyphs.numGlyphs > 0) {
            QFontEngine* main = engineOf(*eng, si);
            QPointF pos(x / 64.0, y);
            // Glyphs of a fallback font carry its number in their top byte: a run each.
            int start = 0;
            while (start < itemGlyphs.numGlyphs) {
                QFontEngine* engine = main;
                int end = itemGlyphs.numGlyphs;
                if (main->type() == QFontEngine::Multi) {
                    const int which = int(itemGlyphs.glyphs[start] >> 24);
                    end = start + 1;
                    while (end < itemGlyphs.numGlyphs && int(itemGlyphs.glyphs[end] >> 24) == which)
                        ++end;
                    auto* multi = static_cast<QFontEngineMulti*>(main);
                    multi->ensureEngineAt(which);
                    engine = multi->engine(which);
                }
                const QGlyphLayout sub = itemGlyphs.mid(start, end - start);
                runGlyphs.clear();
                runPositions.clear();
                engine->getGlyphPositions(sub, QTransform(), {}, runGlyphs, runPositions);
                if (!runGlyphs.isEmpty()) {
                    runs.push_back(Run{rawFontOf(engine), int(glyphs.size()), int(runGlyphs.size())});
                    for (qsizetype i = 0; i < runGlyphs.size(); ++i) {
                        glyphs.push_back(runGlyphs[i] & 0xffffff);
                        positions.push_back(runPositions[i].toPointF() + pos);
                    }
                }
                for (int i = 0; i < sub.numGlyphs; ++i) {
                    if (!sub.attributes[i].dontPrint)
                        pos.rx() +=
                            (sub.advances[i] + QFixed::fromFixed(sub.justifications[i].space_18d6)).toReal();
                }
                start = end;
            }
        }
        x += itemWidth;
    }
    return true;
}
