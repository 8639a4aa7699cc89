/*
 * Keeps an array of quads in CPU memory and a matching GL vertex buffer, plus a fixed index buffer
 * that turns each quad into two triangles. The edit methods change the array and record the
 * changed quads as one dirty run with markDirty. A draw flushes the renderer, binds the atlas
 * texture and buffers, and calls uploadDirtyQuads. That call sends only the dirty quads inside the
 * drawn run before glDrawElements. initWithTexture must come first: it allocates both arrays,
 * creates the two buffers and fills them through initIndices. resizeCapacity later rebuilds both
 * buffers the same way.
 */
#include "textures/ZTTextureAtlas.h"

#include <algorithm>
#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "ZTMacros.h"
#include "cocoa/ZTAutoreleasedFactory.h"
#include "platform/ZTCommon.h"
#include "platform/linux/DesktopWindow.h"
#include "support/ZTGLStateCache.h"
#include "support/ZTRenderer.h"
#include "textures/ZTTexture2D.h"
#include "textures/ZTTextureCache.h"

namespace zanth2d {

namespace {

// Byte sizes used for every allocation, memmove and buffer offset. At kMaxCapacity (2^24 quads)
// the quad array is 2^24 * 96 = 1,610,612,736 bytes, which still fits an unsigned int.
constexpr size_t kQuadBytes = sizeof(ztV3F_C4B_T2F_Quad);
constexpr size_t kIndexBytesPerQuad = 6 * sizeof(GLuint);

static_assert(sizeof(ztV3F_C4B_T2F) == 24, "a vertex is uploaded as 24 packed bytes");
static_assert(kQuadBytes == 96, "a quad is uploaded as 96 packed bytes");

} // namespace

// The GL buffers are deleted only while a context is current, since GL calls need one. Names still
// 0 (init never reached) are skipped.
ZTTextureAtlas::~ZTTextureAtlas()
{
    releaseStorage();
    if ((m_pBuffersVBO[0] || m_pBuffersVBO[1]) && DesktopWindow::hasCurrentContext()) {
        glDeleteBuffers(2, m_pBuffersVBO);
    }
    ZT_SAFE_RELEASE(m_pTexture);
}

// Both factories hand the init call to ztMakeAutoreleased, whose result is null when init returns
// false.
ZTTextureAtlas* ZTTextureAtlas::textureAtlasWithFile(const char* file, unsigned int capacity)
{
    return ztMakeAutoreleased<ZTTextureAtlas>([&](ZTTextureAtlas* pAtlas) { return pAtlas->initWithFile(file, capacity); });
}

ZTTextureAtlas* ZTTextureAtlas::textureAtlasWithTexture(ZTTexture2D* texture, unsigned int capacity)
{
    return ztMakeAutoreleased<ZTTextureAtlas>([&](ZTTextureAtlas* pAtlas) { return pAtlas->initWithTexture(texture, capacity); });
}

bool ZTTextureAtlas::initWithFile(const char* file, unsigned int capacity)
{
    ZTTexture2D* pTexture = ZTTextureCache::sharedTextureCache()->addImage(file);
    if (!pTexture) {
        return false;
    }
    return initWithTexture(pTexture, capacity);
}

// The texture is retained here and released by the destructor, by setTexture or by the failure
// path below.
bool ZTTextureAtlas::initWithTexture(ZTTexture2D* texture, unsigned int capacity)
{
    ZTAssert(texture != nullptr, "texture != __null");
    ZTAssert(m_pQuads == nullptr && m_pIndices == nullptr, "m_pQuads == __null && m_pIndices == __null");
    // The cap keeps capacity * 96 bytes and the index values 4 * capacity within 32 bits.
    if (capacity > kMaxCapacity) {
        ZTLog("ZTTextureAtlas: ERROR: capacity %u is above the largest atlas (%u quads)\n", capacity,
              kMaxCapacity);
        return false;
    }
    m_uCapacity = capacity;
    m_uTotalQuads = 0;
    texture->retain();
    m_pTexture = texture;

    // calloc zeroes the quads, so the first upload in initIndices sends empty quads rather than
    // garbage.
    m_pQuads = static_cast<ztV3F_C4B_T2F_Quad*>(std::calloc(capacity, kQuadBytes));
    m_pIndices = static_cast<GLuint*>(std::calloc(capacity, kIndexBytesPerQuad));
    // With a zero capacity, calloc may answer null without failing, so null only counts as failure
    // when quads were asked for.
    if (capacity && (!m_pQuads || !m_pIndices)) {
        releaseStorage();
        m_uCapacity = 0;
        ZT_SAFE_RELEASE_NULL(m_pTexture);
        return false;
    }

    // Buffer 0 holds vertices and buffer 1 holds indices; the draw and upload code rely on this
    // order.
    glGenBuffers(2, m_pBuffersVBO);
    initIndices();
    return true;
}

// The new texture is retained before the old one is released, so passing the current texture again
// cannot free it in between.
void ZTTextureAtlas::setTexture(ZTTexture2D* texture)
{
    ZT_SAFE_RETAIN(texture);
    ZT_SAFE_RELEASE(m_pTexture);
    m_pTexture = texture;
}

// Pointers are nulled after freeing, so a second call, or the destructor after a failed resize,
// frees nothing twice.
void ZTTextureAtlas::releaseStorage()
{
    std::free(m_pQuads);
    std::free(m_pIndices);
    m_pQuads = nullptr;
    m_pIndices = nullptr;
}

// Also sends every quad to a new vertex buffer: nothing is left to upload after it.
void ZTTextureAtlas::initIndices()
{
    // Quad i uses vertices 4i..4i+3 (tl, bl, tr, br) as triangles tl-bl-tr and br-tr-bl. For i = 2
    // the indices are 8,9,10,11,10,9.
    for (unsigned int i = 0; i < m_uCapacity; ++i) {
        const GLuint first = i * 4;
        GLuint* pQuadIndices = m_pIndices + i * 6;
        pQuadIndices[0] = first + 0;
        pQuadIndices[1] = first + 1;
        pQuadIndices[2] = first + 2;
        pQuadIndices[3] = first + 3;
        pQuadIndices[4] = first + 2;
        pQuadIndices[5] = first + 1;
    }
    // The whole quad array is uploaded, so any dirty run recorded before this is already covered.
    // Callers reset the dirty range next to this call.
    glBindBuffer(GL_ARRAY_BUFFER, m_pBuffersVBO[0]);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(m_uCapacity * kQuadBytes), m_pQuads,
                 GL_DYNAMIC_DRAW);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, m_pBuffersVBO[1]);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(m_uCapacity * kIndexBytesPerQuad),
                 m_pIndices, GL_STATIC_DRAW);
    glBindBuffer(GL_ARRAY_BUFFER, 0);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, 0);
}

