/*
 * Draws an emitter's live particles with its texture, either as GL point sprites or as textured
 * quads, choosing again at each draw. Each step the base class calls updateQuads, which writes
 * every live particle's draw centre, byte colour and size into one block of three parallel arrays
 * and records whether any particle is turned and the smallest and largest size; postStep then
 * marks the sprites, the quads and their uploads stale. draw uses point sprites only when the
 * current transform maps the node's squares onto upright or right-angle-turned window squares, no
 * particle is turned and every size fits the rasteriser's point range; otherwise buildQuads makes
 * quads from the same arrays. The quads' GL buffer and the indices are made on the first draw as
 * quads, and each form is uploaded at most once per step, so updateQuads must have run before any
 * quad is built.
 */
#include "particle_nodes/ZTParticleSystemQuad.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstddef>
#include <cstdlib>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "ZTDirector.h"
#include "ZTMacros.h"
#include "cocoa/ZTAutoreleasedFactory.h"
#include "particle_nodes/ZTParticleSpriteProgram.h"
#include "platform/ZTCommon.h"
#include "platform/linux/DesktopWindow.h"
#include "sprite_nodes/ZTSpriteFrame.h"
#include "support/ZTRenderer.h"
#include "textures/ZTTexture2D.h"

namespace zanth2d {

namespace {

constexpr float kDegreesToRadians = 0.017453292f;
constexpr size_t kQuadBytes = sizeof(ztV2F_C4B_T2F_Quad);
// Six indices per quad: two triangles sharing the edge between its second and third vertex.
constexpr size_t kIndexBytesPerQuad = 6 * sizeof(GLuint);

static_assert(sizeof(ztV2F_C4B_T2F) == 20, "a vertex is uploaded as 20 packed bytes");
static_assert(kQuadBytes == 80, "a quad is uploaded as 80 packed bytes");
static_assert(sizeof(ztVertex2F) == 8 && sizeof(ztColor4B) == 4,
              "a sprite's centre is uploaded as two packed floats, its colour as four bytes");
// 16 bytes per particle (8 for the centre, 4 for the colour, 4 for the size), kept as three
// separate arrays in one allocation and in one GL buffer.
constexpr size_t kSpriteBytes = sizeof(ztVertex2F) + sizeof(ztColor4B) + sizeof(GLfloat);

// While false, spriteTransform refuses and every emitter of this class draws quads; it is read at
// each draw.
bool s_pointSpritesAllowed = true;

// A colour component 0 to 1 as a byte, truncated (0.5 is 127); out of range values stop at 0 and 255.
GLubyte colorByte(float component)
{
    // std::max(0, NaN) is 0.
    const float value = std::min(255.0f, std::max(0.0f, component * 255.0f));
    return static_cast<GLubyte>(static_cast<int>(value));
}

void setCorner(ztV2F_C4B_T2F& vertex, float x, float y, ztColor4B color)
{
    vertex.vertices.x = x;
    vertex.vertices.y = y;
    vertex.colors = color;
}

} // namespace

ZTParticleSystemQuad::~ZTParticleSystemQuad()
{
    releaseStorage();
}

ZTParticleSystemQuad* ZTParticleSystemQuad::particleWithFile(const char* plistFile)
{
    return ztMakeAutoreleased<ZTParticleSystemQuad>(
        [&](ZTParticleSystemQuad* pSystem) { return pSystem->initWithFile(plistFile); });
}

ZTParticleSystemQuad* ZTParticleSystemQuad::particleWithTotalParticles(unsigned int numberOfParticles)
{
    return ztMakeAutoreleased<ZTParticleSystemQuad>(
        [&](ZTParticleSystemQuad* pSystem) { return pSystem->initWithTotalParticles(numberOfParticles); });
}

void ZTParticleSystemQuad::releaseStorage()
{
    // The sprite colours and sizes lie inside the block m_pSpritePositions heads, so one free
    // releases all three arrays.
    std::free(m_pQuads);
    std::free(m_pIndices);
    std::free(m_pSpritePositions);
    m_pQuads = nullptr;
    m_pIndices = nullptr;
    m_pSpritePositions = nullptr;
    m_pSpriteColors = nullptr;
    m_pSpriteSizes = nullptr;
    m_uQuadCount = 0;
    // Buffers are deleted only while a GL context is current; without one their names stay set.
    // Zero names among the three are ignored by glDeleteBuffers.
    if ((m_uQuadsVBO || m_uIndicesVBO || m_uSpritesVBO) && DesktopWindow::hasCurrentContext()) {
        const GLuint buffers[3] = {m_uQuadsVBO, m_uIndicesVBO, m_uSpritesVBO};
        glDeleteBuffers(3, buffers);
        m_uQuadsVBO = 0;
        m_uIndicesVBO = 0;
        m_uSpritesVBO = 0;
    }
}

void ZTParticleSystemQuad::setPointSpritesAllowed(bool allowed)
{
    s_pointSpritesAllowed = allowed;
}

bool ZTParticleSystemQuad::initWithTotalParticles(unsigned int numberOfParticles)
{
    // The storage of an earlier pool goes first, so a re-initialised emitter never keeps arrays
    // sized for the old count, and a failed base init leaves no storage at all.
    releaseStorage();
    if (!ZTParticleSystem::initWithTotalParticles(numberOfParticles)) {
        return false;
    }
    // A count of 0 allocates nothing and leaves m_uQuadCount 0, so draw and the quad path do
    // nothing.
    if (numberOfParticles > 0) {
        // Zeroed pages cost nothing until written: the quads are written only when drawn as quads.
        m_pQuads = static_cast<ztV2F_C4B_T2F_Quad*>(std::calloc(numberOfParticles, kQuadBytes));
        // For 100 particles the centres take bytes 0 to 799, the colours 800 to 1199 and the sizes
        // 1200 to 1599: the layout drawSprites repeats in the GL buffer.
        auto* sprites = static_cast<unsigned char*>(std::calloc(numberOfParticles, kSpriteBytes));
        if (sprites) {
            m_pSpritePositions = reinterpret_cast<ztVertex2F*>(sprites);
            m_pSpriteColors = reinterpret_cast<ztColor4B*>(sprites + numberOfParticles * sizeof(ztVertex2F));
            m_pSpriteSizes = reinterpret_cast<GLfloat*>(
                sprites + numberOfParticles * (sizeof(ztVertex2F) + sizeof(ztColor4B)));
        }
        // If either allocation fails, both are released and the base pool is remade empty, so the
        // pool never holds particles that have no arrays to be written into.
        if (!m_pQuads || !sprites) {
            releaseStorage();
            ZTParticleSystem::initWithTotalParticles(0);
            ZTLog("ZTParticleSystemQuad: ERROR: no memory for the quads of %u particles\n",
                  numberOfParticles);
            return false;
        }
    }
    m_uQuadCount = numberOfParticles;

    // Texture coordinates start from the current texture's pixel size, or from a unit rect without
    // a texture; they reach the quads only when quads are next built.
    ZTTexture2D* texture = getTexture();
    if (texture) {
        initTexCoordsWithRect(ZTRect(0.0f, 0.0f, static_cast<float>(texture->getPixelsWide()),
                                     static_cast<float>(texture->getPixelsHigh())));
    } else {
        initTexCoordsWithRect(ZTRect(0.0f, 0.0f, 1.0f, 1.0f));
    }

    // Only the live particles are uploaded before a draw, so the buffer starts without contents. The quads'
    // buffer and the indices wait for the first draw as quads: most emitters only ever draw sprites.
    glGenBuffers(1, &m_uSpritesVBO);
    // Sized for the whole pool (m_uQuadCount x 16 bytes), so drawSprites can place each array at a
    // fixed offset.
    glBindBuffer(GL_ARRAY_BUFFER, m_uSpritesVBO);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(m_uQuadCount * kSpriteBytes), nullptr,
                 GL_DYNAMIC_DRAW);
    glBindBuffer(GL_ARRAY_BUFFER, 0);
    return true;
}

