#pragma once

#include <QPointF>
#include <QRawFont>

#include <vector>

class QTextLayout;

// The glyphs of one laid-out line, with the fonts and positions QTextLine::glyphRuns gives them, read from
// the layout's shaped glyphs without making glyph runs: a text changing every frame makes no lists, runs or
// fonts of its own. Only lines read as Qt reads them are taken (left to right, no tabs, objects, small
// capitals, formats or soft hyphens); the others are left to glyphRuns.
class LineGlyphs
{
public:
    struct Run
    {
        QRawFont font;
        int first;
        int count;
    };

    // Reads line `line` of the layout; false when it is not one of the lines taken (nothing read then).
    bool read(const QTextLayout& layout, int line);

    std::vector<Run> runs;
    std::vector<quint32> glyphs;
    std::vector<QPointF> positions;
};
