#include "support/ZTRenderer.h"

#include <algorithm>
#include <cfloat>
#include <cstddef>
#include <cstdlib>
#include <cstring>

#include "base_nodes/ZTNode.h"
#include "platform/linux/DesktopWindow.h"
#include "support/ZTGLStack.h"
#include "support/ZTGLStateCache.h"

namespace zanth2d {

namespace {

constexpr GLsizei kStride = sizeof(ztV3F_C4B_T2F);
constexpr size_t kMatrixBytes = 16 * sizeof(GLfloat);

bool sameBlend(const ztBlendFunc& a, const ztBlendFunc& b)
{
    return a.src == b.src && a.dst == b.dst;
}

bool takesBlendColor(const ztBlendFunc& blend)
{
    return blend.src == GL_CONSTANT_COLOR || blend.dst == GL_CONSTANT_COLOR ||
           blend.src == GL_ONE_MINUS_CONSTANT_COLOR || blend.dst == GL_ONE_MINUS_CONSTANT_COLOR;
}

bool sameColor(const ztColor4B& a, const ztColor4B& b)
{
    return a.r == b.r && a.g == b.g && a.b == b.b && a.a == b.a;
}

// How far back a run looks for a batch of its kind.
constexpr int kBatchesLookedAt = 16;

// The corners of a box placed at the given edges, in the order queueQuad takes them: the one layout of a
// box's quad, whether given back whole or written straight into the frame's vertices.
inline void writeBoxCorners(ztV3F_C4B_T2F& tl, ztV3F_C4B_T2F& bl, ztV3F_C4B_T2F& tr, ztV3F_C4B_T2F& br,
                            const ztTexturedBox& box, GLfloat left, GLfloat top, GLfloat right, GLfloat bottom)
{
    tl = ztV3F_C4B_T2F{{left, top, 0}, box.color, box.leftTop};
    bl = ztV3F_C4B_T2F{{left, bottom, 0}, box.color, {box.leftTop.u, box.rightBottom.v}};
    tr = ztV3F_C4B_T2F{{right, top, 0}, box.color, {box.rightBottom.u, box.leftTop.v}};
    br = ztV3F_C4B_T2F{{right, bottom, 0}, box.color, box.rightBottom};
}

} // namespace

unsigned ZTRenderer::s_uMovedNodes = 0;

ZTRenderer::ZTRenderer()
{
    const char* retained = std::getenv("ZANTH_RETAINED_DRAWING");
    m_bRetention = !(retained && std::strcmp(retained, "0") == 0);
}

ZTRenderer* ZTRenderer::sharedRenderer()
{
    static ZTRenderer renderer;
    return &renderer;
}

void ZTRenderer::setBatchingEnabled(bool enabled)
{
    if (!enabled) {
        beginDirectDraw();
    }
    m_bBatching = enabled;
}

bool ZTRenderer::readModelView()
{
    m_pModelView = ZTGLStack::modelView();
    if (!m_pModelView) {
        glGetFloatv(GL_MODELVIEW_MATRIX, m_aModelView);
        m_pModelView = m_aModelView;
    }
    return m_pModelView[3] == 0.0f && m_pModelView[7] == 0.0f && m_pModelView[11] == 0.0f &&
           m_pModelView[15] == 1.0f;
}

bool ZTRenderer::sameKind(const Run& a, const Run& b)
{
    return a.texture == b.texture && a.textured == b.textured && a.opaque == b.opaque &&
           sameBlend(a.blend, b.blend) && sameColor(a.blendColor, b.blendColor);
}

ZTRenderer::Box ZTRenderer::boxOf(const ztV3F_C4B_T2F* vertex, size_t count)
{
    const ztV3F_C4B_T2F* end = vertex + count;
    Box box{vertex->vertices.x, vertex->vertices.y, vertex->vertices.x, vertex->vertices.y};
    for (; vertex != end; ++vertex) {
        box.minX = std::min(box.minX, vertex->vertices.x);
        box.minY = std::min(box.minY, vertex->vertices.y);
        box.maxX = std::max(box.maxX, vertex->vertices.x);
        box.maxY = std::max(box.maxY, vertex->vertices.y);
    }
    return box;
}

void ZTRenderer::appendRun(const Run& kind, unsigned count, const Box& box)
{
    Log& log = currentLog();
    // A run already drawn is not extended: what follows it is drawn by a later call.
    if (log.runs.size() == m_uDrawnRuns || !sameKind(log.runs.back(), kind)) {
        log.runs.push_back(Run{kind.texture, kind.textured, kind.opaque, kind.blend, kind.blendColor,
                               log.quadCount, 0, box});
    } else {
        Box& grown = log.runs.back().box;
        grown = Box{std::min(grown.minX, box.minX), std::min(grown.minY, box.minY),
                    std::max(grown.maxX, box.maxX), std::max(grown.maxY, box.maxY)};
    }
    log.runs.back().quadCount += count;
    // Grown, never shrunk: the storage of one frame serves the next but one.
    if (log.quadCount + count > log.runOfQuad.size()) {
        log.runOfQuad.resize(std::max<size_t>(log.runOfQuad.size() * 2, log.quadCount + count));
    }
    std::fill_n(log.runOfQuad.begin() + log.quadCount, count, static_cast<unsigned>(log.runs.size() - 1));
    log.quadCount += count;
}

ztV3F_C4B_T2F* ZTRenderer::reserveQuads(unsigned count)
{
    copyPending();
    Log& log = currentLog();
    const size_t at = size_t(log.quadCount) * 4;
    if (at + size_t(count) * 4 > log.vertices.size()) {
        log.vertices.resize(std::max<size_t>({log.vertices.size() * 2, at + size_t(count) * 4, 256}));
    }
    markUnsent(log.quadCount, count);
    m_uSameQuads = std::min(m_uSameQuads, log.quadCount);
    return &log.vertices[at];
}

void ZTRenderer::transformInto(ztV3F_C4B_T2F& out, GLfloat x, GLfloat y, GLfloat z) const
{
    const GLfloat* m = m_pModelView;
    if (z == 0.0f) {
        // The sums GL makes, less their terms of z, which add nothing.
        out.vertices.x = m[0] * x + m[4] * y + m[12];
        out.vertices.y = m[1] * x + m[5] * y + m[13];
        out.vertices.z = m[2] * x + m[6] * y + m[14];
        return;
    }
    out.vertices.x = m[0] * x + m[4] * y + m[8] * z + m[12];
    out.vertices.y = m[1] * x + m[5] * y + m[9] * z + m[13];
    out.vertices.z = m[2] * x + m[6] * y + m[10] * z + m[14];
}

bool ZTRenderer::queueQuad(const ztV3F_C4B_T2F_Quad& quad, GLuint texture, const ztBlendFunc& blend)
{
    return queueQuad(quad, texture, blend, ztColor4B{0, 0, 0, 0});
}

bool ZTRenderer::queueQuad(const ztV3F_C4B_T2F_Quad& quad, GLuint texture, const ztBlendFunc& blend,
                           const ztColor4B& blendColor)
{
    return queueQuads(&quad, 1, texture, blend, blendColor);
}

ZTRenderer::Run ZTRenderer::texturedKind(GLuint texture, const ztBlendFunc& blend, const ztColor4B& blendColor)
{
    return Run{texture, true, false, blend, takesBlendColor(blend) ? blendColor : ztColor4B{0, 0, 0, 0}, 0, 0, {}};
}

bool ZTRenderer::queueQuads(const ztV3F_C4B_T2F_Quad* quads, unsigned count, GLuint texture,
                            const ztBlendFunc& blend, const ztColor4B& blendColor)
{
    if (!m_bBatching || !m_bInFrame || !readModelView()) {
        return false;
    }
    if (count == 0) {
        return true;
    }
    ztV3F_C4B_T2F* const first = reserveQuads(count);
    ztV3F_C4B_T2F* out = first;
    for (unsigned q = 0; q < count; ++q, out += 4) {
        const ztV3F_C4B_T2F_Quad& quad = quads[q];
        // Strip order, as queueQuad takes them.
        const ztV3F_C4B_T2F* corners[4] = {&quad.tl, &quad.bl, &quad.tr, &quad.br};
        for (int i = 0; i < 4; ++i) {
            const ztV3F_C4B_T2F& in = *corners[i];
            transformInto(out[i], in.vertices.x, in.vertices.y, in.vertices.z);
            out[i].colors = in.colors;
            out[i].texCoords = in.texCoords;
        }
        noteDepths(out);
    }
    appendRun(texturedKind(texture, blend, blendColor), count, boxOf(first, size_t(count) * 4));
    return true;
}

ztV3F_C4B_T2F_Quad ZTRenderer::quadOf(const ztTexturedBox& box)
{
    ztV3F_C4B_T2F_Quad quad;
    writeBoxCorners(quad.tl, quad.bl, quad.tr, quad.br, box, box.left, box.top, box.right, box.bottom);
    return quad;
}

bool ZTRenderer::queueBoxes(const ztTexturedBox* boxes, unsigned count, GLuint texture,
                            const ztBlendFunc& blend, const ztColor4B& blendColor)
{
    if (!m_bBatching || !m_bInFrame || !readModelView()) {
        return false;
    }
    const GLfloat* m = m_pModelView;
    // Turned, slanted or given depth: placed corner by corner, as any quad.
    if (m[1] != 0.0f || m[4] != 0.0f || m[2] != 0.0f || m[6] != 0.0f || m[14] != 0.0f) {
        thread_local std::vector<ztV3F_C4B_T2F_Quad> quads;
        quads.clear();
        for (unsigned b = 0; b < count; ++b) {
            quads.push_back(quadOf(boxes[b]));
        }
        return queueQuads(quads.data(), count, texture, blend, blendColor);
    }
    if (count == 0) {
        return true;
    }
    ztV3F_C4B_T2F* out = reserveQuads(count);
    Box run{FLT_MAX, FLT_MAX, -FLT_MAX, -FLT_MAX};
    for (unsigned b = 0; b < count; ++b, out += 4) {
        const ztTexturedBox& box = boxes[b];
        // The sums transformInto makes, less their terms that are zero here.
        const GLfloat left = m[0] * box.left + m[12];
        const GLfloat right = m[0] * box.right + m[12];
        const GLfloat top = m[5] * box.top + m[13];
        const GLfloat bottom = m[5] * box.bottom + m[13];
        run = Box{std::min({run.minX, left, right}), std::min({run.minY, top, bottom}),
                  std::max({run.maxX, left, right}), std::max({run.maxY, top, bottom})};
        writeBoxCorners(out[0], out[1], out[2], out[3], box, left, top, right, bottom);
    }
    appendRun(texturedKind(texture, blend, blendColor), count, run);
    return true;
}

bool ZTRenderer::queueColorQuad(const GLfloat* vertices, const GLubyte* colors, const ztBlendFunc& blend)
{
    if (!m_bBatching || !m_bInFrame || !readModelView()) {
        return false;
    }
    const bool opaque = blend.src == GL_ONE && blend.dst == GL_ONE_MINUS_SRC_ALPHA && colors[3] == 255 &&
                        colors[7] == 255 && colors[11] == 255 && colors[15] == 255;
    ztV3F_C4B_T2F* out = reserveQuads(1);
    for (int i = 0; i < 4; ++i) {
        transformInto(out[i], vertices[i * 2], vertices[i * 2 + 1], 0.0f);
        out[i].colors = ztColor4B{colors[i * 4], colors[i * 4 + 1], colors[i * 4 + 2], colors[i * 4 + 3]};
        out[i].texCoords = ztTex2F{0.0f, 0.0f};
    }
    noteDepths(out);
    appendRun(Run{0, false, opaque, blend, ztColor4B{0, 0, 0, 0}, 0, 0, {}}, 1, boxOf(out, 4));
    return true;
}

bool ZTRenderer::queueColorQuads(const GLfloat* vertices, const GLubyte* colors, unsigned quads,
                                 const ztBlendFunc& blend)
{
    if (!m_bBatching || !m_bInFrame || !readModelView()) {
        return false;
    }
    bool opaque = blend.src == GL_ONE && blend.dst == GL_ONE_MINUS_SRC_ALPHA;
    for (unsigned i = 0; opaque && i < quads * 4; ++i) {
        opaque = colors[i * 4 + 3] == 255;
    }
    if (quads == 0) {
        return true;
    }
    ztV3F_C4B_T2F* const first = reserveQuads(quads);
    for (unsigned q = 0; q < quads; ++q) {
        ztV3F_C4B_T2F* out = first + size_t(q) * 4;
        const GLfloat* in = vertices + size_t(q) * 8;
        const GLubyte* color = colors + size_t(q) * 16;
        for (int i = 0; i < 4; ++i) {
            transformInto(out[i], in[i * 2], in[i * 2 + 1], 0.0f);
            out[i].colors = ztColor4B{color[i * 4], color[i * 4 + 1], color[i * 4 + 2], color[i * 4 + 3]};
            out[i].texCoords = ztTex2F{0.0f, 0.0f};
        }
        noteDepths(out);
    }
    appendRun(Run{0, false, opaque, blend, ztColor4B{0, 0, 0, 0}, 0, 0, {}}, quads,
              boxOf(first, size_t(quads) * 4));
    return true;
}

void ZTRenderer::noteDepths(const ztV3F_C4B_T2F* quad)
{
    if (quad[0].vertices.z != 0.0f || quad[1].vertices.z != 0.0f || quad[2].vertices.z != 0.0f ||
        quad[3].vertices.z != 0.0f) {
        m_bDepthMatters = true;
        ++currentLog().depthQuads;
    }
}

// Retention

bool ZTRenderer::locate(const ztRetainedQuads& record, int& log, unsigned& first) const
{
    if (record.generation == 0) {
        return false;
    }
    if (record.parentGeneration == 0) {
        // Only what the current and the previous retained frame queued is still there.
        if (record.frame == m_uFrame) {
            log = int(m_uCurrentLog);
        } else if (record.frame + 1 == m_uFrame) {
            log = int(1 - m_uCurrentLog);
        } else {
            return false;
        }
        first = record.first;
    } else {
        if (m_recordings.empty()) {
            return false;
        }
        const Recording& enclosing = m_recordings.back();
        if (!enclosing.oldKnown || record.parentGeneration != enclosing.oldGeneration) {
            return false;
        }
        log = enclosing.oldLog;
        first = enclosing.oldFirst + record.first;
    }
    return size_t(first) + record.count <= (log == int(m_uCurrentLog) ? queuedEnd() : m_logs[log].quadCount);
}

void ZTRenderer::copyQuads(int log, unsigned first, unsigned count)
{
    if (count == 0) {
        return;
    }
    if (m_uPendingCount && log == m_iPendingLog && first == m_uPendingFirst + m_uPendingCount) {
        m_uPendingCount += count;
        return;
    }
    copyPending();
    m_iPendingLog = log;
    m_uPendingFirst = first;
    m_uPendingCount = count;
}

void ZTRenderer::copyPending()
{
    if (!m_uPendingCount) {
        return;
    }
    const unsigned first = m_uPendingFirst;
    const unsigned count = m_uPendingCount;
    m_uPendingCount = 0;
    Log& to = currentLog();
    const Log& from = m_logs[m_iPendingLog];
    const size_t at = size_t(to.quadCount) * 4;
    if (at + size_t(count) * 4 > to.vertices.size()) {
        to.vertices.resize(std::max<size_t>(to.vertices.size() * 2, at + size_t(count) * 4));
    }
    if (!bufferHolds(from, first, count) || to.quadCount != first) {
        markUnsent(to.quadCount, count);
    }
    const unsigned end = first + count;
    if (&from != &to && to.quadCount == first) {
        // Back in its place in the other log: what that log holds alike from before is not copied again.
        const unsigned unlike = std::max(first, std::min(m_uSameQuads, end));
        std::memcpy(to.vertices.data() + size_t(unlike) * 4, from.vertices.data() + size_t(unlike) * 4,
                    size_t(end - unlike) * 4 * sizeof(ztV3F_C4B_T2F));
        if (first <= m_uSameQuads) {
            m_uSameQuads = std::max(m_uSameQuads, end);
        }
    } else {
        // Within one log the quads copied lie before the end they are copied to.
        std::memmove(&to.vertices[at], &from.vertices[size_t(first) * 4],
                     size_t(count) * 4 * sizeof(ztV3F_C4B_T2F));
        m_uSameQuads = std::min(m_uSameQuads, to.quadCount);
    }
    unsigned quad = first;
    unsigned run = from.runOfQuad[first];
    while (quad < end) {
        // A copy: appending may move the runs of the log copied from when it is the current one.
        const Run kind = from.runs[run];
        const unsigned taken = std::min(kind.firstQuad + kind.quadCount, end) - quad;
        // A whole run brings its box; a part of one is measured.
        const bool whole = quad == kind.firstQuad && taken == kind.quadCount;
        appendRun(kind, taken, whole ? kind.box : boxOf(&from.vertices[size_t(quad) * 4], size_t(taken) * 4));
        quad += taken;
        ++run;
    }
}

void ZTRenderer::markUnsent(unsigned firstQuad, unsigned count)
{
    const unsigned end = firstQuad + count;
    // Quads queued one by one, and copies that follow them, are one span.
    if (!m_unsent.empty() && m_unsent.back().end == firstQuad) {
        m_unsent.back().end = end;
        return;
    }
    m_unsent.push_back(Unsent{firstQuad, end});
}

bool ZTRenderer::bufferHolds(const Log& log, unsigned firstQuad, unsigned count) const
{
    return m_uBufferSerial != 0 && log.serial == m_uBufferSerial && firstQuad >= m_uBufferFirst &&
           firstQuad + count <= m_uBufferEnd;
}

void ZTRenderer::placeRecord(ztRetainedQuads& record, unsigned start)
{
    record.frame = m_uFrame;
    if (m_recordings.empty()) {
        record.parentGeneration = 0;
        record.first = start;
        return;
    }
    const Recording& enclosing = m_recordings.back();
    record.parentGeneration = enclosing.generation;
    record.first = start - enclosing.start;
}

bool ZTRenderer::queueRetained(ztRetainedQuads& record, unsigned stamp, const GLfloat* matrix)
{
    if (!record.reusable || stamp >= record.stamp || record.stamp <= m_uForgottenStamp) {
        return false;
    }
    if (matrix) {
        if (std::memcmp(matrix, record.matrix, kMatrixBytes) != 0) {
            return false;
        }
    } else if (m_recordings.empty() || !m_recordings.back().matrixAsRecorded ||
               m_recordings.back().unretained || record.parentGeneration == 0) {
        return false;
    }
    int log = 0;
    unsigned first = 0;
    if (!locate(record, log, first)) {
        return false;
    }
    if (log == int(m_uCurrentLog)) {
        // Quads queued earlier in this frame: copied from what is written.
        copyPending();
    }
    const unsigned start = queuedEnd();
    copyQuads(log, first, record.count);
    if (record.depth) {
        m_bDepthMatters = true;
        ++currentLog().depthQuads;
    }
    placeRecord(record, start);
    ++m_uRetainedSubtreesSoFar;
    return true;
}

void ZTRenderer::beginRecording(ztRetainedQuads& record, const GLfloat* matrix, unsigned moves)
{
    Recording recording{};
    recording.generation = ++m_uGenerations;
    recording.start = queuedEnd();
    int log = 0;
    unsigned first = 0;
    recording.oldKnown = locate(record, log, first);
    recording.oldLog = log;
    recording.oldFirst = first;
    recording.oldGeneration = record.generation;
    recording.matrixAsRecorded = recording.oldKnown && std::memcmp(matrix, record.matrix, kMatrixBytes) == 0;
    std::memcpy(record.matrix, matrix, kMatrixBytes);
    recording.interruptions = m_uInterruptions;
    recording.moves = moves;
    recording.depthQuads = currentLog().depthQuads;
    recording.stamp = ZTNode::s_uDrawingStamp;
    recording.unretained = 0;
    m_recordings.push_back(recording);
    ++m_uRecordedNodesSoFar;
}

void ZTRenderer::endRecording(ztRetainedQuads& record)
{
    const Recording recording = m_recordings.back();
    m_recordings.pop_back();
    const Log& log = currentLog();
    record.generation = recording.generation;
    record.count = queuedEnd() - recording.start;
    record.stamp = recording.stamp;
    record.reusable = recording.interruptions == m_uInterruptions && recording.moves == s_uMovedNodes;
    record.depth = log.depthQuads != recording.depthQuads;
    placeRecord(record, recording.start);
}

bool ZTRenderer::canCopyRecorded(const ztRetainedQuads& record) const
{
    if (m_recordings.empty()) {
        return false;
    }
    const Recording& recording = m_recordings.back();
    return !recording.unretained && recording.oldKnown && recording.matrixAsRecorded &&
           recording.oldGeneration == record.generation && record.stamp > m_uForgottenStamp;
}

void ZTRenderer::beginCopyingRecorded(const ztRetainedQuads& record, unsigned untouchedChildren)
{
    Recording& recording = m_recordings.back();
    recording.generation = recording.oldGeneration;
    // The spans copied may hold quads off the plane z = 0.
    if (record.depth) {
        m_bDepthMatters = true;
        ++currentLog().depthQuads;
    }
    m_uRetainedSubtreesSoFar += untouchedChildren;
}

void ZTRenderer::copyRecorded(unsigned from, unsigned count)
{
    const Recording& recording = m_recordings.back();
    if (recording.oldLog == int(m_uCurrentLog)) {
        copyPending();
    }
    copyQuads(recording.oldLog, recording.oldFirst + from, count);
}

void ZTRenderer::beginUnretained()
{
    ++m_uInterruptions;
    // Counted on the enclosing recording rather than pushed as a copy of it: every moved node with
    // children comes here. Outside every recording there is nothing to keep from taking a matrix.
    if (!m_recordings.empty()) {
        ++m_recordings.back().unretained;
    }
}

void ZTRenderer::endUnretained()
{
    if (!m_recordings.empty()) {
        --m_recordings.back().unretained;
    }
}

// Drawing

void ZTRenderer::ensureIndices(unsigned quads)
{
    const auto have = static_cast<unsigned>(m_indices.size() / 6);
    m_indices.reserve(size_t(quads) * 6);
    // The two triangles of a strip of four, with the strip's own winding.
    for (GLuint q = have; q < quads; ++q) {
        const GLuint v = q * 4;
        for (GLuint index : {v, v + 1, v + 2, v + 2, v + 1, v + 3}) {
            m_indices.push_back(index);
        }
    }
}

bool ZTRenderer::uploadVertices(unsigned firstQuad, unsigned quads)
{
    const std::uintptr_t context = DesktopWindow::currentContext();
    if (!context) {
        return false;
    }
    // A context made elsewhere is named by its address, which a new one may reuse: GL then knows none of
    // the ended one's buffers, and the names may be another owner's there.
    bool sendAll = false;
    if (context != m_uBufferContext || !glIsBuffer(m_uVertexBuffer)) {
        if (context != m_uBufferContext) {
            releaseBuffers();
        }
        GLuint buffers[2] = {};
        glGenBuffers(2, buffers);
        m_uBufferContext = context;
        m_uVertexBuffer = buffers[0];
        m_uIndexBuffer = buffers[1];
        m_uVertexCapacity = 0;
        m_uIndexedQuads = 0;
        sendAll = true;
    }
    const Log& log = currentLog();
    constexpr size_t kQuadBytes = 4 * sizeof(ztV3F_C4B_T2F);
    const unsigned lastQuad = firstQuad + quads;
    const size_t end = size_t(lastQuad) * kQuadBytes;
    glBindBuffer(GL_ARRAY_BUFFER, m_uVertexBuffer);
    if (end > m_uVertexCapacity) {
        // The quads keep their place in the frame's: the buffer holds them all, with room to grow. The
        // draws made from the old storage keep it; the new one holds nothing yet.
        m_uVertexCapacity = std::max(m_uVertexCapacity * 2, end * 2);
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(m_uVertexCapacity), nullptr, GL_STREAM_DRAW);
        sendAll = true;
    }
    const auto send = [this, &log](unsigned from, unsigned to) {
        m_uSentQuadsSoFar += to - from;
        glBufferSubData(GL_ARRAY_BUFFER, static_cast<GLintptr>(size_t(from) * kQuadBytes),
                        static_cast<GLsizeiptr>(size_t(to - from) * kQuadBytes),
                        &log.vertices[size_t(from) * 4]);
    };
    if (sendAll) {
        send(firstQuad, lastQuad);
    } else {
        // A frame that changed little sends little: the rest lies in the buffer as the last frame left it.
        for (const Unsent& span : m_unsent) {
            const unsigned from = std::max(span.first, firstQuad);
            const unsigned to = std::min(span.end, lastQuad);
            if (from < to) {
                send(from, to);
            }
        }
    }
    // The quads sent before in this frame stay where they are; else only these are known.
    if (m_uBufferSerial != log.serial || m_uBufferEnd != firstQuad || sendAll) {
        m_uBufferFirst = firstQuad;
    }
    m_uBufferSerial = log.serial;
    m_uBufferEnd = lastQuad;
    m_unsent.clear();

    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, m_uIndexBuffer);
    const unsigned indexed = firstQuad + quads;
    if (indexed > m_uIndexedQuads) {
        // The indices of a quad never change: they are sent again only when more quads come at once.
        m_uIndexedQuads = std::max(indexed, m_uIndexedQuads * 2);
        ensureIndices(m_uIndexedQuads);
        glBufferData(GL_ELEMENT_ARRAY_BUFFER,
                     static_cast<GLsizeiptr>(size_t(m_uIndexedQuads) * 6 * sizeof(GLuint)), m_indices.data(),
                     GL_STATIC_DRAW);
    }
    return true;
}