void ZTParticleSystemQuad::initIndices()
{
    // An empty pool gets no indices: m_pIndices stays null, which prepareQuadBuffers reports as
    // failure.
    if (m_uQuadCount == 0) {
        return;
    }
    // An existing array is refilled in place; it was allocated for m_uQuadCount quads, and every
    // re-init frees it through releaseStorage.
    if (!m_pIndices) {
        m_pIndices = static_cast<GLuint*>(std::malloc(m_uQuadCount * kIndexBytesPerQuad));
        if (!m_pIndices) {
            ZTLog("ZTParticleSystemQuad: ERROR: no memory for the indices of %u particles\n", m_uQuadCount);
            return;
        }
    }
    for (unsigned int i = 0; i < m_uQuadCount; ++i) {
        const GLuint first = i * 4;
        GLuint* quadIndices = m_pIndices + static_cast<size_t>(i) * 6;
        // Quad 2 gives 8, 9, 10, 11, 10, 9. At the largest pool the last index is 3,999,999, well
        // inside a GLuint.
        quadIndices[0] = first;
        quadIndices[1] = first + 1;
        quadIndices[2] = first + 2;
        quadIndices[3] = first + 3;
        quadIndices[4] = first + 2;
        quadIndices[5] = first + 1;
    }
    if (!m_uIndicesVBO) {
        glGenBuffers(1, &m_uIndicesVBO);
    }
    // The indices depend only on m_uQuadCount, so a step never rewrites them.
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, m_uIndicesVBO);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(m_uQuadCount * kIndexBytesPerQuad),
                 m_pIndices, GL_STATIC_DRAW);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, 0);
}

