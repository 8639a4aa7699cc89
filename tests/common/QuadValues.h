#pragma once

#include <array>
#include <vector>

// A quad's texture coordinates corner by corner, tl, bl, br then tr, u before v: one comparison shows
// every corner that is off.
template <typename Quad> std::vector<float> cornerTexCoords(const Quad& q)
{
    return {q.tl.texCoords.u, q.tl.texCoords.v, q.bl.texCoords.u, q.bl.texCoords.v,
            q.br.texCoords.u, q.br.texCoords.v, q.tr.texCoords.u, q.tr.texCoords.v};
}

// A colour's channels as numbers, red first.
template <typename Colour> std::array<int, 4> channels4(const Colour& c)
{
    return {c.r, c.g, c.b, c.a};
}

template <typename Colour> std::array<int, 3> channels3(const Colour& c)
{
    return {c.r, c.g, c.b};
}