void ZTRenderer::releaseBuffers()
{
    if (m_uVertexBuffer) {
        GLuint buffers[2] = {m_uVertexBuffer, m_uIndexBuffer};
        const auto deleteBuffers = [](void* names) { glDeleteBuffers(2, static_cast<const GLuint*>(names)); };
        if (m_uBufferContext == DesktopWindow::currentContext()) {
            deleteBuffers(buffers);
        } else {
            DesktopWindow::runInContext(m_uBufferContext, deleteBuffers, buffers);
        }
    }
    m_uBufferContext = 0;
    m_uVertexBuffer = 0;
    m_uIndexBuffer = 0;
    m_uVertexCapacity = 0;
    m_uIndexedQuads = 0;
    m_uBufferSerial = 0;
}

void ZTRenderer::flush()
{
    // Whoever flushes draws next, and may write depths the rest of the frame is tested against.
    m_bDepthMatters = true;
    ++m_uInterruptions;
    drawQueued(false);
}

bool ZTRenderer::depthIsFlat()
{
    if (m_bDepthMatters) {
        return false;
    }
    // Depth from a projection that mixes in x or y differs across a plane of one z.
    GLfloat projection[16];
    glGetFloatv(GL_PROJECTION_MATRIX, projection);
    return projection[2] == 0.0f && projection[6] == 0.0f && projection[3] == 0.0f && projection[7] == 0.0f;
}

