#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

#include "textures/ZTTexture2D.h"

namespace zanth2d {

// The pictures of the glyphs of one font at one size, side by side in one texture that texts of that font
// and size share: a text draws its glyphs as quads of this texture, so the texts of one atlas are one run
// of quads, and a glyph is drawn into the atlas once, whatever text shows it. The texture grows as glyphs
// come. A picture is white at its coverage, premultiplied (RGBA), with a clear pixel around it; a picture
// smoothed for the colour channels one by one keeps each channel's coverage in its channel.
//
// Atlases are found by the name of their font and size; whoever draws with one holds a reference. The
// director's purge of unused textures lets go of the atlases nobody else holds, its purge of the texture
// cache of all. Changes reach GL when the atlas's name is next asked for, that is when something draws
// with it; quads queued before then are drawn first. Engine thread only, with the GL context of the atlas
// current.
class ZTGlyphAtlas : public ZTTexture2D
{
public:
    // Where a glyph's picture lies in the atlas (pixels, without the clear border) and where its top left
    // corner goes from the pen position (pixels, y down). An empty picture (a space) has no size.
    struct Picture
    {
        int x = 0;
        int y = 0;
        int width = 0;
        int height = 0;
        int left = 0;
        int top = 0;
    };

    // The atlas of that name, made (empty) when there is none; null when no texture could be made.
    static ZTGlyphAtlas* atlasNamed(const std::string& name);
    // Atlases there are, for tests.
    static std::size_t atlasCount();
    // Lets go of the atlases that nobody but the list holds.
    static void removeUnusedAtlases();
    // Lets go of every atlas in the list; those still held live on, out of the list.
    static void purgeAtlases();
    // Grows with every purge: an atlas found by name before it may not be the one found now.
    static unsigned listGeneration();

    const std::string& atlasName() const { return m_name; }
    // The picture stored under the key, or null.
    const Picture* find(std::uint64_t key) const;
    // Stores a picture of width x height pixels, four bytes (RGBA, premultiplied white) a pixel and `stride`
    // bytes a row, under the key; null when the atlas cannot grow enough to hold it.
    const Picture* add(std::uint64_t key, const unsigned char* rgba, int stride, int width, int height,
                       int left, int top);
    // The atlas's size in pixels: texture coordinates are positions divided by it.
    int width() const { return m_width; }
    int height() const { return m_height; }
    // Pictures stored, and the atlas's pixels (RGBA rows of width() pixels), for tests.
    std::size_t pictureCount() const { return m_pictures.size(); }
    const std::vector<unsigned char>& pixels() const { return m_pixels; }

    // Samples the texture at the nearest pixel rather than between four. For glyphs drawn on whole window
    // pixels at the size they were drawn for (native ones), where both read the same pixels: a software
    // rasteriser spends about a sixth less on them.
    void sampleNearest();
    bool samplesNearest() const { return m_nearest; }

    // Sends the pictures added since the last upload (the whole atlas after it grew) first.
    GLuint getName() override;
    bool getHasPremultipliedAlpha() override { return true; }

private:
    struct Shelf
    {
        int y;
        int height;
        int used;
    };

    explicit ZTGlyphAtlas(std::string name);
    bool place(int width, int height, int& x, int& y);
    // Twice as tall, or twice as wide when asked or when it may grow no taller; false past the largest
    // texture.
    bool grow(bool wider);
    void uploadChanges();

    std::string m_name;
    int m_width = 0;
    int m_height = 0;
    std::uintptr_t m_context = 0;
    std::vector<unsigned char> m_pixels;
    std::vector<Shelf> m_shelves;
    int m_top = 0;
    std::unordered_map<std::uint64_t, Picture> m_pictures;
    // Rows written since the last upload, [m_dirtyTop, m_dirtyBottom); the texture must be made anew
    // after the atlas grew.
    int m_dirtyTop = 0;
    int m_dirtyBottom = 0;
    bool m_textureStale = true;
    bool m_nearest = false;
};

} // namespace zanth2d