const GLuint* ZTParticleSystemQuad::getIndices()
{
    // Built and uploaded on first request, so a GL context must be current then.
    if (!m_pIndices) {
        initIndices();
    }
    return m_pIndices;
}

bool ZTParticleSystemQuad::prepareQuadBuffers()
{
    // A null m_pIndices after this means an empty pool or no memory.
    if (!m_pIndices || !m_uIndicesVBO) {
        initIndices();
    }
    // A new quad buffer has no contents, so the upload flag is cleared and drawQuads uploads
    // before drawing.
    if (!m_uQuadsVBO) {
        glGenBuffers(1, &m_uQuadsVBO);
        glBindBuffer(GL_ARRAY_BUFFER, m_uQuadsVBO);
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(m_uQuadCount * kQuadBytes), nullptr,
                     GL_DYNAMIC_DRAW);
        glBindBuffer(GL_ARRAY_BUFFER, 0);
        m_bQuadsUploaded = false;
    }
    // False makes drawQuads skip this frame.
    return m_pIndices && m_uIndicesVBO && m_uQuadsVBO;
}

void ZTParticleSystemQuad::initTexCoordsWithRect(const ZTRect& pointRect)
{
    // The rect is in points: scaled to pixels and divided by the texture's pixel size, a 32 x 32
    // point rect at content scale 2 on a 64 x 64 pixel texture gives left 0 and right 1.
    const float csf = ZTDirector::sharedDirector()->getContentScaleFactor();
    const ZTRect rect(pointRect.origin.x * csf, pointRect.origin.y * csf, pointRect.size.width * csf,
                      pointRect.size.height * csf);
    // Without a texture the rect's own point size is the divisor.
    float wide = pointRect.size.width;
    float high = pointRect.size.height;
    if (ZTTexture2D* texture = getTexture()) {
        wide = static_cast<float>(texture->getPixelsWide());
        high = static_cast<float>(texture->getPixelsHigh());
    }
    const float left = rect.origin.x / wide;
    const float right = left + rect.size.width / wide;
    // Texture rows run top-down in the image.
    const float top = rect.origin.y / high;
    const float bottom = top + rect.size.height / high;
    m_fTexLeft = left;
    m_fTexRight = right;
    m_fTexTop = top;
    m_fTexBottom = bottom;
    // Written into the quads when they are next built: sprites never read them.
    m_bTexCoordsPending = true;
    // Uploaded quads still hold the old coordinates.
    m_bQuadsUploaded = false;
}

void ZTParticleSystemQuad::applyTexCoords()
{
    // Every slot of the pool is written, not only the live ones, because buildQuads writes only
    // positions and colours and leaves each slot's texture coordinates in place.
    if (!m_bTexCoordsPending) {
        return;
    }
    m_bTexCoordsPending = false;
    for (unsigned int i = 0; i < m_uQuadCount; ++i) {
        ztV2F_C4B_T2F_Quad& quad = m_pQuads[i];
        quad.bl.texCoords = {m_fTexLeft, m_fTexBottom};
        quad.br.texCoords = {m_fTexRight, m_fTexBottom};
        quad.tl.texCoords = {m_fTexLeft, m_fTexTop};
        quad.tr.texCoords = {m_fTexRight, m_fTexTop};
    }
    m_bQuadsUploaded = false;
}

void ZTParticleSystemQuad::setTexture(ZTTexture2D* texture)
{
    // A null texture goes straight to the base class; the texture coordinates stay as they were.
    if (!texture) {
        ZTParticleSystem::setTexture(nullptr);
        return;
    }
    const ZTSize size = texture->getContentSize();
    // The content size is in points, which initTexCoordsWithRect turns into pixels.
    setTextureWithRect(texture, ZTRect(0.0f, 0.0f, size.width, size.height));
}

void ZTParticleSystemQuad::setTextureWithRect(ZTTexture2D* texture, const ZTRect& rect)
{
    ZTTexture2D* current = getTexture();
    // The base setTexture (which retains the texture and may change the blend function) runs only
    // when either texture is null or the GL names differ; the coordinates are recomputed in every
    // case.
    if (!texture || !current || current->getName() != texture->getName()) {
        ZTParticleSystem::setTexture(texture);
    }
    initTexCoordsWithRect(rect);
}

void ZTParticleSystemQuad::setDisplayFrame(ZTSpriteFrame* spriteFrame)
{
    // Only frames without an offset are accepted, and the texture is replaced only when its GL
    // name differs.
    ZTAssert(ZTPoint::ZTPointEqualToPoint(spriteFrame->getOffsetInPixels(), ZTPointZero),
             "ZTPoint::ZTPointEqualToPoint( spriteFrame->getOffsetInPixels() , ZTPointZero )");
    ZTTexture2D* current = getTexture();
    if (!current || current->getName() != spriteFrame->getTexture()->getName()) {
        setTexture(spriteFrame->getTexture());
    }
}