void ZTRenderer::drawQueued(bool lastOfFrame)
{
    copyPending();
    Log& log = currentLog();
    if (log.runs.size() == m_uDrawnRuns) {
        // Whoever flushes draws next, with the scene graph's matrix.
        ZTGLStack::syncModelView();
        return;
    }
    const unsigned firstQuad = m_uDrawnQuads;
    const unsigned quads = log.quadCount - firstQuad;

    const bool onCpu = ZTGLStack::modelView() != nullptr;
    GLfloat modelView[16];
    if (!onCpu) {
        glGetFloatv(GL_MODELVIEW_MATRIX, modelView);
    }
    glLoadIdentity();
    const bool buffered = uploadVertices(firstQuad, quads);
    // Addresses in client memory, or offsets into the bound buffers; a quad's indices are those of its
    // place in the frame's quads.
    std::uintptr_t vertices = 0;
    std::uintptr_t indices = 0;
    if (!buffered) {
        ensureIndices(log.quadCount);
        // Client arrays: nobody leaves a buffer bound between draws, but a stray one would turn the
        // pointers into offsets.
        glBindBuffer(GL_ARRAY_BUFFER, 0);
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, 0);
        vertices = reinterpret_cast<std::uintptr_t>(log.vertices.data());
        indices = reinterpret_cast<std::uintptr_t>(m_indices.data());
    }
    glVertexPointer(3, GL_FLOAT, kStride,
                    reinterpret_cast<const GLvoid*>(vertices + offsetof(ztV3F_C4B_T2F, vertices)));
    glColorPointer(4, GL_UNSIGNED_BYTE, kStride,
                   reinterpret_cast<const GLvoid*>(vertices + offsetof(ztV3F_C4B_T2F, colors)));
    glTexCoordPointer(2, GL_FLOAT, kStride,
                      reinterpret_cast<const GLvoid*>(vertices + offsetof(ztV3F_C4B_T2F, texCoords)));

    // The frame's last draw, of quads that all lie in the plane z = 0 over a depth buffer nothing else
    // wrote: every depth test passes, and no later draw reads the depths, which the next frame clears.
    const bool skipDepth = lastOfFrame && depthIsFlat() && glIsEnabled(GL_DEPTH_TEST);
    if (skipDepth) {
        glDisable(GL_DEPTH_TEST);
    }
    // Without perspective a quad's place on the screen follows from its eye x and y alone, whatever its
    // depth: quads whose places do not meet may be drawn in any order.
    GLfloat projection[16];
    glGetFloatv(GL_PROJECTION_MATRIX, projection);
    const bool reorder = m_bReordering && projection[3] == 0.0f && projection[7] == 0.0f &&
                         projection[11] == 0.0f && projection[8] == 0.0f && projection[9] == 0.0f;
    planBatches(log, reorder);
    for (const Batch& batch : m_batches) {
        const Run& kind = batch.kind;
        ZTGLStateCache::setTexturing(kind.textured);
        if (kind.textured) {
            ZTGLStateCache::bindTexture2D(kind.texture);
        }
        ZTGLStateCache::setBlending(!kind.opaque);
        if (!kind.opaque) {
            ZTGLStateCache::blendFunc(kind.blend.src, kind.blend.dst);
            if (takesBlendColor(kind.blend)) {
                glBlendColor(kind.blendColor.r / 255.0f, kind.blendColor.g / 255.0f,
                             kind.blendColor.b / 255.0f, kind.blendColor.a / 255.0f);
            }
        }
        const Span& first = m_spans[size_t(batch.firstSpan)];
        if (first.next < 0) {
            glDrawRangeElements(
                GL_TRIANGLES, first.firstQuad * 4, (first.firstQuad + first.quadCount) * 4 - 1,
                static_cast<GLsizei>(first.quadCount * 6), GL_UNSIGNED_INT,
                reinterpret_cast<const GLvoid*>(indices + size_t(first.firstQuad) * 6 * sizeof(GLuint)));
        } else {
            m_drawCounts.clear();
            m_drawOffsets.clear();
            for (int s = batch.firstSpan; s >= 0; s = m_spans[size_t(s)].next) {
                const Span& span = m_spans[size_t(s)];
                m_drawCounts.push_back(static_cast<GLsizei>(span.quadCount * 6));
                m_drawOffsets.push_back(
                    reinterpret_cast<const GLvoid*>(indices + size_t(span.firstQuad) * 6 * sizeof(GLuint)));
            }
            glMultiDrawElements(GL_TRIANGLES, m_drawCounts.data(), GL_UNSIGNED_INT, m_drawOffsets.data(),
                                static_cast<GLsizei>(m_drawCounts.size()));
        }
        ++m_uDrawCalls;
    }
    if (skipDepth) {
        glEnable(GL_DEPTH_TEST);
    }
    if (buffered) {
        // Code that draws itself uses client arrays.
        glBindBuffer(GL_ARRAY_BUFFER, 0);
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, 0);
    }
    if (onCpu) {
        ZTGLStack::invalidateGLModelView();
        ZTGLStack::syncModelView();
    } else {
        glLoadMatrixf(modelView);
    }
    m_uDrawnQuads = log.quadCount;
    m_uDrawnRuns = log.runs.size();
}

