#pragma once

#include <GL/gl.h>

#include <cstddef>
#include <cstdint>
#include <vector>

#include "ZTTypes.h"
#include "support/ZTRetainedQuads.h"
#include "textures/ZTTextureAtlas.h"

namespace zanth2d {

// Collects the quads of self-drawn sprites and colour layers in drawing order and draws each run of
// consecutive quads that share texture, texturing and blend function with one call. Quads are queued in
// eye coordinates (the model-view matrix in force when they are queued is applied to them), so a run may
// span nodes with different transforms; the projection, viewport, stencil and framebuffer must stay as
// they are until the queue is drawn. Under a projection without perspective, a run joins an earlier run
// of its kind when nothing drawn between them covers any of its place on the screen: the same pixels come
// out of fewer draw calls.
//
// Every piece of code that draws with GL itself, or changes the projection, viewport, stencil, depth mask
// or framebuffer, first calls `beginDirectDraw()`: what was queued before is drawn first, with the state it
// was queued under. Engine thread only, with the GL context current.
//
// Drawing is retained between frames: a frame's quads are kept until the next frame has been drawn, and a
// node whose subtree did not change since it queued them (ZTNode::visit) has them queued again instead of
// being visited. A node that queues quads therefore calls ZTNode::markDrawingChanged whenever what it
// queues changes otherwise than through its transform, visibility, order or children.
class ZTRenderer
{
public:
    ZTRenderer(const ZTRenderer&) = delete;
    ZTRenderer& operator=(const ZTRenderer&) = delete;

    static ZTRenderer* sharedRenderer();

    // On by default. Off: every sprite and colour layer draws itself at once with its own GL calls, the
    // reference a batched picture must equal.
    void setBatchingEnabled(bool enabled);
    bool isBatchingEnabled() const { return m_bBatching; }

    // On by default, off when the environment variable ZANTH_RETAINED_DRAWING is "0". Off: every node is
    // visited every frame, the reference a retained picture must equal. Switching takes effect with the
    // next frame; quads kept before a frame drawn without retention still serve the frame after it.
    void setRetentionEnabled(bool enabled) { m_bRetention = enabled; }
    bool isRetentionEnabled() const { return m_bRetention; }

    // On by default. Off: every run is drawn by itself in the order queued, the reference of a picture
    // whose runs joined others across runs they do not meet.
    void setReorderingEnabled(bool enabled) { m_bReordering = enabled; }
    bool isReorderingEnabled() const { return m_bReordering; }

    // Queues a textured quad (texture 0: none) drawn with the blend function; false when it is not queued
    // and the caller draws it itself (batching off, outside the director's frame, or a model-view matrix
    // that is not affine).
    bool queueQuad(const ztV3F_C4B_T2F_Quad& quad, GLuint texture, const ztBlendFunc& blend);
    // The same for a blend function that takes the blend colour (GL_CONSTANT_COLOR), which the quad's run
    // sets: quads of one texture, blend function and blend colour are one run.
    bool queueQuad(const ztV3F_C4B_T2F_Quad& quad, GLuint texture, const ztBlendFunc& blend,
                   const ztColor4B& blendColor);
    // Queues `count` textured quads of one texture, blend function and blend colour at once, as that many
    // calls of queueQuad would: the work of queueing is done once for all of them (glyphs of one atlas).
    bool queueQuads(const ztV3F_C4B_T2F_Quad* quads, unsigned count, GLuint texture, const ztBlendFunc& blend,
                    const ztColor4B& blendColor);
    // The same for boxes (glyphs), which under a matrix that neither turns nor slants them take two xs and
    // two ys each to place.
    bool queueBoxes(const ztTexturedBox* boxes, unsigned count, GLuint texture, const ztBlendFunc& blend,
                    const ztColor4B& blendColor);
    // The quad of a box, corners in the order queueQuad takes them.
    static ztV3F_C4B_T2F_Quad quadOf(const ztTexturedBox& box);
    // Queues an untextured quad given as a triangle strip of four (x, y) points with an RGBA colour each.
    bool queueColorQuad(const GLfloat* vertices, const GLubyte* colors, const ztBlendFunc& blend);
    // Queues `quads` untextured quads at once, each given as queueColorQuad takes one (eight floats and
    // sixteen bytes a quad), as one run: blended unless every corner is opaque.
    bool queueColorQuads(const GLfloat* vertices, const GLubyte* colors, unsigned quads,
                         const ztBlendFunc& blend);