void ZTParticleSystemQuad::updateQuads(unsigned int from, unsigned int to)
{
    // Choosing the instantiation here keeps the per-particle loop free of branches; a divisor of
    // exactly 1 skips the division, which gives the same result.
    const DrawOffset offset = drawOffset();
    if (!offset.fromStart) {
        writeSprites<kDrawAtPosition>(from, to, offset);
    } else if (offset.divisor == 1.0f) {
        writeSprites<kDrawOffset>(from, to, offset);
    } else {
        writeSprites<kDrawScaledOffset>(from, to, offset);
    }
}

// The draw positions are worked out as the sprites are written, in the operations and order of
// ZTParticleSystem::DrawOffset: no pass of their own over the pool.
template <int kDraw>
void ZTParticleSystemQuad::writeSprites(unsigned int from, unsigned int to, const DrawOffset& offset)
{
    using Pool = ZTParticlePool;
    const Pool& pool = getPool();
    const float* __restrict posX = pool.field(Pool::kPosX);
    const float* __restrict posY = pool.field(Pool::kPosY);
    const float* __restrict startX = pool.field(Pool::kStartPosX);
    const float* __restrict startY = pool.field(Pool::kStartPosY);
    const float* __restrict colorR = pool.field(Pool::kColorR);
    const float* __restrict colorG = pool.field(Pool::kColorG);
    const float* __restrict colorB = pool.field(Pool::kColorB);
    const float* __restrict colorA = pool.field(Pool::kColorA);
    const float* __restrict size = pool.field(Pool::kSize);
    const float* __restrict rotation = pool.field(Pool::kRotation);
    ztVertex2F* __restrict positions = m_pSpritePositions;
    ztColor4B* __restrict colors = m_pSpriteColors;
    GLfloat* __restrict sizes = m_pSpriteSizes;
    // The same operations in the same order as drawFour, so both paths give the same bits.
    const auto draw = [&](float position, float start, float reference) {
        if constexpr (kDraw == kDrawOffset) {
            return position - (reference - start);
        } else if constexpr (kDraw == kDrawScaledOffset) {
            return position - (reference - start) / offset.divisor;
        }
        return position;
    };
    // The extents and the turned flag cover every slot written since the call that began at slot
    // 0, so calls with a rising from add up over one step.
    if (from == 0) {
        m_bAnyTurned = false;
        m_fSmallestSize = FLT_MAX;
        m_fLargestSize = 0.0f;
    }
    bool turned = m_bAnyTurned;
    float smallest = m_fSmallestSize;
    float largest = m_fLargestSize;
    // From 0 to 10, slots 0 to 7 go four at a time and 8 and 9 go through the loop below; with
    // fewer than four slots, or fourAtATimeAllowed false, every slot goes through it.
    unsigned int i = from;
#if defined(__SSE2__)
    if (i + 4 <= to && fourAtATimeAllowed()) {
        // Four sprites at a time: colours clamped and truncated as colorByte does (max first, so that NaN
        // gives 0), the xs and ys paired into centres.
        const __m128 zero = _mm_setzero_ps();
        const __m128 full = _mm_set1_ps(255.0f);
        const __m128 referenceX = _mm_set1_ps(offset.referenceX);
        const __m128 referenceY = _mm_set1_ps(offset.referenceY);
        const __m128 divisor = _mm_set1_ps(offset.divisor);
        const auto channel = [&](const float* component) {
            const __m128 scaled = _mm_mul_ps(_mm_loadu_ps(component), full);
            return _mm_cvttps_epi32(_mm_min_ps(_mm_max_ps(scaled, zero), full));
        };
        const auto drawFour = [&](const float* position, const float* start, __m128 reference) {
            const __m128 at = _mm_loadu_ps(position);
            if constexpr (kDraw == kDrawOffset) {
                return _mm_sub_ps(at, _mm_sub_ps(reference, _mm_loadu_ps(start)));
            } else if constexpr (kDraw == kDrawScaledOffset) {
                return _mm_sub_ps(at, _mm_div_ps(_mm_sub_ps(reference, _mm_loadu_ps(start)), divisor));
            }
            return at;
        };
        __m128 turnedLanes = zero;
        __m128 smallestLanes = _mm_set1_ps(smallest);
        __m128 largestLanes = _mm_set1_ps(largest);
        for (; i + 4 <= to; i += 4) {
            // Each lane packs one colour with red in the low byte; x86 stores the low byte first,
            // so memory holds the four bytes in the order the scalar loop fills ztColor4B.
            const __m128i color =
                _mm_or_si128(_mm_or_si128(channel(colorR + i), _mm_slli_epi32(channel(colorG + i), 8)),
                             _mm_or_si128(_mm_slli_epi32(channel(colorB + i), 16),
                                          _mm_slli_epi32(channel(colorA + i), 24)));
            const __m128 x = drawFour(posX + i, startX + i, referenceX);
            const __m128 y = drawFour(posY + i, startY + i, referenceY);
            const __m128 edge = _mm_loadu_ps(size + i);
            // As std::min(smallest, size) and std::max(largest, size) take them.
            smallestLanes = _mm_min_ps(edge, smallestLanes);
            largestLanes = _mm_max_ps(edge, largestLanes);
            // A NaN rotation compares unequal to zero in both paths, so it counts as turned.
            turnedLanes = _mm_or_ps(turnedLanes, _mm_cmpneq_ps(_mm_loadu_ps(rotation + i), zero));
            auto* centres = reinterpret_cast<float*>(positions + i);
            // unpacklo gives x0, y0, x1, y1 and unpackhi gives x2, y2, x3, y3: four interleaved
            // centres, 32 bytes.
            _mm_storeu_ps(centres, _mm_unpacklo_ps(x, y));
            _mm_storeu_ps(centres + 4, _mm_unpackhi_ps(x, y));
            _mm_storeu_si128(reinterpret_cast<__m128i*>(colors + i), color);
            _mm_storeu_ps(sizes + i, edge);
        }
        // The lanes started from the running values, so folding them in gives the extents the
        // scalar loop would.
        alignas(16) float lanes[4];
        _mm_store_ps(lanes, smallestLanes);
        for (const float lane : lanes) {
            smallest = std::min(smallest, lane);
        }
        _mm_store_ps(lanes, largestLanes);
        for (const float lane : lanes) {
            largest = std::max(largest, lane);
        }
        turned |= _mm_movemask_ps(turnedLanes) != 0;
    }
#endif
    for (; i < to; ++i) {
        positions[i] = {draw(posX[i], startX[i], offset.referenceX),
                        draw(posY[i], startY[i], offset.referenceY)};
        colors[i] = {colorByte(colorR[i]), colorByte(colorG[i]), colorByte(colorB[i]), colorByte(colorA[i])};
        sizes[i] = size[i];
        turned |= rotation[i] != 0.0f;
        smallest = std::min(smallest, size[i]);
        largest = std::max(largest, size[i]);
    }
    // Kept for the next call of this step and for spriteTransform's rotation and point-size
    // checks.
    m_bAnyTurned = turned;
    m_fSmallestSize = smallest;
    m_fLargestSize = largest;
}