void ZTRenderer::planBatches(const Log& log, bool reorder)
{
    m_batches.clear();
    m_spans.clear();
    for (size_t r = m_uDrawnRuns; r < log.runs.size(); ++r) {
        const Run& run = log.runs[r];
        const Box& box = run.box;
        int into = -1;
        if (reorder) {
            const int last = int(m_batches.size()) - 1;
            for (int b = last; b >= 0 && last - b < kBatchesLookedAt; --b) {
                const Batch& batch = m_batches[size_t(b)];
                if (sameKind(batch.kind, run)) {
                    into = b;
                    break;
                }
                // Places that touch count as meeting.
                if (box.minX <= batch.box.maxX && batch.box.minX <= box.maxX && box.minY <= batch.box.maxY &&
                    batch.box.minY <= box.maxY) {
                    break;
                }
            }
        }
        const int span = int(m_spans.size());
        m_spans.push_back(Span{run.firstQuad, run.quadCount, -1});
        if (into < 0) {
            m_batches.push_back(Batch{run, box, span, span});
            continue;
        }
        Batch& batch = m_batches[size_t(into)];
        m_spans[size_t(batch.lastSpan)].next = span;
        batch.lastSpan = span;
        batch.box = Box{std::min(batch.box.minX, box.minX), std::min(batch.box.minY, box.minY),
                        std::max(batch.box.maxX, box.maxX), std::max(batch.box.maxY, box.maxY)};
    }
}