    // Draws everything queued; GL keeps the last run's texture, texturing and blend function.
    void flush();
    // Whether quads wait to be drawn: a texture they use must not change until they are.
    bool hasQueuedQuads() const
    {
        return m_logs[m_uCurrentLog].runs.size() > m_uDrawnRuns || m_uPendingCount;
    }
    // Draws everything queued and leaves GL in the frame's default state for code that draws itself.
    void beginDirectDraw();
    // The director's frame, in which quads are queued: it starts with nothing queued and the frame's
    // default GL state, and ends with everything drawn and that state restored.
    void beginFrame();
    void endFrame();
    // Deletes the vertex and index buffers in the context they were made in, when it is current or is a
    // window's that is still open (an ended context took them along); the next frame makes new ones in
    // the context current then. Outside a frame.
    void releaseBuffers();
    // Deletes the texture once the frame is drawn (at once outside a frame): quads copied later in the
    // frame from what was kept may still name it.
    void deleteTextureAfterFrame(GLuint name);

    // Draw calls the renderer made since the last reset; for tests and benchmarks.
    unsigned long getDrawCalls() const { return m_uDrawCalls; }
    void resetDrawCalls() { m_uDrawCalls = 0; }
    // Subtrees drawn from their kept quads, and nodes visited with retention on, in the frame drawn last.
    unsigned getRetainedSubtrees() const { return m_uRetainedSubtrees; }
    unsigned getRecordedNodes() const { return m_uRecordedNodes; }
    // Quads sent to the vertex buffer in the frame drawn last.
    unsigned getSentQuads() const { return m_uSentQuads; }

    // For ZTNode::visit. Grows whenever a visit meets a node whose place in the world changed.
    static unsigned s_uMovedNodes;
    // Whether the visit in progress keeps quads: in a frame, batching and retention on.
    bool isRetaining() const { return m_bRetainingFrame && m_bBatching; }
    // Queues the node's kept quads again when nothing in its subtree changed since they were recorded
    // (`stamp` is the node's) and it is under the matrix they were recorded under; null `matrix`: the
    // node's matrix is not known, which is enough when the enclosing node's is the one it recorded under
    // and the node's own transform did not change. True when queued: the node is then not visited.
    bool queueRetained(ztRetainedQuads& record, unsigned stamp, const GLfloat* matrix);
    // A node's visit, under the model-view matrix given, keeps what its subtree queues in the record;
    // each begin is followed by its end, with the visits of the subtree between them.
    // `moves` is s_uMovedNodes before the node's own transform was brought up to date.
    void beginRecording(ztRetainedQuads& record, const GLfloat* matrix, unsigned moves);
    void endRecording(ztRetainedQuads& record);
    // A node that cannot be retained is visited (a camera, a grid, drawing that reads what the tree does
    // not mark): the nodes around it are visited again next time; what is below it records as usual.
    void beginUnretained();
    void endUnretained();
    // A node that draws its subtree itself, or changes in ways the tree does not mark, was visited: the
    // nodes around it are visited again next time.
    void interruptRetention() { ++m_uInterruptions; }
    // Grows whenever a visit draws with GL itself or meets a node it cannot retain (see beginUnretained).
    unsigned getInterruptions() const { return m_uInterruptions; }

    // A node that did not change itself, recording again under the matrix it recorded under, may take
    // its old quads as they are but for the children it visits again: it copies the spans between those
    // children (copyRecorded, offsets into its old quads) and visits them in order. The recording keeps
    // its layout's generation, so the records of the children not visited still find their quads, unless
    // renewRecordedLayout says a child's quads grew or shrank.
    bool canCopyRecorded(const ztRetainedQuads& record) const;
    void beginCopyingRecorded(const ztRetainedQuads& record, unsigned untouchedChildren);
    void copyRecorded(unsigned from, unsigned count);
    void renewRecordedLayout() { m_recordings.back().generation = ++m_uGenerations; }
    // The quads queued so far by the node recording, and the generation its children are placed in.
    unsigned recordedSoFar() const { return queuedEnd() - m_recordings.back().start; }
    std::uint64_t recordingGeneration() const { return m_recordings.back().generation; }
    // No quads kept so far serve again: what they refer to (a texture made anew, its coordinates) changed
    // under nodes that did not. Every node is visited again in the next frame.
    void forgetRetained();

private:
    // A rectangle of eye coordinates.
    struct Box
    {
        GLfloat minX, minY, maxX, maxY;
    };
    struct Run
    {
        GLuint texture;
        bool textured;
        // Untextured, fully opaque and drawn over with (GL_ONE, GL_ONE_MINUS_SRC_ALPHA): blending would
        // give the source colour itself, so it is switched off.
        bool opaque;
        ztBlendFunc blend;
        // Only for blend functions that take it.
        ztColor4B blendColor;
        unsigned firstQuad;
        unsigned quadCount;
        // Where its quads lie, kept as they are queued or copied: a frame that copies whole runs from
        // the last one does not measure them again.
        Box box;
    };