// Example: with a total of 3 and index 5, quads 3 and 4 are zeroed and marked, and the total
// becomes 6. The dirty run ends as 3..6.
void ZTTextureAtlas::updateQuad(const ztV3F_C4B_T2F_Quad* quad, unsigned int index)
{
    ZTAssert(index < m_uCapacity, "index >= 0 && index < m_uCapacity");
    if (index > m_uTotalQuads) {
        // Skipped quads hold removed quads or a grown array's garbage, which would be drawn: empty them.
        std::memset(&m_pQuads[m_uTotalQuads], 0, (index - m_uTotalQuads) * kQuadBytes);
        markDirty(m_uTotalQuads, index);
    }
    // Writing below the total leaves the total unchanged.
    m_uTotalQuads = std::max(index + 1, m_uTotalQuads);
    m_pQuads[index] = *quad;
    markDirty(index, index + 1);
}

void ZTTextureAtlas::insertQuad(const ztV3F_C4B_T2F_Quad* quad, unsigned int index)
{
    ZTAssert(index < m_uCapacity, "index < m_uCapacity");
    // An index past the total would leave a run of stale quads between the total and the new one.
    ZTAssert(index <= m_uTotalQuads, "index <= m_uTotalQuads");
    ++m_uTotalQuads;
    ZTAssert(m_uTotalQuads <= m_uCapacity, "m_uTotalQuads <= m_uCapacity");
    // The total is already incremented here. Example: a total of 4 and an insert at 1 give a total
    // of 5 and remaining 3, so quads 1..3 shift to 2..4.
    const unsigned int remaining = m_uTotalQuads - 1 - index;
    if (remaining > 0) {
        std::memmove(&m_pQuads[index + 1], &m_pQuads[index], remaining * kQuadBytes);
    }
    m_pQuads[index] = *quad;
    markDirty(index, m_uTotalQuads);
}

