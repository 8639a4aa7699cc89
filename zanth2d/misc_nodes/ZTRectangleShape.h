#pragma once

#include <GL/gl.h>

#include <vector>

#include "ZTTypes.h"

namespace zanth2d {

// What a rectangle of QML looks like: its box, rounded corners, a border drawn inside the box, a fill of
// one colour or a gradient along its height or width, and whether its edges are smoothed. Colours are
// straight (not premultiplied); gradient stops are sorted by position, 0 to 1 along the gradient.
struct ZTRectangleLook
{
    struct Stop
    {
        float position;
        ztColor4B color;
    };

    float width = 0;
    float height = 0;
    float radius = 0;
    float borderWidth = 0;
    ztColor4B color{255, 255, 255, 255};
    ztColor4B borderColor{0, 0, 0, 255};
    std::vector<Stop> gradient;
    bool horizontalGradient = false;
    bool antialiased = false;

    bool operator==(const ZTRectangleLook& other) const;
    bool operator!=(const ZTRectangleLook& other) const { return !(*this == other); }
};

// The triangles of a rectangle's look, as quads of four corners in the order of a triangle strip with a
// premultiplied colour each, in the coordinates of the rectangle's content (y up, origin bottom left).
// Corners are arcs of a few segments; a smoothed edge is a band one pixel wide, half inside and half
// outside the edge, from the edge's colour to clear, so the band's width in content units is given with
// the scale the shape is drawn at. A gradient gets a row of corners at each stop, so the colours between
// stops are the stops' linear blend, as Qt Quick draws it.
class ZTRectangleShape
{
public:
    // Rebuilds the quads; halfPixelX and halfPixelY are half a pixel of the window along the content's
    // x and y, opacity scales every colour.
    void build(const ZTRectangleLook& look, float halfPixelX, float halfPixelY, float opacity);

    // Two floats (x, y) a corner, four corners a quad.
    const std::vector<GLfloat>& vertices() const { return m_vertices; }
    // Four bytes (r, g, b, a, premultiplied) a corner.
    const std::vector<GLubyte>& colors() const { return m_colors; }
    unsigned quadCount() const { return static_cast<unsigned>(m_vertices.size() / 8); }
    // Whether every corner is opaque.
    bool isOpaque() const { return m_opaque; }

private:
    struct Point
    {
        float u;
        float v;
    };
    // One place around the outline: the outline's and the border's inner point there, and which way is
    // out along each axis (-1, 0 or 1).
    struct Sample
    {
        Point outer;
        Point inner;
        float outU;
        float outV;
        // The gradient stop the sample was made for, whose colour it takes (stops may share a place), or -1.
        int stop = -1;
    };
    struct Corner
    {
        Point point;
        ztColor4B color;
    };

    void sampleSide(std::vector<Sample>& side) const;
    void insertStops(std::vector<Sample>& side) const;
    // The corners of the bands around the outline at a sample, from the outermost (clear when smoothed)
    // inwards, and where the fill starts there.
    void ringsAt(const Sample& sample, std::vector<Corner>& rings, Corner& fillEdge) const;
    ztColor4B fillAt(float u) const;
    // The fill's colour at the sample's place.
    ztColor4B fillAt(const Sample& sample, float u) const;
    void addQuad(const Corner& a, const Corner& b, const Corner& c, const Corner& d);

    ZTRectangleLook m_look;
    float m_opacity = 1;
    // The shape is built along the gradient (u) and across it (v): u is y, from the top, for a vertical
    // gradient and x for a horizontal one.
    bool m_uIsX = false;
    float m_u = 0;
    float m_v = 0;
    float m_radius = 0;
    float m_border = 0;
    float m_halfU = 0;
    float m_halfV = 0;
    bool m_filled = false;
    bool m_opaque = true;
    std::vector<GLfloat> m_vertices;
    std::vector<GLubyte> m_colors;
};

} // namespace zanth2d