    // A frame's quads in drawing order, kept until the frame after the next begins. Drawing them does not
    // empty it: the queue is what follows the quads drawn so far.
    struct Log
    {
        std::vector<ztV3F_C4B_T2F> vertices;
        unsigned quadCount = 0;
        std::vector<Run> runs;
        // The run of each quad.
        std::vector<unsigned> runOfQuad;
        // Quads off the plane z = 0 so far.
        unsigned depthQuads = 0;
        // Names what the log holds: a log written anew takes a new one.
        std::uint64_t serial = 0;

        void clear(std::uint64_t newSerial)
        {
            quadCount = 0;
            runs.clear();
            depthQuads = 0;
            serial = newSerial;
        }
    };

    // A node on the path of the visit whose quads are being recorded (or one that cannot be, see
    // beginUnretained).
    struct Recording
    {
        // Of this recording: the enclosing one's for an unretained node, 0 at the top level.
        std::uint64_t generation;
        unsigned start;
        // Where the node's quads were when it was visited last, for its children's records.
        bool oldKnown;
        int oldLog;
        unsigned oldFirst;
        std::uint64_t oldGeneration;
        // The node is under the matrix it recorded under last: a child that did not change is too.
        bool matrixAsRecorded;
        // Counters when the recording began.
        unsigned interruptions;
        unsigned moves;
        unsigned depthQuads;
        unsigned stamp;
        // Nodes that cannot be retained visited inside this recording and not left yet: while there are,
        // what is below them records as part of this one but cannot take its matrix for granted.
        unsigned unretained;
    };

    ZTRenderer();
    Log& currentLog() { return m_logs[m_uCurrentLog]; }
    // Points m_pModelView at the current model-view matrix; false when it is not affine.
    inline bool readModelView();
    // Room for count more quads at the end of the current log, to be written and then appended.
    inline ztV3F_C4B_T2F* reserveQuads(unsigned count);
    // The kind of a run of textured quads.
    static Run texturedKind(GLuint texture, const ztBlendFunc& blend, const ztColor4B& blendColor);
    // Runs of one kind draw with the same GL state.
    static bool sameKind(const Run& a, const Run& b);
    // The box of count vertices.
    static Box boxOf(const ztV3F_C4B_T2F* vertices, size_t count);
    // Appends count quads of a run's kind lying in box, extending the last run when it is of that kind
    // and not drawn.
    inline void appendRun(const Run& kind, unsigned count, const Box& box);
    inline void transformInto(ztV3F_C4B_T2F& out, GLfloat x, GLfloat y, GLfloat z) const;
    void ensureIndices(unsigned quads);
    // Marks the frame's depths as mattering when a queued quad leaves the plane z = 0.
    inline void noteDepths(const ztV3F_C4B_T2F* quad);
    // Where the record's quads are now, if they are kept: the log and the first quad in it.
    bool locate(const ztRetainedQuads& record, int& log, unsigned& first) const;
    // Queues count quads of a log from its quad first again. Copies of quads that follow each other in
    // the log they come from are made as one, when something else is queued or the queue is drawn.
    void copyQuads(int log, unsigned first, unsigned count);
    // Makes the copy waiting.
    void copyPending();
    // Where the next quad queued goes, the copy waiting counted.
    unsigned queuedEnd() const { return m_logs[m_uCurrentLog].quadCount + m_uPendingCount; }
    // Writes where the record's quads went (this frame, under the current recording).
    void placeRecord(ztRetainedQuads& record, unsigned start);
    // Whether the depth test passes everywhere for what is queued: nothing left z = 0 or drew itself this
    // frame, and the projection gives that plane one depth.
    bool depthIsFlat();
    // Draws the queue; the frame's last draw may leave the depth buffer alone (see depthIsFlat).
    void drawQueued(bool lastOfFrame);
    // Groups the queued runs into the batches drawn, each with one call; with reorder, a run joins the
    // last batch of its kind that only batches it does not overlap follow.
    void planBatches(const Log& log, bool reorder);
    // Copies the queued vertices into the vertex buffer of the current context, at the place they have
    // in the frame's quads, and leaves it and the index buffer bound. False without a context of the
    // platform's (the caller then draws from client memory). Only the quads the buffer does not hold
    // already are sent.
    bool uploadVertices(unsigned firstQuad, unsigned quads);
    // Notes quads of the current log the vertex buffer may not hold at their place.
    void markUnsent(unsigned firstQuad, unsigned count);
    // Whether the vertex buffer holds these quads of a log at the place they have there.
    bool bufferHolds(const Log& log, unsigned firstQuad, unsigned count) const;