// Example: moving quad 5 to index 2 shifts quads 2..4 up to 3..5, puts the saved quad at 2 and
// marks 2..6.
void ZTTextureAtlas::insertQuadFromIndex(unsigned int oldIndex, unsigned int newIndex)
{
    ZTAssert(newIndex < m_uTotalQuads, "newIndex >= 0 && newIndex < m_uTotalQuads");
    ZTAssert(oldIndex < m_uTotalQuads, "oldIndex >= 0 && oldIndex < m_uTotalQuads");
    if (oldIndex == newIndex) {
        return;
    }
    // The quad is copied out first because the memmove overwrites its slot.
    const ztV3F_C4B_T2F_Quad saved = m_pQuads[oldIndex];
    if (oldIndex > newIndex) {
        std::memmove(&m_pQuads[newIndex + 1], &m_pQuads[newIndex], (oldIndex - newIndex) * kQuadBytes);
    } else {
        std::memmove(&m_pQuads[oldIndex], &m_pQuads[oldIndex + 1], (newIndex - oldIndex) * kQuadBytes);
    }
    m_pQuads[newIndex] = saved;
    markDirty(std::min(oldIndex, newIndex), std::max(oldIndex, newIndex) + 1);
}

void ZTTextureAtlas::removeQuadAtIndex(unsigned int index)
{
    ZTAssert(index < m_uTotalQuads, "index < m_uTotalQuads");
    const unsigned int remaining = m_uTotalQuads - 1 - index;
    if (remaining > 0) {
        std::memmove(&m_pQuads[index], &m_pQuads[index + 1], remaining * kQuadBytes);
    }
    // The run is marked before the total shrinks, so it covers every shifted quad up to the old
    // last slot.
    markDirty(index, m_uTotalQuads);
    --m_uTotalQuads;
}

// True leaves the atlas with newCapacity slots, keeping the first min(total, newCapacity) quads.
// The index and vertex buffers are created anew and filled from the array.
bool ZTTextureAtlas::resizeCapacity(unsigned int newCapacity)
{
    if (newCapacity == m_uCapacity) {
        return true;
    }
    // Refusal empties the atlas but keeps the GL buffers and the texture.
    if (newCapacity > kMaxCapacity) {
        ZTLog("ZTTextureAtlas: ERROR: capacity %u is above the largest atlas (%u quads)\n", newCapacity,
              kMaxCapacity);
        releaseStorage();
        m_uTotalQuads = 0;
        m_uCapacity = 0;
        return false;
    }
    // Quads past the new capacity are dropped from the total.
    m_uTotalQuads = std::min(m_uTotalQuads, newCapacity);
    m_uCapacity = newCapacity;

    if (newCapacity == 0) {
        // realloc(p, 0) may free p and answer null, which would leave p behind to be freed again.
        releaseStorage();
        glDeleteBuffers(2, m_pBuffersVBO);
        glGenBuffers(2, m_pBuffersVBO);
        m_uDirtyFrom = m_uDirtyTo = 0;
        initIndices();
        return true;
    }
    // realloc's result replaces the member only when it is not null. A failed realloc therefore
    // leaves the old block in the member, where releaseStorage frees it below.
    void* pQuads =
        m_pQuads ? std::realloc(m_pQuads, newCapacity * kQuadBytes) : std::calloc(newCapacity, kQuadBytes);
    if (pQuads) {
        m_pQuads = static_cast<ztV3F_C4B_T2F_Quad*>(pQuads);
    }
    void* pIndices = m_pIndices ? std::realloc(m_pIndices, newCapacity * kIndexBytesPerQuad)
                                : std::calloc(newCapacity, kIndexBytesPerQuad);
    if (pIndices) {
        m_pIndices = static_cast<GLuint*>(pIndices);
    }
    if (newCapacity && (!pQuads || !pIndices)) {
        releaseStorage();
        m_uTotalQuads = 0;
        m_uCapacity = 0;
        return false;
    }

    // initIndices uploads the whole array, so any earlier dirty run is dropped here.
    glDeleteBuffers(2, m_pBuffersVBO);
    glGenBuffers(2, m_pBuffersVBO);
    m_uDirtyFrom = m_uDirtyTo = 0;
    initIndices();
    return true;
}

void ZTTextureAtlas::drawQuads()
{
    drawNumberOfQuads(m_uTotalQuads, 0);
}

void ZTTextureAtlas::drawNumberOfQuads(unsigned int n)
{
    drawNumberOfQuads(n, 0);
}