void ZTParticleSystemQuad::buildQuads()
{
    // Texture coordinates are applied before the early return, so a texture change reaches quads
    // whose positions did not change.
    applyTexCoords();
    // postStep clears this after each step, so repeated draws or getQuads calls within a step
    // reuse the quads.
    if (m_bQuadsBuilt) {
        return;
    }
    m_bQuadsBuilt = true;
    m_bQuadsUploaded = false;
    // Reads the arrays updateQuads wrote (draw positions, byte colours, sizes); slots beyond the
    // pool are never touched.
    const unsigned int count = std::min(getParticleCount(), m_uQuadCount);
    using Pool = ZTParticlePool;
    const Pool& pool = getPool();
    const float* __restrict rotation = pool.field(Pool::kRotation);
    const ztVertex2F* __restrict positions = m_pSpritePositions;
    const ztColor4B* __restrict colors = m_pSpriteColors;
    const GLfloat* __restrict sizes = m_pSpriteSizes;
    ztV2F_C4B_T2F_Quad* __restrict quads = m_pQuads;

    for (unsigned int i = 0; i < count; ++i) {
        ztV2F_C4B_T2F_Quad& quad = quads[i];
        const ztColor4B color = colors[i];
        const float half = sizes[i] * 0.5f;
        const float x = positions[i].x;
        const float y = positions[i].y;
        // Only an exact 0 skips the sine and cosine.
        if (rotation[i] == 0.0f) {
            setCorner(quad.bl, x - half, y - half, color);
            setCorner(quad.br, x + half, y - half, color);
            setCorner(quad.tl, x - half, y + half, color);
            setCorner(quad.tr, x + half, y + half, color);
            continue;
        }
        // The spin turns the quad clockwise.
        const float radians = -rotation[i] * kDegreesToRadians;
        const float cr = std::cos(radians);
        const float sr = std::sin(radians);
        // The corners are rotated about the centre, then moved to it. At rotation 90, cr is about
        // 0 and sr is -1, so the bottom-left corner (-h, -h) lands at (-h, +h), the top left: a
        // clockwise quarter turn.
        const float x1 = -half;
        const float y1 = -half;
        const float x2 = half;
        const float y2 = half;
        setCorner(quad.bl, x1 * cr - y1 * sr + x, x1 * sr + y1 * cr + y, color);
        setCorner(quad.br, x2 * cr - y1 * sr + x, x2 * sr + y1 * cr + y, color);
        setCorner(quad.tl, x1 * cr - y2 * sr + x, x1 * sr + y2 * cr + y, color);
        setCorner(quad.tr, x2 * cr - y2 * sr + x, x2 * sr + y2 * cr + y, color);
    }
}

