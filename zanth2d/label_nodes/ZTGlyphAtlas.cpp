#include "label_nodes/ZTGlyphAtlas.h"

#include <algorithm>
#include <cstring>
#include <map>

#include "ZTConfiguration.h"
#include "label_nodes/ZTGlyphRasterizer.h"
#include "platform/linux/DesktopWindow.h"
#include "support/ZTGLStateCache.h"
#include "support/ZTRenderer.h"
#include "support/ZTUtils.h"
#include "textures/ZTTextureCache.h"

namespace zanth2d {

namespace {

constexpr int kWidth = 512;
constexpr int kFirstHeight = 64;
// Shelves are this many pixels high or a multiple of it, so glyphs of one font share them.
constexpr int kShelfStep = 4;
// Each picture keeps a clear pixel on every side, which filtering reads as nothing.
constexpr int kBorder = 1;

// Never destroyed: atlases may outlive static destruction.
std::map<std::string, ZTGlyphAtlas*>& atlases()
{
    static auto* list = new std::map<std::string, ZTGlyphAtlas*>();
    return *list;
}

unsigned g_listGeneration = 0;

} // namespace

ZTGlyphAtlas::ZTGlyphAtlas(std::string name) : m_name(std::move(name)) {}

ZTGlyphAtlas* ZTGlyphAtlas::atlasNamed(const std::string& name)
{
    auto found = atlases().find(name);
    if (found != atlases().end()) {
        return found->second;
    }
    // The texture cache's purges take the atlases along.
    ZTTextureCache::sharedTextureCache();
    auto* atlas = new ZTGlyphAtlas(name);
    atlas->m_width = kWidth;
    atlas->m_height = kFirstHeight;
    atlas->m_pixels.assign(size_t(kWidth) * size_t(kFirstHeight) * 4, 0);
    atlases().emplace(name, atlas);
    return atlas;
}

std::size_t ZTGlyphAtlas::atlasCount()
{
    return atlases().size();
}

void ZTGlyphAtlas::removeUnusedAtlases()
{
    for (auto it = atlases().begin(); it != atlases().end();) {
        if (it->second->retainCount() == 1) {
            it->second->release();
            it = atlases().erase(it);
        } else {
            ++it;
        }
    }
}

unsigned ZTGlyphAtlas::listGeneration()
{
    return g_listGeneration;
}

void ZTGlyphAtlas::purgeAtlases()
{
    ++g_listGeneration;
    ZTGlyphRasterizer::forgetFields();
    for (auto& [name, atlas] : atlases()) {
        atlas->release();
    }
    atlases().clear();
}

const ZTGlyphAtlas::Picture* ZTGlyphAtlas::find(std::uint64_t key) const
{
    const auto found = m_pictures.find(key);
    return found == m_pictures.end() ? nullptr : &found->second;
}

const ZTGlyphAtlas::Picture* ZTGlyphAtlas::add(std::uint64_t key, const unsigned char* rgba, int stride,
                                               int width, int height, int left, int top)
{
    Picture picture;
    picture.left = left;
    picture.top = top;
    if (width > 0 && height > 0) {
        int x = 0;
        int y = 0;
        if (!place(width + 2 * kBorder, height + 2 * kBorder, x, y)) {
            return nullptr;
        }
        picture.x = x + kBorder;
        picture.y = y + kBorder;
        picture.width = width;
        picture.height = height;
        for (int row = 0; row < height; ++row) {
            std::memcpy(&m_pixels[(size_t(picture.y + row) * size_t(m_width) + size_t(picture.x)) * 4],
                        rgba + size_t(row) * size_t(stride), size_t(width) * 4);
        }
        if (m_dirtyTop == m_dirtyBottom) {
            m_dirtyTop = y;
            m_dirtyBottom = y + height + 2 * kBorder;
        } else {
            m_dirtyTop = std::min(m_dirtyTop, y);
            m_dirtyBottom = std::max(m_dirtyBottom, y + height + 2 * kBorder);
        }
    }
    return &m_pictures.insert_or_assign(key, picture).first->second;
}

namespace {

int largestSize()
{
    const int largest = ZTConfiguration::sharedConfiguration()->getMaxTextureSize();
    return largest > 0 ? largest : 2048;
}

} // namespace

bool ZTGlyphAtlas::place(int width, int height, int& x, int& y)
{
    const int tall = (height + kShelfStep - 1) / kShelfStep * kShelfStep;
    if (width > largestSize() || tall > largestSize()) {
        return false;
    }
    while (width > m_width) {
        // A glyph wider than the atlas: the atlas widens (its pictures keep their places).
        if (!grow(true)) {
            return false;
        }
    }
    for (;;) {
        for (Shelf& shelf : m_shelves) {
            // A shelf much taller than the glyph would waste its rows.
            if (shelf.height >= tall && shelf.height <= tall + tall / 2 + kShelfStep &&
                shelf.used + width <= m_width) {
                x = shelf.used;
                y = shelf.y;
                shelf.used += width;
                return true;
            }
        }
        if (m_top + tall <= m_height) {
            m_shelves.push_back(Shelf{m_top, tall, width});
            x = 0;
            y = m_top;
            m_top += tall;
            return true;
        }
        if (!grow(false)) {
            return false;
        }
    }
}

bool ZTGlyphAtlas::grow(bool wider)
{
    const int limit = largestSize();
    // Taller first; wider once it is as tall as it may be, or when a glyph needs it.
    int width = m_width;
    int height = m_height;
    if (!wider && height * 2 <= limit) {
        height *= 2;
    } else {
        width *= 2;
    }
    if (width > limit || height > limit) {
        return false;
    }
    std::vector<unsigned char> pixels(size_t(width) * size_t(height) * 4, 0);
    for (int row = 0; row < m_height; ++row) {
        std::memcpy(&pixels[size_t(row) * size_t(width) * 4], &m_pixels[size_t(row) * size_t(m_width) * 4],
                    size_t(m_width) * 4);
    }
    m_pixels.swap(pixels);
    m_width = width;
    m_height = height;
    m_textureStale = true;
    return true;
}

void ZTGlyphAtlas::sampleNearest()
{
    if (!m_nearest) {
        m_nearest = true;
        // Applied as the texture is made: one made already is made anew.
        m_textureStale = true;
    }
}

GLuint ZTGlyphAtlas::getName()
{
    uploadChanges();
    return ZTTexture2D::getName();
}

void ZTGlyphAtlas::uploadChanges()
{
    const std::uintptr_t context = DesktopWindow::currentContext();
    if (!m_textureStale && m_dirtyTop == m_dirtyBottom && context == m_context) {
        return;
    }
    // Quads queued with the atlas as it was are drawn with it.
    ZTRenderer* renderer = ZTRenderer::sharedRenderer();
    if (renderer->hasQueuedQuads()) {
        renderer->flush();
    }
    if (m_textureStale || context != m_context) {
        // Kept glyph quads elsewhere point into the texture as it was: they are not kept past this frame,
        // and the texture stays as it was until the frame is drawn, for those that a parent copies later
        // in it (a text after this one under a parent that copies what its unchanged children drew).
        renderer->forgetRetained();
        renderer->deleteTextureAfterFrame(releaseName());
        initWithData(m_pixels.data(), kZTTexture2DPixelFormat_RGBA8888, unsigned(m_width), unsigned(m_height),
                     ZTSize(float(m_width), float(m_height)));
        if (m_nearest) {
            setAliasTexParameters();
        }
        m_context = context;
        m_textureStale = false;
    } else {
        ZTGLStateCache::bindTexture2D(ZTTexture2D::getName());
        glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
        glTexSubImage2D(GL_TEXTURE_2D, 0, 0, m_dirtyTop, m_width, m_dirtyBottom - m_dirtyTop, GL_RGBA,
                        GL_UNSIGNED_BYTE, &m_pixels[size_t(m_dirtyTop) * size_t(m_width) * 4]);
    }
    m_dirtyTop = m_dirtyBottom = 0;
}

} // namespace zanth2d