// start and n count quads. The element offset is start * 24 bytes, because each quad has six
// 4-byte indices.
void ZTTextureAtlas::drawNumberOfQuads(unsigned int n, unsigned int start)
{
    if (n == 0) {
        return;
    }
    // The check uses n > total - start rather than start + n > total, so a large n cannot wrap
    // around. Example: start 3, n 4, total 6: 4 > 3, so the run is refused.
    if (start > m_uTotalQuads || n > m_uTotalQuads - start) {
        ZTLog("ZTTextureAtlas: ERROR: cannot draw quads %u to %u of %u\n", start, start + n - 1,
              m_uTotalQuads);
        return;
    }
    // Queued quads were drawn before these; the blend function is the caller's.
    ZTRenderer::sharedRenderer()->flush();
    // The texture and buffers are bound before the pointers are set, since the vertex pointers
    // below are offsets into the bound array buffer.
    ZTGLStateCache::setTexturing(true);
    ZTGLStateCache::bindTexture2D(m_pTexture->getName());
    glBindBuffer(GL_ARRAY_BUFFER, m_pBuffersVBO[0]);
    uploadDirtyQuads(start, start + n);
    constexpr GLsizei kStride = sizeof(ztV3F_C4B_T2F);
    // Each attribute pointer is the field's offset inside the 24-byte vertex, with the vertex size
    // as the stride.
    glVertexPointer(3, GL_FLOAT, kStride, reinterpret_cast<const GLvoid*>(offsetof(ztV3F_C4B_T2F, vertices)));
    glColorPointer(4, GL_UNSIGNED_BYTE, kStride,
                   reinterpret_cast<const GLvoid*>(offsetof(ztV3F_C4B_T2F, colors)));
    glTexCoordPointer(2, GL_FLOAT, kStride,
                      reinterpret_cast<const GLvoid*>(offsetof(ztV3F_C4B_T2F, texCoords)));
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, m_pBuffersVBO[1]);
    glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(n * 6), GL_UNSIGNED_INT,
                   reinterpret_cast<const GLvoid*>(start * kIndexBytesPerQuad));
    glBindBuffer(GL_ARRAY_BUFFER, 0);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, 0);
}

// The total and capacity stay as they were, so the new array must have at least capacity entries.
void ZTTextureAtlas::setQuads(ztV3F_C4B_T2F_Quad* quads)
{
    m_pQuads = quads;
    // The buffer still holds the old array's quads.
    markDirty(0, m_uCapacity);
}

// An empty range (from >= to) changes nothing. An empty dirty run takes the new range as it is;
// otherwise both merge into one span. Example: 2..3 and 8..9 become 2..9, which also re-sends the
// unchanged quads 3..8.
void ZTTextureAtlas::markDirty(unsigned int from, unsigned int to)
{
    if (from >= to) {
        return;
    }
    if (m_uDirtyFrom >= m_uDirtyTo) {
        m_uDirtyFrom = from;
        m_uDirtyTo = to;
    } else {
        m_uDirtyFrom = std::min(m_uDirtyFrom, from);
        m_uDirtyTo = std::max(m_uDirtyTo, to);
    }
}

// Example: with dirty 2..10 and a draw of 0..5, quads 2..5 go up and the dirty run becomes 5..10.
void ZTTextureAtlas::uploadDirtyQuads(unsigned int from, unsigned int to)
{
    // Only the changed quads of the drawn run go up; what is left outside the run stays marked, so that a
    // later draw of those quads still sends them.
    const unsigned int first = std::max(from, m_uDirtyFrom);
    const unsigned int last = std::min(to, m_uDirtyTo);
    if (first >= last) {
        return;
    }
    glBufferSubData(GL_ARRAY_BUFFER, static_cast<GLintptr>(first * kQuadBytes),
                    static_cast<GLsizeiptr>((last - first) * kQuadBytes), m_pQuads + first);
    // When the uploaded part sits strictly inside the dirty run (dirty 2..10, draw 4..6), neither
    // end moves. The whole run stays dirty and is sent again by later draws.
    if (first == m_uDirtyFrom) {
        m_uDirtyFrom = last;
    } else if (last == m_uDirtyTo) {
        m_uDirtyTo = first;
    }
}

char* ZTTextureAtlas::description() const
{
    // snprintf truncates the text to 99 characters plus the terminator.
    char* pszRet = new char[100];
    std::snprintf(pszRet, 100, "<ZTTextureAtlas | totalQuads = %u>", m_uTotalQuads);
    return pszRet;
}

} // namespace zanth2d