const ztV2F_C4B_T2F_Quad* ZTParticleSystemQuad::getQuads()
{
    buildQuads();
    // Null for an empty pool; otherwise holds the quads of the live particles of the last step.
    return m_pQuads;
}

void ZTParticleSystemQuad::postStep()
{
    // What the step changed is uploaded when it is drawn, in the form it is drawn in.
    m_bQuadsBuilt = false;
    m_bQuadsUploaded = false;
    m_bSpritesUploaded = false;
}

// How the current transform maps a node's squares onto the window: pixels per node unit, and the texture
// coordinates of a point coordinate (origin + pc.x * alongX + pc.y * alongY).
struct ZTParticleSystemQuad::SpriteTransform
{
    GLfloat pixelsPerUnit = 1.0f;
    GLfloat origin[2] = {0.0f, 0.0f};
    GLfloat alongX[2] = {1.0f, 0.0f};
    GLfloat alongY[2] = {0.0f, 1.0f};

    // Whether the point coordinate is the texture coordinate.
    bool isPlain() const
    {
        // For the whole texture, upright (0 to 1 on each axis), this holds and draw asks for the
        // program variant without the mapping.
        return origin[0] == 0.0f && origin[1] == 0.0f && alongX[0] == 1.0f && alongX[1] == 0.0f &&
               alongY[0] == 0.0f && alongY[1] == 1.0f;
    }
};

bool ZTParticleSystemQuad::spriteTransform(SpriteTransform* transform) const
{
    // A turned particle needs a turned quad, which a point sprite cannot show.
    if (!s_pointSpritesAllowed || m_bAnyTurned) {
        return false;
    }
    GLfloat modelview[16];
    GLfloat projection[16];
    GLint viewport[4];
    // Fixed-function matrices are read back at each draw, so a GL context must be current.
    glGetFloatv(GL_MODELVIEW_MATRIX, modelview);
    glGetFloatv(GL_PROJECTION_MATRIX, projection);
    glGetIntegerv(GL_VIEWPORT, viewport);
    // Column-major, as GL keeps them; only the columns of x, y and the origin matter in the plane z = 0.
    auto mvp = [&](int column, int row) {
        float sum = 0.0f;
        for (int k = 0; k < 4; ++k) {
            // Element (row, column) of projection x modelview, both column-major.
            sum += projection[k * 4 + row] * modelview[column * 4 + k];
        }
        return sum;
    };
    // The plane must not tilt toward the eye: one w all over it.
    const float w = mvp(3, 3);
    // A w that is not positive (or is NaN), or one that varies across the plane, falls back to
    // quads.
    if (!(w > 0.0f) || mvp(0, 3) != 0.0f || mvp(1, 3) != 0.0f) {
        return false;
    }
    // Clip units to window pixels: a viewport 800 wide, a projection of 2/800 on x and a modelview
    // scale of 2 give ax = (2/800 x 2) x 400 = 2 pixels per unit.
    const float halfWidth = 0.5f * static_cast<float>(viewport[2]) / w;
    const float halfHeight = 0.5f * static_cast<float>(viewport[3]) / w;
    // The window's images of the node's x and y unit vectors, in pixels.
    const float ax = mvp(0, 0) * halfWidth;
    const float ay = mvp(0, 1) * halfHeight;
    const float bx = mvp(1, 0) * halfWidth;
    const float by = mvp(1, 1) * halfHeight;
    // Both axes must stretch equally, within 1e-4 of the scale, for a square point to cover a
    // square quad.
    const float scale = std::hypot(ax, ay);
    if (!(scale > 0.0f) || std::fabs(std::hypot(bx, by) - scale) > 1e-4f * scale) {
        return false;
    }
    // Upright or turned by right angles (the node's sine and cosine of 90 degrees are not exact zeros).
    const float tolerance = 1e-4f * scale;
    const auto sign = [](float v) { return v > 0.0f ? 1.0f : -1.0f; };
    float unitA[2];
    float unitB[2];
    // Turned 90 degrees counter-clockwise, ax and by are about 0, ay is +scale and bx is -scale,
    // which gives unitA (0, 1) and unitB (-1, 0) in the second branch.
    if (std::fabs(ay) <= tolerance && std::fabs(bx) <= tolerance) {
        unitA[0] = sign(ax), unitA[1] = 0.0f, unitB[0] = 0.0f, unitB[1] = sign(by);
    } else if (std::fabs(ax) <= tolerance && std::fabs(by) <= tolerance) {
        unitA[0] = 0.0f, unitA[1] = sign(ay), unitB[0] = sign(bx), unitB[1] = 0.0f;
    } else {
        return false;
    }
    // Points below a pixel or above the rasteriser's largest would not cover what their quads cover.
    GLfloat range[2] = {1.0f, 1.0f};
    glGetFloatv(GL_ALIASED_POINT_SIZE_RANGE, range);
    // Sizes are in node units: a smallest size of 0.5 at 2 pixels per unit makes a 1-pixel point
    // and passes, while 0.4 makes 0.8 and draws quads.
    if (m_fSmallestSize * scale < 1.0f || m_fLargestSize * scale > range[1]) {
        return false;
    }
    // The texture coordinate of a point coordinate: window offsets from the centre (y up) taken back
    // into the node's axes, as the quad's corners carry the texture.
    const float width = m_fTexRight - m_fTexLeft;
    const float height = m_fTexBottom - m_fTexTop;
    const float centreU = 0.5f * (m_fTexLeft + m_fTexRight);
    const float centreV = 0.5f * (m_fTexTop + m_fTexBottom);
    transform->pixelsPerUnit = scale;
    // Upright, with the whole texture (unitA (1, 0), unitB (0, 1), left and top 0, width and
    // height 1), this gives origin (0, 0), alongX (1, 0) and alongY (0, 1): the plain mapping.
    transform->origin[0] = centreU + 0.5f * width * (unitA[1] - unitA[0]);
    transform->origin[1] = centreV - 0.5f * height * (unitB[1] - unitB[0]);
    transform->alongX[0] = width * unitA[0];
    transform->alongX[1] = -height * unitB[0];
    transform->alongY[0] = -width * unitA[1];
    transform->alongY[1] = height * unitB[1];
    return true;
}