    bool m_bBatching = true;
    bool m_bRetention = true;
    bool m_bReordering = true;
    bool m_bInFrame = false;
    std::vector<GLuint> m_texturesAfterFrame;
    // Retention was on when the frame began.
    bool m_bRetainingFrame = false;
    // Something in the frame so far may have written or needs depths other than those of the plane z = 0.
    bool m_bDepthMatters = false;
    GLfloat m_aModelView[16] = {};
    // The matrix quads are queued under: the stack's own during a visit, else m_aModelView.
    const GLfloat* m_pModelView = m_aModelView;

    // The logs of the frame being drawn and of the retained frame before it; a frame drawn without
    // retention writes into the one the next retained frame will take.
    Log m_logs[2];
    unsigned m_uCurrentLog = 0;
    // The log of the last retained frame.
    unsigned m_uRetainedLog = 0;
    // Retained frames so far: the current one's number while retention is on, else the last one's.
    unsigned m_uFrame = 0;
    // The quads and runs of the current log drawn so far.
    unsigned m_uDrawnQuads = 0;
    size_t m_uDrawnRuns = 0;
    // The copy waiting: quads of a log, from its quad m_uPendingFirst.
    int m_iPendingLog = 0;
    unsigned m_uPendingFirst = 0;
    unsigned m_uPendingCount = 0;
    // Times the queue was drawn before the frame's end or something drew with GL itself.
    unsigned m_uInterruptions = 0;
    // Quads recorded at or before this drawing stamp are not queued again (forgetRetained).
    unsigned m_uForgottenStamp = 0;
    std::uint64_t m_uGenerations = 0;
    std::vector<Recording> m_recordings;
    unsigned m_uRetainedSubtrees = 0;
    unsigned m_uRecordedNodes = 0;
    unsigned m_uRetainedSubtreesSoFar = 0;
    unsigned m_uRecordedNodesSoFar = 0;
    unsigned m_uSentQuads = 0;
    unsigned m_uSentQuadsSoFar = 0;
    // The leading quads whose vertices both logs hold alike: a still frame copies them back to where
    // they already are.
    unsigned m_uSameQuads = 0;

    // Where a batch's quads lie: spans of the log's quads, linked in drawing order.
    struct Span
    {
        unsigned firstQuad;
        unsigned quadCount;
        int next;
    };
    struct Batch
    {
        Run kind;
        Box box;
        int firstSpan;
        int lastSpan;
    };
    std::vector<Batch> m_batches;
    std::vector<Span> m_spans;
    std::vector<GLsizei> m_drawCounts;
    std::vector<const GLvoid*> m_drawOffsets;

    std::vector<GLuint> m_indices;
    unsigned long m_uDrawCalls = 0;
    // The buffers, made in the context named m_uBufferContext: the driver reads the vertices from its own
    // memory, where client arrays would be copied into fresh memory at every draw call.
    std::uintptr_t m_uBufferContext = 0;
    GLuint m_uVertexBuffer = 0;
    GLuint m_uIndexBuffer = 0;
    size_t m_uVertexCapacity = 0;
    unsigned m_uIndexedQuads = 0;
    // What the vertex buffer holds: the quads [m_uBufferFirst, m_uBufferEnd) of the log named
    // m_uBufferSerial, each at its place (serial 0: nothing known).
    std::uint64_t m_uLogSerials = 0;
    std::uint64_t m_uBufferSerial = 0;
    unsigned m_uBufferFirst = 0;
    unsigned m_uBufferEnd = 0;
    // Spans of the current log's quads, in order, that the buffer may not hold: a quad copied from the
    // log the buffer holds, to the place it had there, is not sent again.
    struct Unsent
    {
        unsigned first;
        unsigned end;
    };
    std::vector<Unsent> m_unsent;
};

} // namespace zanth2d