void ZTRenderer::beginDirectDraw()
{
    flush();
    ZTGLStateCache::restoreDefaults();
    ZTGLStateCache::forget();
}

void ZTRenderer::forgetRetained()
{
    m_uForgottenStamp = ZTNode::s_uDrawingStamp;
}

void ZTRenderer::beginFrame()
{
    ++ZTNode::s_uDrawingStamp;
    m_bRetainingFrame = m_bRetention && m_bBatching;
    // A retained frame writes over the log of the retained frame before the last; a frame without
    // retention leaves the last one's quads for the next retained frame.
    if (m_bRetainingFrame) {
        ++m_uFrame;
        m_uCurrentLog = 1 - m_uRetainedLog;
        m_uRetainedLog = m_uCurrentLog;
    } else {
        m_uCurrentLog = 1 - m_uRetainedLog;
    }
    currentLog().clear(++m_uLogSerials);
    m_unsent.clear();
    m_uPendingCount = 0;
    m_recordings.clear();
    m_uDrawnQuads = 0;
    m_uDrawnRuns = 0;
    m_uRetainedSubtreesSoFar = 0;
    m_uRecordedNodesSoFar = 0;
    m_uSentQuadsSoFar = 0;
    ZTGLStateCache::forget();
    m_bDepthMatters = false;
    m_bInFrame = true;
}

void ZTRenderer::deleteTextureAfterFrame(GLuint name)
{
    if (!name) {
        return;
    }
    if (m_bInFrame) {
        m_texturesAfterFrame.push_back(name);
        return;
    }
    ZTGLStateCache::deleteTexture2D(name);
}

void ZTRenderer::endFrame()
{
    drawQueued(m_bInFrame);
    ZTGLStateCache::restoreDefaults();
    ZTGLStateCache::forget();
    m_bInFrame = false;
    for (GLuint name : m_texturesAfterFrame) {
        ZTGLStateCache::deleteTexture2D(name);
    }
    m_texturesAfterFrame.clear();
    m_bRetainingFrame = false;
    m_uRetainedSubtrees = m_uRetainedSubtreesSoFar;
    m_uRecordedNodes = m_uRecordedNodesSoFar;
    m_uSentQuads = m_uSentQuadsSoFar;
}

} // namespace zanth2d