void ZTParticleSystemQuad::draw()
{
    ZTTexture2D* texture = getTexture();
    // Only the slots whose sprites the last step wrote are drawn.
    const unsigned int count = std::min(getParticleIndex(), getParticleCount());
    // No texture, nothing written or no sprite buffer: nothing is drawn and no GL state changes.
    if (!texture || count == 0 || !m_uSpritesVBO) {
        return;
    }
    ZTRenderer::sharedRenderer()->beginDirectDraw();
    glBindTexture(GL_TEXTURE_2D, texture->getName());

    const ztBlendFunc blend = getBlendFunc();
    // Effect files can carry any number as a factor; GL would refuse it at every draw.
    const auto isFactor = [](GLenum factor, bool source) {
        return factor == GL_ZERO || factor == GL_ONE ||
               (factor >= GL_SRC_COLOR && factor <= GL_ONE_MINUS_DST_COLOR) ||
               (source && factor == GL_SRC_ALPHA_SATURATE);
    };
    // GL_SRC_ALPHA_SATURATE is accepted only as the source factor.
    const bool validBlend = isFactor(blend.src, true) && isFactor(blend.dst, false);
    // Warned once per emitter; an invalid pair leaves the current blend state untouched.
    if (!validBlend && !m_bReportedBlendFunc) {
        ZTLog(
            "ZTParticleSystemQuad: WARNING: blend factors %u / %u are no GL blend factors, drawing with the "
            "default blending\n",
            unsigned(blend.src), unsigned(blend.dst));
        m_bReportedBlendFunc = true;
    }
    // (GL_ONE, GL_ONE_MINUS_SRC_ALPHA) is taken as the state around every draw: only other pairs
    // are set, and that pair is restored at the end.
    const bool newBlend = validBlend && (blend.src != GL_ONE || blend.dst != GL_ONE_MINUS_SRC_ALPHA);
    if (newBlend) {
        glBlendFunc(blend.src, blend.dst);
    }
    SpriteTransform transform;
    ZTParticleSpriteProgram* program =
        spriteTransform(&transform) ? ZTParticleSpriteProgram::current(!transform.isPlain()) : nullptr;
    // Records which path the last draw took.
    m_bDrewPointSprites = program != nullptr;
    if (program) {
        program->use(transform.pixelsPerUnit, transform.origin, transform.alongX, transform.alongY);
        drawSprites(count);
        ZTParticleSpriteProgram::done();
    } else {
        // Weighted by their own alpha, fully transparent fragments leave the background as it is: the
        // rasteriser can drop them before blending (a large share of a soft round sprite). Sprites gain
        // nothing by it.
        const bool dropTransparent =
            blend.src == GL_SRC_ALPHA && (blend.dst == GL_ONE || blend.dst == GL_ONE_MINUS_SRC_ALPHA);
        if (dropTransparent) {
            glEnable(GL_ALPHA_TEST);
            glAlphaFunc(GL_GREATER, 0.0f);
        }
        drawQuads(count);
        if (dropTransparent) {
            glDisable(GL_ALPHA_TEST);
        }
    }
    if (newBlend) {
        glBlendFunc(GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    }
}

void ZTParticleSystemQuad::drawSprites(unsigned int count)
{
    using Program = ZTParticleSpriteProgram;
    glBindBuffer(GL_ARRAY_BUFFER, m_uSpritesVBO);
    // The buffer holds the block as it is: centres, colours and sizes, each array m_uQuadCount long.
    const size_t colorsAt = m_uQuadCount * sizeof(ztVertex2F);
    const size_t sizesAt = colorsAt + m_uQuadCount * sizeof(ztColor4B);
    // postStep clears the flag, so later draws in the same step reuse the buffer. Only the first
    // count entries of each array are sent, each at its array's offset (for 100 particles, colours
    // at 800 and sizes at 1200).
    if (!m_bSpritesUploaded) {
        glBufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(count * sizeof(ztVertex2F)),
                        m_pSpritePositions);
        glBufferSubData(GL_ARRAY_BUFFER, static_cast<GLintptr>(colorsAt),
                        static_cast<GLsizeiptr>(count * sizeof(ztColor4B)), m_pSpriteColors);
        glBufferSubData(GL_ARRAY_BUFFER, static_cast<GLintptr>(sizesAt),
                        static_cast<GLsizeiptr>(count * sizeof(GLfloat)), m_pSpriteSizes);
        m_bSpritesUploaded = true;
    }
    glEnableVertexAttribArray(Program::kPosition);
    glEnableVertexAttribArray(Program::kColor);
    glEnableVertexAttribArray(Program::kSize);
    glVertexAttribPointer(Program::kPosition, 2, GL_FLOAT, GL_FALSE, 0, nullptr);
    glVertexAttribPointer(Program::kColor, 4, GL_UNSIGNED_BYTE, GL_TRUE, 0,
                          reinterpret_cast<const GLvoid*>(colorsAt));
    glVertexAttribPointer(Program::kSize, 1, GL_FLOAT, GL_FALSE, 0, reinterpret_cast<const GLvoid*>(sizesAt));
    // The vertex program sets each point's size, and point sprites give each fragment its point
    // coordinate; both are switched off again after the draw.
    glEnable(GL_VERTEX_PROGRAM_POINT_SIZE);
    glEnable(GL_POINT_SPRITE);
    glDrawArrays(GL_POINTS, 0, static_cast<GLsizei>(count));
    glDisable(GL_POINT_SPRITE);
    glDisable(GL_VERTEX_PROGRAM_POINT_SIZE);
    glDisableVertexAttribArray(Program::kPosition);
    glDisableVertexAttribArray(Program::kColor);
    glDisableVertexAttribArray(Program::kSize);
    glBindBuffer(GL_ARRAY_BUFFER, 0);
}

