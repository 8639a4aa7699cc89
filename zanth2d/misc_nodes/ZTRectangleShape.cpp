/*
 * Turns a ZTRectangleLook into coloured quads. build works in (u,v) coordinates: u runs along the
 * gradient axis and v across it. It samples one long side, including both corner arcs, as pairs of
 * outer and inner outline points, adds samples where gradient stops cross, and mirrors them to the
 * far side. It then emits rings of quads around the outline for the smoothing bands and the
 * border, and rows of fill quads between matching near and far samples. addQuad maps each corner
 * back to x right, y up and appends 2 floats and 4 premultiplied bytes per corner.
 */
#include "misc_nodes/ZTRectangleShape.h"

#include <algorithm>
#include <cmath>

namespace zanth2d {

namespace {

// π/2, the sweep of one corner arc.
constexpr float kHalfPi = 1.57079632679f;

bool sameColor(const ztColor4B& a, const ztColor4B& b)
{
    return a.r == b.r && a.g == b.g && a.b == b.b && a.a == b.a;
}

// Premultiplied, times the opacity.
ztColor4B premultiplied(const ztColor4B& color, float opacity)
{
    // Example: colour (200,100,0,128) at opacity 0.5 gives alpha ≈ 0.251, so the result is
    // (50,25,0,64).
    const float alpha = color.a / 255.0f * opacity;
    const auto scale = [alpha](GLubyte channel) {
        return static_cast<GLubyte>(std::lround(channel * alpha));
    };
    return ztColor4B{scale(color.r), scale(color.g), scale(color.b),
                     static_cast<GLubyte>(std::lround(255.0f * alpha))};
}

ztColor4B mix(const ztColor4B& a, const ztColor4B& b, float t)
{
    const auto channel = [t](GLubyte x, GLubyte y) {
        // Linear per channel with rounding: halfway between 0 and 255 gives 127.5, which rounds to
        // 128.
        return static_cast<GLubyte>(std::lround(x + (float(y) - float(x)) * t));
    };
    return ztColor4B{channel(a.r, b.r), channel(a.g, b.g), channel(a.b, b.b), channel(a.a, b.a)};
}

} // namespace

bool ZTRectangleLook::operator==(const ZTRectangleLook& other) const
{
    // Floats are compared exactly, so any change of the look counts as different.
    if (width != other.width || height != other.height || radius != other.radius ||
        borderWidth != other.borderWidth || !sameColor(color, other.color) ||
        !sameColor(borderColor, other.borderColor) || horizontalGradient != other.horizontalGradient ||
        antialiased != other.antialiased || gradient.size() != other.gradient.size()) {
        return false;
    }
    // Stops are compared in order; the same stops in another order are unequal.
    for (size_t i = 0; i < gradient.size(); ++i) {
        if (gradient[i].position != other.gradient[i].position ||
            !sameColor(gradient[i].color, other.gradient[i].color)) {
            return false;
        }
    }
    return true;
}

void ZTRectangleShape::build(const ZTRectangleLook& look, float halfPixelX, float halfPixelY, float opacity)
{
    // Cleared first, so every early return leaves an empty shape.
    m_vertices.clear();
    m_colors.clear();
    m_opaque = true;
    // The negated comparisons also reject NaN sizes and opacities.
    if (!(look.width > 0) || !(look.height > 0) || !(opacity > 0)) {
        return;
    }
    m_look = look;
    m_opacity = std::min(opacity, 1.0f);
    m_uIsX = look.horizontalGradient;
    // Horizontal gradient: u is the width and v the height; otherwise they swap.
    m_u = m_uIsX ? look.width : look.height;
    m_v = m_uIsX ? look.height : look.width;
    const float shortest = std::min(look.width, look.height) * 0.5f;
    // The radius is clamped to half the shorter side: 100×40 with radius 30 uses 20.
    m_radius = std::clamp(look.radius, 0.0f, shortest);
    // A transparent border colour drops the border, and the fill then reaches the outer edge.
    m_border = look.borderColor.a ? std::clamp(look.borderWidth, 0.0f, shortest) : 0.0f;
    // Unsmoothed looks use no bands; the half-pixel sizes are swapped to follow u and v.
    m_halfU = look.antialiased ? (m_uIsX ? halfPixelX : halfPixelY) : 0.0f;
    m_halfV = look.antialiased ? (m_uIsX ? halfPixelY : halfPixelX) : 0.0f;
    // A gradient fills even when the plain colour is transparent.
    m_filled = look.color.a > 0 || !look.gradient.empty();
    if (!m_filled && m_border <= 0) {
        return;
    }

    std::vector<Sample> low;
    sampleSide(low);
    if (m_filled && !look.gradient.empty()) {
        insertStops(low);
    }
    // The far side mirrors the near one across the middle.
    std::vector<Sample> high = low;
    // Example: with m_v = 40, a point at v = 3 moves to 37, and outV flips so outwards points
    // towards larger v.
    for (Sample& sample : high) {
        sample.outer.v = m_v - sample.outer.v;
        sample.inner.v = m_v - sample.inner.v;
        sample.outV = -sample.outV;
    }

    // Rings around the outline, from the near side down, across the end, up the far side and back.
    std::vector<const Sample*> loop;
    for (const Sample& sample : low) {
        loop.push_back(&sample);
    }
    // The far side is walked backwards, and the loop closes on the first near sample.
    for (auto it = high.rbegin(); it != high.rend(); ++it) {
        loop.push_back(&*it);
    }
    loop.push_back(&low.front());
    std::vector<Corner> from;
    std::vector<Corner> to;
    Corner unused{};
    // Every sample yields the same number of rings for one build, so ring k of consecutive samples
    // always pairs up.
    ringsAt(*loop.front(), from, unused);
    for (size_t i = 1; i < loop.size(); ++i) {
        ringsAt(*loop[i], to, unused);
        // The quads between rings k and k+1 of two consecutive samples form one band segment.
        for (size_t ring = 0; ring + 1 < from.size(); ++ring) {
            addQuad(from[ring], from[ring + 1], to[ring], to[ring + 1]);
        }
        from.swap(to);
    }

    // The fill, in rows across from one side to the other.
    if (m_filled) {
        std::vector<Corner> rings;
        Corner previousNear{};
        Corner previousFar{};
        for (size_t i = 0; i < low.size(); ++i) {
            Corner nearEdge{};
            Corner farEdge{};
            // Only each sample's innermost coloured corner is used; high[i] mirrors low[i], so the
            // two face each other.
            ringsAt(low[i], rings, nearEdge);
            ringsAt(high[i], rings, farEdge);
            if (i > 0) {
                // Previous near, near, previous far, far: strip order for a row across the fill.
                addQuad(previousNear, nearEdge, previousFar, farEdge);
            }
            previousNear = nearEdge;
            previousFar = farEdge;
        }
    }
}

void ZTRectangleShape::sampleSide(std::vector<Sample>& side) const
{
    // About one segment for every three pixels of a corner's arc, as Qt Quick's corners have.
    const int segments = m_radius > 0 ? std::clamp(int(std::ceil(m_radius * 3.14159265f / 6.0f)), 3, 18) : 0;
    // Negative when the border is wider than the radius.
    const float inner = m_radius - m_border;
    for (int part = 0; part < 2; ++part) {
        // Part 0 is the arc at the u = 0 end, part 1 the arc at the u = m_u end.
        const float centreU = part ? m_u - m_radius : m_radius;
        for (int i = 0; i <= segments; ++i) {
            const float angle = segments ? kHalfPi * float(i) / float(segments) : 0.0f;
            // From the end of the side along u to its middle, then on from the middle to the other end.
            const float c = part ? -std::sin(angle) : std::cos(angle);
            const float s = part ? std::cos(angle) : std::sin(angle);
            Sample sample;
            // Part 0 runs from (0, radius) to (radius, 0), and part 1 from (m_u−radius, 0) to
            // (m_u, radius). Each side therefore holds 2·(segments+1) samples.
            sample.outer = Point{centreU - m_radius * c, m_radius - m_radius * s};
            if (inner > 0) {
                sample.inner = Point{centreU - inner * c, m_radius - inner * s};
            } else {
                // A border wider than the corner's radius leaves a square inner corner.
                sample.inner = Point{part ? centreU + inner : centreU - inner, m_radius - inner};
            }
            // The directions that point out of the shape: −u at the first end, +u at the other,
            // and −v towards the near side.
            sample.outU = part ? 1.0f : -1.0f;
            sample.outV = -1.0f;
            side.push_back(sample);
        }
    }
}

void ZTRectangleShape::insertStops(std::vector<Sample>& side) const
{
    std::vector<Sample> withStops;
    withStops.reserve(side.size() + m_look.gradient.size());
    for (size_t i = 0; i < side.size(); ++i) {
        if (i > 0) {
            const Sample& a = side[i - 1];
            const Sample& b = side[i];
            // Stops are placed by where the fill's edge crosses them.
            const float fromU = m_border > 0 ? a.inner.u : a.outer.u;
            const float toU = m_border > 0 ? b.inner.u : b.outer.u;
            for (size_t index = 0; index < m_look.gradient.size(); ++index) {
                const ZTRectangleLook::Stop& stop = m_look.gradient[index];
                const float u = stop.position * m_u;
                // Only stops strictly inside a span whose u increases are added; a stop exactly on
                // a sample adds nothing.
                if (!(u > fromU && u < toU)) {
                    continue;
                }
                const float t = (u - fromU) / (toU - fromU);
                const auto lerp = [t](const Point& p, const Point& q) {
                    return Point{p.u + (q.u - p.u) * t, p.v + (q.v - p.v) * t};
                };
                // Near an end the stop's corners are smoothed along the gradient too, as the corners there.
                const float nearEnd = std::min(m_look.width, m_look.height) * 0.5f;
                // A stop within half the shorter side of an end is smoothed along u like that
                // end's corners; stops in the middle get 0, so they move only along v.
                const float outU = u < nearEnd ? -1.0f : u > m_u - nearEnd ? 1.0f : 0.0f;
                withStops.push_back(
                    Sample{lerp(a.outer, b.outer), lerp(a.inner, b.inner), outU, a.outV, int(index)});
            }
        }
        // The original sample follows the stops inserted before it, keeping u order.
        withStops.push_back(side[i]);
    }
    side.swap(withStops);
}

ztColor4B ZTRectangleShape::fillAt(const Sample& sample, float u) const
{
    return sample.stop >= 0 ? premultiplied(m_look.gradient[size_t(sample.stop)].color, m_opacity)
                            : fillAt(u);
}

ztColor4B ZTRectangleShape::fillAt(float u) const
{
    const std::vector<ZTRectangleLook::Stop>& stops = m_look.gradient;
    if (stops.empty()) {
        return m_filled ? premultiplied(m_look.color, m_opacity) : ztColor4B{0, 0, 0, 0};
    }
    // Example: m_u = 200 and u = 50 give position 0.25; with stops at 0 and 0.5 this mixes them
    // halfway.
    const float position = m_u > 0 ? u / m_u : 0.0f;
    if (position <= stops.front().position) {
        return premultiplied(stops.front().color, m_opacity);
    }
    for (size_t i = 1; i < stops.size(); ++i) {
        if (position <= stops[i].position) {
            const float span = stops[i].position - stops[i - 1].position;
            // Stops at the same position give span 0, and the later colour is taken.
            const float t = span > 0 ? (position - stops[i - 1].position) / span : 1.0f;
            return mix(premultiplied(stops[i - 1].color, m_opacity), premultiplied(stops[i].color, m_opacity),
                       t);
        }
    }
    return premultiplied(stops.back().color, m_opacity);
}

void ZTRectangleShape::ringsAt(const Sample& sample, std::vector<Corner>& rings, Corner& fillEdge) const
{
    // Rings per sample: 1 unsmoothed without a border, 2 unsmoothed with one, 2 or 4 when
    // smoothed.
    rings.clear();
    const ztColor4B clear{0, 0, 0, 0};
    const ztColor4B border = premultiplied(m_look.borderColor, m_opacity);
    // Moved inwards, never past the middle.
    const auto inwards = [this, &sample](Point p, float byU, float byV) {
        if (sample.outU < 0) {
            // Clamped at the middle, so thin shapes don't fold: with m_u = 1, u = 0 and 0.75 to
            // move, u stops at 0.5.
            p.u = std::min(p.u + byU, std::max(p.u, m_u * 0.5f));
        } else if (sample.outU > 0) {
            p.u = std::max(p.u - byU, std::min(p.u, m_u * 0.5f));
        }
        if (sample.outV < 0) {
            p.v = std::min(p.v + byV, std::max(p.v, m_v * 0.5f));
        } else if (sample.outV > 0) {
            p.v = std::max(p.v - byV, std::min(p.v, m_v * 0.5f));
        }
        return p;
    };
    const auto outwards = [&sample](Point p, float byU, float byV) {
        // Not clamped; a stop sample with outU 0 does not move along u.
        return Point{p.u + sample.outU * byU, p.v + sample.outV * byV};
    };
    const bool smooth = m_halfU > 0 || m_halfV > 0;
    if (smooth) {
        // A band from clear outside the edge to the edge's colour inside it.
        rings.push_back(Corner{outwards(sample.outer, m_halfU, m_halfV), clear});
        const Point near = inwards(sample.outer, m_halfU, m_halfV);
        rings.push_back(Corner{near, m_border > 0 ? border : fillAt(sample, sample.outer.u)});
    } else {
        rings.push_back(Corner{sample.outer, m_border > 0 ? border : fillAt(sample, sample.outer.u)});
    }
    // Without a border, the fill starts at the outer ring.
    if (m_border <= 0) {
        fillEdge = rings.back();
        return;
    }
    if (smooth) {
        // The border's inner edge is a band too, between the border's colour and the fill's.
        const float byU = std::min(m_halfU, 0.49f * m_border);
        const float byV = std::min(m_halfV, 0.49f * m_border);
        rings.push_back(Corner{outwards(sample.inner, byU, byV), border});
        const Point edge = inwards(sample.inner, m_halfU, m_halfV);
        rings.push_back(Corner{edge, fillAt(sample, sample.inner.u)});
        fillEdge = rings.back();
    } else {
        rings.push_back(Corner{sample.inner, border});
        // Unsmoothed, the border ring goes from outer to inner in solid border colour, and the
        // fill takes its colour at the inner point.
        fillEdge = Corner{sample.inner, fillAt(sample, sample.inner.u)};
    }
}

void ZTRectangleShape::addQuad(const Corner& a, const Corner& b, const Corner& c, const Corner& d)
{
    for (const Corner* corner : {&a, &b, &c, &d}) {
        // Content coordinates: x right, y up from the bottom edge.
        const float x = m_uIsX ? corner->point.u : corner->point.v;
        const float yDown = m_uIsX ? corner->point.v : corner->point.u;
        m_vertices.push_back(x);
        // v = 0 is the top edge: with height 40, v = 0 becomes y = 40.
        m_vertices.push_back(m_look.height - yDown);
        m_colors.push_back(corner->color.r);
        m_colors.push_back(corner->color.g);
        m_colors.push_back(corner->color.b);
        m_colors.push_back(corner->color.a);
        // Stays true only while every corner added so far has alpha 255.
        m_opaque = m_opaque && corner->color.a == 255;
    }
}

} // namespace zanth2d