void ZTParticleSystemQuad::drawQuads(unsigned int count)
{
    if (!prepareQuadBuffers()) {
        return;
    }
    // Builds only when the step changed the particles; pending texture coordinates are applied
    // either way.
    buildQuads();
    glBindBuffer(GL_ARRAY_BUFFER, m_uQuadsVBO);
    if (!m_bQuadsUploaded) {
        // Only the first count quads are sent; the buffer was sized for the whole pool when it was
        // made.
        glBufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(count * kQuadBytes), m_pQuads);
        m_bQuadsUploaded = true;
    }
    // Position, colour and texture coordinate are read at their offsets inside each 20-byte
    // vertex.
    constexpr GLsizei kStride = sizeof(ztV2F_C4B_T2F);
    glVertexPointer(2, GL_FLOAT, kStride, reinterpret_cast<const GLvoid*>(offsetof(ztV2F_C4B_T2F, vertices)));
    glColorPointer(4, GL_UNSIGNED_BYTE, kStride,
                   reinterpret_cast<const GLvoid*>(offsetof(ztV2F_C4B_T2F, colors)));
    glTexCoordPointer(2, GL_FLOAT, kStride,
                      reinterpret_cast<const GLvoid*>(offsetof(ztV2F_C4B_T2F, texCoords)));
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, m_uIndicesVBO);
    // Six indices per quad, from the buffer initIndices filled.
    glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(count * 6), GL_UNSIGNED_INT, nullptr);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, 0);
    glBindBuffer(GL_ARRAY_BUFFER, 0);
}

} // namespace zanth2d
