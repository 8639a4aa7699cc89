/*
 * Drives a particle emitter node. update only records the frame's time, and visit spends it in
 * updateParticles. That step emits new particles and retires the dead by swapping the last live
 * one into their slot. It then moves and ages the rest in blocks of 256, calling updateQuads per
 * block and postStep once at the end. Particle state lives in the structure-of-arrays pool: it is
 * read and written whole through load and store at birth, and field by field in the per-frame
 * loops, some of which have SSE2 paths switched by a flag shared by every emitter. Emitters are
 * set up from a property-list dictionary, with the emitter mode applied before the other settings,
 * and the texture comes from a file or from embedded base64 gzip PNG data.
 */
#include "particle_nodes/ZTParticleSystem.h"
#include "particle_nodes/ZTParticlePListValues.h"
#include "particle_nodes/ZTParticleSetting.h"

#include <algorithm>
#include <cfloat>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <type_traits>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "ZTDirector.h"
#include "cocoa/ZTAutoreleasedFactory.h"
#include "cocoa/ZTString.h"
#include "platform/ZTCommon.h"
#include "platform/ZTDictMaker.h"
#include "platform/ZTFileData.h"
#include "platform/ZTFileUtils.h"
#include "platform/ZTImage.h"
#include "support/ZTPointExtension.h"
#include "support/base64.h"
#include "support/zip_support/ZipUtils.h"
#include "textures/ZTTexture2D.h"
#include "textures/ZTTextureCache.h"

namespace zanth2d {

namespace {

using Dictionary = ZTMutableDictionary<std::string, ZTObject*>;

// Degrees to radians: 90 degrees times this gives about 1.5708.
constexpr float kDegreesToRadians = 0.017453292f;
// Particles moved between two quad writes: small enough for their fields to stay in the L1 cache.
constexpr unsigned int kBlockSize = 256;

using FullBlock = std::integral_constant<unsigned int, kBlockSize>;

// Shared by every emitter in the process and read at each step. It chooses between the SSE2 loops
// and the one-at-a-time loops, and it only matters in builds with SSE2.
bool s_fourAtATimeAllowed = true;

// The loops below take their arrays as restrict parameters and are called with a full block's length
// as a compile-time constant: both together let the compiler vectorise them.

// Sizes and spins that no live particle changes are passed over: adding a zero change leaves them as
// they are.
template <bool kGrows, bool kSpins, typename Length>
void ageAndFade(Length length, float dt, float* __restrict timeToLive, float* __restrict colorR,
                float* __restrict colorG, float* __restrict colorB, float* __restrict colorA,
                const float* __restrict deltaR, const float* __restrict deltaG,
                const float* __restrict deltaB, const float* __restrict deltaA, float* __restrict size,
                const float* __restrict deltaSize, float* __restrict rotation,
                const float* __restrict deltaRotation)
{
    // When called from the step, the retire pass has already dropped every particle whose time
    // minus dt would not stay above 0, so each particle here keeps a positive time to live.
    for (unsigned int i = 0; i < length; ++i) {
        timeToLive[i] -= dt;
        // Colour moves linearly toward the end colour and is not clamped here: a delta of -0.5 per
        // second over dt 0.1 lowers alpha by 0.05.
        colorR[i] += deltaR[i] * dt;
        colorG[i] += deltaG[i] * dt;
        colorB[i] += deltaB[i] * dt;
        colorA[i] += deltaA[i] * dt;
        if constexpr (kGrows) {
            const float grown = size[i] + deltaSize[i] * dt;
            // Clamped so a shrinking particle never gets a negative edge: size 2, delta -30 and dt
            // 0.1 give -1, which is stored as 0.
            size[i] = grown > 0.0f ? grown : 0.0f;
        }
        if constexpr (kSpins) {
            rotation[i] += deltaRotation[i] * dt;
        }
    }
}

// Gravity alone: a pull that adds the same to every velocity needs no particle's direction. pullX and pullY
// are gravity * dt, as the full step rounds it.
template <typename Length>
void fall(Length length, float dt, float pullX, float pullY, float* __restrict posX, float* __restrict posY,
          float* __restrict dirX, float* __restrict dirY)
{
    // Velocity is updated first, then position moves by the new velocity. With dir 0 and pull -10
    // (gravity -100, dt 0.1), pos moves by -1 in this step.
    for (unsigned int i = 0; i < length; ++i) {
        dirX[i] += pullX;
        dirY[i] += pullY;
        posX[i] += dirX[i] * dt;
        posY[i] += dirY[i] * dt;
    }
}

float contentScaleFactor()
{
    // Read afresh on each call, so a change of the director's factor applies to particles born
    // after it.
    return ZTDirector::sharedDirector()->getContentScaleFactor();
}

// A fresh draw in [-1, 1] for every randomised quantity.
float randomMinus1To1()
{
    // Each call consumes one std::rand value, so the order of calls in initParticleFrom fixes
    // which value goes to which quantity for a given seed.
    return 2.0f * (static_cast<float>(std::rand()) * (1.0f / 2147483648.0f)) - 1.0f;
}

// Zero for a negative (or NaN) value.
float atLeastZero(float value)
{
    return value > 0.0f ? value : 0.0f;
}

// The root dictionary of a property-list file (the caller releases it), or null after one log line.
Dictionary* readPropertyList(const std::string& path)
{
    // Popup notification is off only around the read, and its earlier setting is restored right
    // after.
    const bool notify = ZTFileUtils::getIsPopupNotify();
    ZTFileUtils::setIsPopupNotify(false);
    ZTFileData data(path.c_str(), "rb");
    ZTFileUtils::setIsPopupNotify(notify);
    if (!data.getBuffer()) {
        ZTLog("ZTParticleSystem: ERROR: could not read the particle file %s\n", path.c_str());
        return nullptr;
    }
    // The length must fit the parser's unsigned int. An empty file is refused here rather than
    // handed to the parser.
    if (data.getSize() == 0 || data.getSize() > static_cast<unsigned long>(INT_MAX)) {
        ZTLog("ZTParticleSystem: ERROR: the particle file %s holds no dictionary\n", path.c_str());
        return nullptr;
    }
    ZTDictMaker maker;
    // The parser logs its own line for a file that is not well formed or holds no dictionary.
    return maker.dictionaryWithWellFormedData(reinterpret_cast<const char*>(data.getBuffer()),
                                              static_cast<unsigned int>(data.getSize()), path.c_str());
}

} // namespace

ZTParticleSystem::ZTParticleSystem()
{
    // Its particles move in its visit.
    setIsRetainable(false);
}

ZTParticleSystem::~ZTParticleSystem()
{
    // Releases the texture reference taken in setTexture or loadTexture.
    ZT_SAFE_RELEASE(m_pTexture);
}

ZTParticleSystem* ZTParticleSystem::particleWithFile(const char* plistFile)
{
    // The emitter comes back autoreleased, built through the factory by initWithFile.
    return ztMakeAutoreleased<ZTParticleSystem>(
        [&](ZTParticleSystem* pSystem) { return pSystem->initWithFile(plistFile); });
}

bool ZTParticleSystem::initWithTotalParticles(unsigned int numberOfParticles)
{
    // Counters and change flags are reset before any check, so a failed call leaves an emitter
    // with no live particles and a total of 0.
    m_uParticleCount = 0;
    m_uParticleIdx = 0;
    m_uTotalParticles = 0;
    m_bAnyGrows = false;
    m_bAnySpins = false;
    m_bAnyAccelerates = false;
    // Too large a request empties the pool as well, so no memory from an earlier call outlives the
    // failure.
    if (numberOfParticles > kMaxTotalParticles) {
        m_tPool.allocate(0);
        ZTLog("ZTParticleSystem: ERROR: a pool of %u particles is above the largest of %u\n",
              numberOfParticles, kMaxTotalParticles);
        return false;
    }
    if (!m_tPool.allocate(numberOfParticles)) {
        ZTLog("ZTParticleSystem: ERROR: no memory for a pool of %u particles\n", numberOfParticles);
        return false;
    }
    // Defaults for a fresh emitter are premultiplied-alpha blending, the free position type and
    // gravity mode; a dictionary read overrides them afterwards.
    m_uTotalParticles = numberOfParticles;
    m_bIsActive = true;
    m_tBlendFunc = {GL_ONE, GL_ONE_MINUS_SRC_ALPHA};
    m_ePositionType = kZTPositionTypeFree;
    m_nEmitterMode = kZTParticleModeGravity;
    m_bIsAutoRemoveOnFinish = false;
    return true;
}

void ZTParticleSystem::setFourAtATimeAllowed(bool allowed)
{
    // Affects every emitter at its next step.
    s_fourAtATimeAllowed = allowed;
}

bool ZTParticleSystem::fourAtATimeAllowed()
{
    return s_fourAtATimeAllowed;
}

void ZTParticleSystem::setTotalParticles(unsigned int total)
{
    // Clamped to the pool: capacity 100 and a request of 150 give 100. Lowering it under the live
    // count removes no particle; emission just waits until deaths bring the count below it.
    m_uTotalParticles = std::min(total, m_tPool.capacity());
}

// Scheduling

void ZTParticleSystem::onEnter()
{
    ZTNode::onEnter();
    // Priority 1 for the update that stores the frame's time.
    scheduleUpdateWithPriority(1);
}

void ZTParticleSystem::onExit()
{
    unscheduleUpdate();
    ZTNode::onExit();
}

void ZTParticleSystem::update(float dt)
{
    if (m_bRemovalPending) {
        // Removal waits for the scheduler: inside visit it would free the emitter in the middle of its
        // parent's walk over its children.
        m_bRemovalPending = false;
        // Unscheduled first, so the scheduler has no update of this node left to call once it is
        // removed.
        unscheduleUpdate();
        removeFromParentAndCleanup(true);
        return;
    }
    // Particles left by a stopped emitter age with the game's time too: by the last frame's time they
    // would go on moving through a pause, frames of no time and every redraw of a resized window.
    if ((m_bIsActive && m_fEmissionRate != 0.0f) || m_uParticleCount > 0) {
        // The time is only recorded here, and the particles move in visit. A stopped emitter with
        // no particles records nothing, so its visits step nothing.
        m_fStoredDelta = dt;
    }
}

void ZTParticleSystem::visit()
{
    // A stored time of 0 or -1 means there is nothing to step.
    if (m_fStoredDelta > 0.0f) {
        updateParticles();
        // One step per frame's time: a visit with no update since (a redraw, a second visit) steps nothing.
        if (m_fStoredDelta > 0.0f) {
            // updateParticles sets -1 when it found nothing to do; that value is kept, while a
            // positive one is spent.
            m_fStoredDelta = 0.0f;
        }
    }
    ZTNode::visit();
}

// Emission

bool ZTParticleSystem::isFull() const
{
    // Uses >= because setTotalParticles may drop the total below the live count.
    return m_uParticleCount >= m_uTotalParticles;
}

bool ZTParticleSystem::addParticle()
{
    // Thanks to the short-circuit, referencePoint is not computed when the pool is full.
    return m_uParticleCount < m_uTotalParticles && emitParticle(referencePoint());
}

bool ZTParticleSystem::emitParticle(const ZTPoint& reference)
{
    if (m_uParticleCount >= m_uTotalParticles) {
        return false;
    }
    // Fields the particle's mode or position type doesn't set keep what the slot held.
    sZTParticle particle = m_tPool.load(m_uParticleCount);
    initParticleFrom(&particle, reference);
    // NaN changes count as changes.
    m_bAnyGrows |= !(particle.deltaSize == 0.0f);
    m_bAnySpins |= !(particle.deltaRotation == 0.0f);
    // Both accelerations must be zero for a particle to stay on the fast gravity-only path. These
    // flags are only ever set here and cleared in initWithTotalParticles, so one accelerating
    // particle keeps every later step on the full path.
    m_bAnyAccelerates |= !(particle.radialAccel == 0.0f && particle.tangentialAccel == 0.0f);
    // The first particle of an empty pool restarts shared-start tracking. Once a differing start
    // is seen the flag stays false until the pool empties again, even after that particle dies.
    if (m_uParticleCount == 0) {
        m_bStartsShared = true;
        m_tSharedStart = particle.startPos;
    } else if (!(particle.startPos.x == m_tSharedStart.x && particle.startPos.y == m_tSharedStart.y)) {
        m_bStartsShared = false;
    }
    // Written into the first free slot, which keeps the live particles packed at the front.
    m_tPool.store(m_uParticleCount, particle);
    ++m_uParticleCount;
    return true;
}

void ZTParticleSystem::initParticle(sZTParticle* particle)
{
    // Computes the reference point of this moment on each call; the emission loop passes one
    // reference to all its births instead.
    initParticleFrom(particle, referencePoint());
}

void ZTParticleSystem::initParticleFrom(sZTParticle* particle, const ZTPoint& reference)
{
    const float csf = contentScaleFactor();
    // Life is drawn first and clamped at 0. Each delta below is the end value minus the start,
    // divided by it, so the value reaches its end as the life runs out: alpha 1 to 0 over 2 s
    // gives -0.5 per second.
    particle->timeToLive = atLeastZero(m_fLife + m_fLifeVar * randomMinus1To1());
    const float life = particle->timeToLive;

    // An offset around the source position, scaled to pixels and relative to the position type's
    // reference point.
    particle->pos.x = (m_tSourcePosition.x + m_tPosVar.x * randomMinus1To1()) * csf;
    particle->pos.y = (m_tSourcePosition.y + m_tPosVar.y * randomMinus1To1()) * csf;

    auto colorComponent = [](float value, float variance) {
        // As clampf(drawn, 0, 1) takes it (NaN gives 1), without its call.
        const float drawn = value + variance * randomMinus1To1();
        return drawn < 0.0f ? 0.0f : (drawn < 1.0f ? drawn : 1.0f);
    };
    ztColor4F start;
    start.r = colorComponent(m_tStartColor.r, m_tStartColorVar.r);
    start.g = colorComponent(m_tStartColor.g, m_tStartColorVar.g);
    start.b = colorComponent(m_tStartColor.b, m_tStartColorVar.b);
    start.a = colorComponent(m_tStartColor.a, m_tStartColorVar.a);
    ztColor4F end;
    end.r = colorComponent(m_tEndColor.r, m_tEndColorVar.r);
    end.g = colorComponent(m_tEndColor.g, m_tEndColorVar.g);
    end.b = colorComponent(m_tEndColor.b, m_tEndColorVar.b);
    end.a = colorComponent(m_tEndColor.a, m_tEndColorVar.a);
    particle->color = start;
    particle->deltaColor = {(end.r - start.r) / life, (end.g - start.g) / life, (end.b - start.b) / life,
                            (end.a - start.a) / life};

    const float startSize = atLeastZero(m_fStartSize + m_fStartSizeVar * randomMinus1To1()) * csf;
    particle->size = startSize;
    // The sentinel end size keeps the size fixed and spends no random draw on the end size, unlike
    // the radius draws below.
    if (m_fEndSize == kZTParticleStartSizeEqualToEndSize) {
        particle->deltaSize = 0.0f;
    } else {
        const float endSize = atLeastZero(m_fEndSize + m_fEndSizeVar * randomMinus1To1()) * csf;
        particle->deltaSize = (endSize - startSize) / life;
    }

    // Spins stay in degrees and are not scaled by the content scale factor.
    const float startSpin = m_fStartSpin + m_fStartSpinVar * randomMinus1To1();
    const float endSpin = m_fEndSpin + m_fEndSpinVar * randomMinus1To1();
    particle->rotation = startSpin;
    particle->deltaRotation = (endSpin - startSpin) / life;

    // Grouped particles keep whatever startPos the slot held, as loaded in emitParticle.
    if (m_ePositionType == kZTPositionTypeFree || m_ePositionType == kZTPositionTypeRelative) {
        particle->startPos = reference;
    }

    // baseAngle takes ancestors' rotations off when there is an inversion node. With an angle of
    // 90 and a speed of 100, gravity mode gives a dir close to (0, 100).
    const float angle = (baseAngle() + m_fAngleVar * randomMinus1To1()) * kDegreesToRadians;
    if (m_nEmitterMode == kZTParticleModeGravity) {
        const float speed = (m_fSpeed + m_fSpeedVar * randomMinus1To1()) * csf;
        particle->dir = ZTPoint(std::cos(angle) * speed, std::sin(angle) * speed);
        // Accelerations are scaled to pixels like speed, while m_tGravity is used unscaled in
        // moveParticles.
        particle->radialAccel = (m_fRadialAccel + m_fRadialAccelVar * randomMinus1To1()) * csf;
        particle->tangentialAccel = (m_fTangentialAccel + m_fTangentialAccelVar * randomMinus1To1()) * csf;
    } else {
        // Both radius draws happen even when the end radius is not used.
        const float startDraw = randomMinus1To1();
        const float endDraw = randomMinus1To1();
        particle->radius = (m_fStartRadius + m_fStartRadiusVar * startDraw) * csf;
        if (m_fEndRadius == kZTParticleStartRadiusEqualToEndRadius) {
            particle->deltaRadius = 0.0f;
        } else {
            // The radius change is spread over the life: start 0, end 100 and life 2 give 50 per
            // second, times the scale factor.
            const float endRadius = (m_fEndRadius + m_fEndRadiusVar * endDraw) * csf;
            particle->deltaRadius = (endRadius - particle->radius) / life;
        }
        particle->angle = angle;
        // Degrees per second to radians per second.
        particle->angularSpeed =
            (m_fRotatePerSecond + m_fRotatePerSecondVar * randomMinus1To1()) * kDegreesToRadians;
    }
}

ZTPoint ZTParticleSystem::referencePoint()
{
    const float csf = contentScaleFactor();
    switch (m_ePositionType) {
    case kZTPositionTypeFree:
        // The node's origin in world space, in pixels.
        return ztpMult(convertToWorldSpace(ZTPointZero), csf);
    case kZTPositionTypeRelative:
        // Without a parent there is nothing to follow: the parent's origin stands for it.
        return m_pParent ? ztpMult(m_pParent->getPosition(), csf) : ZTPointZero;
    default:
        // Grouped, and any other type, uses no reference point.
        return ZTPointZero;
    }
}

float ZTParticleSystem::baseAngle() const
{
    // Ancestors' rotations are subtracted up to and including the inversion node; if that node is
    // no ancestor, every ancestor's rotation is taken off. With an angle of 90 and a parent at 30
    // as the inversion node, the result is 60.
    float angle = m_fAngle;
    if (ZTNode* inversionNode = getRotationInversionNode()) {
        for (ZTNode* ancestor = getParent(); ancestor; ancestor = ancestor->getParent()) {
            angle -= ancestor->getRotation();
            if (ancestor == inversionNode) {
                break;
            }
        }
    }
    return angle;
}

void ZTParticleSystem::stopSystem()
{
    m_bIsActive = false;
    // Elapsed is set to the duration so the emitter reads as having run its full time; existing
    // particles live on.
    m_fElapsed = m_fDuration;
    m_fEmitCounter = 0.0f;
}

void ZTParticleSystem::resetSystem()
{
    m_bIsActive = true;
    m_fElapsed = 0.0f;
    float* timeToLive = m_tPool.field(ZTParticlePool::kTimeToLive);
    // Zeroing every life makes the next retire pass drop all of them, since 0 - dt is not above 0
    // for a positive dt.
    std::fill(timeToLive, timeToLive + m_uParticleCount, 0.0f);
    m_uParticleIdx = m_uParticleCount;
}

// Simulation

void ZTParticleSystem::updateParticles()
{
    // The time stored by update; visit only calls this while it is positive.
    const float dt = m_fStoredDelta;
    if (m_bIsActive && m_fEmissionRate != 0.0f) {
        // The counter collects time, and each birth spends 1 / rate. At 10 per second, a counter
        // of 0.07 plus dt 0.25 gives 0.32, so three births leave 0.02.
        m_fEmitCounter += dt;
        if (m_uParticleCount < m_uTotalParticles) {
            const float rate = 1.0f / m_fEmissionRate;
            // Births don't move the emitter: one reference point serves them all.
            const ZTPoint reference = referencePoint();
            // The counter goes on growing while the pool is full, so freed slots refill at once.
            while (m_uParticleCount < m_uTotalParticles && m_fEmitCounter > rate) {
                emitParticle(reference);
                m_fEmitCounter -= rate;
            }
        }
        m_fElapsed += dt;
        // A finite duration stops emission once the run time passes it, and the stop also sets the
        // counter to 0.
        if (m_fDuration != kZTParticleDurationInfinity && m_fElapsed > m_fDuration) {
            stopSystem();
        }
    } else if (m_uParticleCount == 0) {
        // Nothing emits and nothing lives: -1 tells visit to leave the time unspent, and no
        // reference or block pass runs.
        m_fStoredDelta = -1.0f;
        return;
    }

    // Reset before retiring and set to the count after the blocks; it stays 0 if the step ends
    // early on removal.
    m_uParticleIdx = 0;
    // True only when the last particle died and the emitter removes itself; then nothing is moved
    // or drawn.
    if (retireDeadParticles(dt)) {
        return;
    }
    // Computed once per step, after births, for drawOffset to read.
    m_tStepReference = referencePoint();
    // Blocks hold at most 256 particles: with 600 particles the blocks are 0-256, 256-512 and
    // 512-600. Each is moved and then written to quads while its fields are still cached.
    for (unsigned int from = 0; from < m_uParticleCount; from += kBlockSize) {
        const unsigned int to = std::min(from + kBlockSize, m_uParticleCount);
        moveParticles(from, to, dt);
        updateQuads(from, to);
    }
    m_uParticleIdx = m_uParticleCount;
    // Called once, after every block.
    postStep();
}

bool ZTParticleSystem::retireDeadParticles(float dt)
{
    // Ageing decides alone who dies, so the dead go first; a dead particle's slot takes the last live
    // particle, which is then judged in its new place (the order the one-pass walk gives).
    const float* timeToLive = m_tPool.field(ZTParticlePool::kTimeToLive);
    // index only advances past survivors. After a swap it stays put so the moved particle is
    // judged next, and the loop ends when index meets the shrinking count.
    unsigned int index = 0;
    while (index < m_uParticleCount) {
#if defined(__SSE2__)
        // Few die in a frame: the survivors are passed over eight, then four at a time, judged as below
        // (NaN dies).
        if (s_fourAtATimeAllowed) {
            const __m128 zero = _mm_setzero_ps();
            const __m128 step = _mm_set1_ps(dt);
            const auto survive = [&](unsigned int at) {
                // A lane survives when its time minus dt is above 0. The compare is false for NaN,
                // so such a lane stops the skip.
                return _mm_cmpgt_ps(_mm_sub_ps(_mm_loadu_ps(timeToLive + at), step), zero);
            };
            // All eight must survive to be skipped; one dying lane falls back to the four-wide
            // check and then the single check.
            while (index + 8 <= m_uParticleCount &&
                   _mm_movemask_ps(_mm_and_ps(survive(index), survive(index + 4))) == 0xf) {
                index += 8;
            }
            while (index + 4 <= m_uParticleCount && _mm_movemask_ps(survive(index)) == 0xf) {
                index += 4;
            }
        }
#endif
        if (index >= m_uParticleCount) {
            break;
        }
        if (timeToLive[index] - dt > 0.0f) {
            ++index;
            continue;
        }
        // Swap-remove: the last live particle fills the hole, which keeps the live ones packed
        // without shifting but changes their order.
        const unsigned int last = m_uParticleCount - 1;
        if (index != last) {
            m_tPool.move(last, index);
        }
        m_uParticleCount = last;
        // The removal request is raised the moment the pool empties, and the rest of the step is
        // skipped; update removes the node on its next call.
        if (m_uParticleCount == 0 && m_bIsAutoRemoveOnFinish) {
            m_bRemovalPending = true;
            return true;
        }
    }
    return false;
}

void ZTParticleSystem::moveParticles(unsigned int from, unsigned int to, float dt)
{
    using Pool = ZTParticlePool;
    const Pool& pool = m_tPool;
    // Chooses one of three move loops: gravity without any radial or tangential acceleration,
    // gravity with them, or radius mode.
    if (m_nEmitterMode == kZTParticleModeGravity && !m_bAnyAccelerates) {
        // Radial and tangential terms of zero add zeros: gravity * dt is the whole change of velocity.
        float* posX = pool.field(Pool::kPosX) + from;
        float* posY = pool.field(Pool::kPosY) + from;
        float* dirX = pool.field(Pool::kDirX) + from;
        float* dirY = pool.field(Pool::kDirY) + from;
        const float pullX = m_tGravity.x * dt;
        const float pullY = m_tGravity.y * dt;
        // A full block passes its length as a constant, so the loop has a fixed trip count.
        if (to - from == kBlockSize) {
            fall(FullBlock(), dt, pullX, pullY, posX, posY, dirX, dirY);
        } else {
            fall(to - from, dt, pullX, pullY, posX, posY, dirX, dirY);
        }
    } else if (m_nEmitterMode == kZTParticleModeGravity) {
        float* __restrict posX = pool.field(Pool::kPosX);
        float* __restrict posY = pool.field(Pool::kPosY);
        float* __restrict dirX = pool.field(Pool::kDirX);
        float* __restrict dirY = pool.field(Pool::kDirY);
        const float* __restrict radialAccel = pool.field(Pool::kRadialAccel);
        const float* __restrict tangentialAccel = pool.field(Pool::kTangentialAccel);
        const float gravityX = m_tGravity.x;
        const float gravityY = m_tGravity.y;
        unsigned int i = from;
#if defined(__SSE2__)
        // Four at a time, in the order and with the rounding of the single steps below: the same bits.
        const __m128 zero = _mm_setzero_ps();
        const __m128 one = _mm_set1_ps(1.0f);
        const __m128 sign = _mm_set1_ps(-0.0f);
        const __m128 step = _mm_set1_ps(dt);
        const __m128 pullX = _mm_set1_ps(gravityX);
        const __m128 pullY = _mm_set1_ps(gravityY);
        // With the flag off the end is from, and the four-wide loop runs no time. Otherwise it
        // stops before a tail of under four, which the scalar loop finishes.
        const unsigned int fourAtATimeEnd = s_fourAtATimeAllowed ? to : from;
        for (; i + 4 <= fourAtATimeEnd; i += 4) {
            const __m128 x = _mm_loadu_ps(posX + i);
            const __m128 y = _mm_loadu_ps(posY + i);
            // A particle at the exact origin has no direction: its radial vector stays zero.
            const __m128 away = _mm_or_ps(_mm_cmpneq_ps(x, zero), _mm_cmpneq_ps(y, zero));
            const __m128 inverseLength =
                _mm_div_ps(one, _mm_sqrt_ps(_mm_add_ps(_mm_mul_ps(x, x), _mm_mul_ps(y, y))));
            const __m128 radialX = _mm_and_ps(away, _mm_mul_ps(x, inverseLength));
            const __m128 radialY = _mm_and_ps(away, _mm_mul_ps(y, inverseLength));
            const __m128 tangential = _mm_loadu_ps(tangentialAccel + i);
            const __m128 radial = _mm_loadu_ps(radialAccel + i);
            // Flipping the sign bit gives -radialY, so the tangent is the radial vector turned a
            // quarter turn.
            const __m128 tangentialX = _mm_mul_ps(_mm_xor_ps(radialY, sign), tangential);
            const __m128 tangentialY = _mm_mul_ps(radialX, tangential);
            const __m128 accelX = _mm_add_ps(_mm_add_ps(_mm_mul_ps(radialX, radial), tangentialX), pullX);
            const __m128 accelY = _mm_add_ps(_mm_add_ps(_mm_mul_ps(radialY, radial), tangentialY), pullY);
            const __m128 velocityX = _mm_add_ps(_mm_loadu_ps(dirX + i), _mm_mul_ps(accelX, step));
            const __m128 velocityY = _mm_add_ps(_mm_loadu_ps(dirY + i), _mm_mul_ps(accelY, step));
            _mm_storeu_ps(dirX + i, velocityX);
            _mm_storeu_ps(dirY + i, velocityY);
            _mm_storeu_ps(posX + i, _mm_add_ps(x, _mm_mul_ps(velocityX, step)));
            _mm_storeu_ps(posY + i, _mm_add_ps(y, _mm_mul_ps(velocityY, step)));
        }
#endif
        for (; i < to; ++i) {
            const float x = posX[i];
            const float y = posY[i];
            float radialX = 0.0f;
            float radialY = 0.0f;
            // For a particle at (3, 4), the radial unit vector is (0.6, 0.8) and the tangential
            // one (-0.8, 0.6), before the accelerations scale them.
            if (x != 0.0f || y != 0.0f) {
                const float inverseLength = 1.0f / std::sqrt(x * x + y * y);
                radialX = x * inverseLength;
                radialY = y * inverseLength;
            }
            const float tangentialX = -radialY * tangentialAccel[i];
            const float tangentialY = radialX * tangentialAccel[i];
            radialX *= radialAccel[i];
            radialY *= radialAccel[i];
            // Velocity changes first and position moves by the new velocity, as in fall.
            dirX[i] += (radialX + tangentialX + gravityX) * dt;
            dirY[i] += (radialY + tangentialY + gravityY) * dt;
            posX[i] = x + dirX[i] * dt;
            posY[i] = y + dirY[i] * dt;
        }
    } else {
        float* __restrict posX = pool.field(Pool::kPosX);
        float* __restrict posY = pool.field(Pool::kPosY);
        float* __restrict angle = pool.field(Pool::kAngle);
        float* __restrict radius = pool.field(Pool::kRadius);
        const float* __restrict angularSpeed = pool.field(Pool::kAngularSpeed);
        const float* __restrict deltaRadius = pool.field(Pool::kDeltaRadius);
        // Radius mode ignores gravity and the old pos; the position comes from angle and radius
        // alone.
        for (unsigned int i = from; i < to; ++i) {
            angle[i] += angularSpeed[i] * dt;
            radius[i] += deltaRadius[i] * dt;
            // cos and sin are negated: angle 0 with radius 10 puts the particle at (-10, 0), and
            // angle π/2 at about (0, -10).
            posX[i] = -std::cos(angle[i]) * radius[i];
            posY[i] = -std::sin(angle[i]) * radius[i];
        }
    }

    // Every mode gets the same ageing, on this block's slice of each field array.
    auto field = [&](Pool::Field f) { return pool.field(f) + from; };
    auto run = [&](auto length, auto grows, auto spins) {
        ageAndFade<decltype(grows)::value, decltype(spins)::value>(
            length, dt, field(Pool::kTimeToLive), field(Pool::kColorR), field(Pool::kColorG),
            field(Pool::kColorB), field(Pool::kColorA), field(Pool::kDeltaColorR), field(Pool::kDeltaColorG),
            field(Pool::kDeltaColorB), field(Pool::kDeltaColorA), field(Pool::kSize), field(Pool::kDeltaSize),
            field(Pool::kRotation), field(Pool::kDeltaRotation));
    };
    // The sticky flags choose one of four instantiations of ageAndFade, so the loop skips size or
    // rotation work when no particle since the last init grew or spun.
    auto withChanges = [&](auto length) {
        if (m_bAnyGrows && m_bAnySpins) {
            run(length, std::true_type(), std::true_type());
        } else if (m_bAnyGrows) {
            run(length, std::true_type(), std::false_type());
        } else if (m_bAnySpins) {
            run(length, std::false_type(), std::true_type());
        } else {
            run(length, std::false_type(), std::false_type());
        }
    };
    if (to - from == kBlockSize) {
        withChanges(FullBlock());
    } else {
        withChanges(to - from);
    }
}

ZTParticleSystem::DrawOffset ZTParticleSystem::drawOffset() const
{
    DrawOffset offset;
    // Grouped and any other type get the default-constructed offset.
    if (m_ePositionType != kZTPositionTypeFree && m_ePositionType != kZTPositionTypeRelative) {
        return offset;
    }
    // Free and relative particles are drawn shifted by how far the reference moved since their
    // birth.
    offset.fromStart = true;
    offset.referenceX = m_tStepReference.x;
    offset.referenceY = m_tStepReference.y;
    // The free type counts the emitter's movement since birth only 1 / the engine's scale factor.
    if (m_ePositionType == kZTPositionTypeFree) {
        offset.divisor = ZTDirector::sharedDirector()->getZanthContentScaleFactor();
    }
    // Particles that all started where the emitter still is would each move by +0: drawn where they are,
    // with the same bits and a pass over their start positions fewer.
    if (m_bStartsShared && m_uParticleCount > 0) {
        const auto shift = [&](float reference, float start) {
            const float moved = reference - start;
            return offset.divisor == 1.0f ? moved : moved / offset.divisor;
        };
        const float shiftX = shift(offset.referenceX, m_tSharedStart.x);
        const float shiftY = shift(offset.referenceY, m_tSharedStart.y);
        // Only a +0 on both axes skips the pass; -0 or any other shift keeps it.
        if (shiftX == 0.0f && shiftY == 0.0f && !std::signbit(shiftX) && !std::signbit(shiftY)) {
            offset.fromStart = false;
        }
    }
    return offset;
}

// Does nothing in this class; it is called for each block after its particles moved.
void ZTParticleSystem::updateQuads(unsigned int, unsigned int) {}

void ZTParticleSystem::postStep() {}

// Texture and blending

void ZTParticleSystem::setTexture(ZTTexture2D* texture)
{
    // Retained before the old one is released, so setting the texture already held does not free
    // it.
    ZT_SAFE_RETAIN(texture);
    ZT_SAFE_RELEASE(m_pTexture);
    m_pTexture = texture;
    // Only the default premultiplied blend is switched to straight alpha for a non-premultiplied
    // texture; a custom blend is left alone.
    if (texture && !texture->getHasPremultipliedAlpha() && m_tBlendFunc.src == GL_ONE &&
        m_tBlendFunc.dst == GL_ONE_MINUS_SRC_ALPHA) {
        m_tBlendFunc = {GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA};
    }
}

void ZTParticleSystem::setPositionType(tZTPositionType type)
{
    // Values outside the three known types are logged and stored as free.
    switch (type) {
    case kZTPositionTypeFree:
    case kZTPositionTypeRelative:
    case kZTPositionTypeGrouped:
        m_ePositionType = type;
        return;
    }
    ZTLog(
        "ZTParticleSystem: WARNING: the position type %d is none of 0 (free), 1 (relative) and 2 (grouped), "
        "free is used\n",
        static_cast<int>(type));
    m_ePositionType = kZTPositionTypeFree;
}

bool ZTParticleSystem::getIsBlendAdditive() const
{
    // Only (SRC_ALPHA, ONE) counts as additive.
    return m_tBlendFunc.src == GL_SRC_ALPHA && m_tBlendFunc.dst == GL_ONE;
}

void ZTParticleSystem::setIsBlendAdditive(bool additive)
{
    // Turning additive off picks the normal blend that matches the texture's alpha: straight alpha
    // for a non-premultiplied texture, premultiplied otherwise or with no texture.
    if (additive) {
        m_tBlendFunc = {GL_SRC_ALPHA, GL_ONE};
    } else if (m_pTexture && !m_pTexture->getHasPremultipliedAlpha()) {
        m_tBlendFunc = {GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA};
    } else {
        m_tBlendFunc = {GL_ONE, GL_ONE_MINUS_SRC_ALPHA};
    }
}

// Property-list reading

bool ZTParticleSystem::initWithFile(const char* plistFile)
{
    // A null name becomes the empty string before the path is resolved. The resolved path is kept
    // for later messages and for finding the texture file.
    m_sPlistFile = ZTFileUtils::fullPathFromRelativePath(plistFile ? plistFile : "");
    Dictionary* dictionary = readPropertyList(m_sPlistFile);
    if (!dictionary) {
        return false;
    }
    const bool ok = initWithDictionary(dictionary);
    // The dictionary read is owned here and is released after a failed init as well.
    dictionary->release();
    return ok;
}

bool ZTParticleSystem::initWithDictionary(Dictionary* dictionary)
{
    const char* file = m_sPlistFile.empty() ? "(dictionary)" : m_sPlistFile.c_str();
    if (!dictionary) {
        ZTLog("ZTParticleSystem: ERROR: %s: no dictionary to read\n", file);
        return false;
    }
    ZTParticlePListValues values(dictionary);
    // maxParticles is read first because the pool size must be known before anything else. values
    // gathers read problems, which ok() then reports.
    const int maxParticles = values.integer("maxParticles");
    if (!values.ok()) {
        ZTLog("ZTParticleSystem: ERROR: %s: %s\n", file, values.problem().c_str());
        return false;
    }
    if (maxParticles < 0 || static_cast<unsigned int>(maxParticles) > kMaxTotalParticles) {
        ZTLog("ZTParticleSystem: ERROR: %s: maxParticles %d is outside 0 to %u\n", file, maxParticles,
              kMaxTotalParticles);
        return false;
    }
    // initWithTotalParticles resets flags and defaults, so the file's settings must come after it.
    if (!initWithTotalParticles(static_cast<unsigned int>(maxParticles))) {
        return false;
    }

    // The file's blend function replaces the default just set.
    m_tBlendFunc.src = static_cast<GLenum>(values.integer("blendFuncSource"));
    m_tBlendFunc.dst = static_cast<GLenum>(values.integer("blendFuncDestination"));
    setPosition(ZTPoint(values.real("sourcePositionx"), values.real("sourcePositiony")));
    const ZTParticleSetting& mode = ZTParticleSetting::setting(ZTParticleSetting::kEmitterMode);
    // The mode goes first, since usedInMode filters the other settings by it.
    mode.set(*this, values.setting(mode));
    // values.ok() in the test leaves a failed read to the problem report further down.
    if (m_nEmitterMode != kZTParticleModeGravity && m_nEmitterMode != kZTParticleModeRadius && values.ok()) {
        ZTLog("ZTParticleSystem: ERROR: %s: emitterType %d is neither 0 (gravity) nor 1 (radius)\n", file,
              m_nEmitterMode);
        return false;
    }
    // The settings of the mode; those the format has no key for start from zero, except the position type,
    // which stays free.
    for (const ZTParticleSetting& setting : ZTParticleSetting::all()) {
        if (setting.id != mode.id && setting.id != ZTParticleSetting::kPositionType &&
            setting.usedInMode(m_nEmitterMode)) {
            setting.set(*this, setting.plistKey ? values.setting(setting) : ZTParticleValue());
        }
    }
    // This rate keeps a full pool steady: 100 particles with a life of 2 seconds give 50 births
    // per second.
    m_fEmissionRate = static_cast<float>(m_uTotalParticles) / m_fLife;
    if (!values.ok()) {
        ZTLog("ZTParticleSystem: ERROR: %s: %s\n", file, values.problem().c_str());
        return false;
    }
    // The texture comes last; a failure there fails the whole init after every setting was
    // applied.
    return loadTexture(dictionary);
}

bool ZTParticleSystem::loadTexture(Dictionary* dictionary)
{
    const char* file = m_sPlistFile.empty() ? "(dictionary)" : m_sPlistFile.c_str();
    ZTParticlePListValues values(dictionary);
    const std::string name = values.text("textureFileName");
    // The texture name is resolved next to the property-list file.
    const std::string path = ZTFileUtils::fullPathFromRelativeFile(name.c_str(), m_sPlistFile.c_str());
    ZTTextureCache* cache = ZTTextureCache::sharedTextureCache();

    ZTTexture2D* texture = nullptr;
    if (!name.empty()) {
        // A missing file is no failure yet: the embedded image may stand in for it.
        const bool notify = ZTFileUtils::getIsPopupNotify();
        ZTFileUtils::setIsPopupNotify(false);
        // Popups are off only around the cache lookup.
        texture = cache->addImage(path.c_str());
        ZTFileUtils::setIsPopupNotify(notify);
    }
    if (!texture) {
        const std::string data = values.text("textureImageData");
        if (!values.ok()) {
            ZTLog("ZTParticleSystem: ERROR: %s: %s\n", file, values.problem().c_str());
            return false;
        }
        if (!data.empty()) {
            unsigned char* decoded = nullptr;
            // The decoding chain is base64, then gzip or zlib inflate, then PNG. Each step's
            // buffer is freed with delete[] as soon as the next step has its own, and on failure
            // as well.
            const int decodedLength = base64Decode(reinterpret_cast<const unsigned char*>(data.data()),
                                                   static_cast<unsigned int>(data.size()), &decoded);
            if (decodedLength <= 0) {
                delete[] decoded;
                ZTLog("ZTParticleSystem: ERROR: %s: textureImageData is not base64\n", file);
                return false;
            }
            unsigned char* inflated = nullptr;
            const int inflatedLength =
                ZipUtils::ztInflateMemory(decoded, static_cast<unsigned int>(decodedLength), &inflated);
            delete[] decoded;
            if (inflatedLength <= 0) {
                delete[] inflated;
                ZTLog("ZTParticleSystem: ERROR: %s: textureImageData is not gzip or zlib data\n", file);
                return false;
            }
            ZTImage image;
            const bool decodedImage =
                image.initWithImageData(inflated, inflatedLength, ZTImage::kFmtPng, 0, 0, 8);
            delete[] inflated;
            if (!decodedImage) {
                ZTLog("ZTParticleSystem: ERROR: %s: textureImageData is not a PNG image\n", file);
                return false;
            }
            // Cached under the path of the named file, even when that file was missing.
            texture = cache->addUIImage(&image, path.c_str());
            if (!texture) {
                ZTLog("ZTParticleSystem: ERROR: %s: the image of textureImageData gives no texture\n", file);
                return false;
            }
        }
    }
    if (!texture) {
        ZTLog("ZTParticleSystem: ERROR: %s: no texture: \"%s\" can't be loaded and there is no "
              "textureImageData\n",
              file, name.c_str());
        return false;
    }
    // Stored as it is: the blend function and texture coordinates stay as the file and the pool made them.
    texture->retain();
    // Retained before the old texture is released, as in setTexture.
    ZT_SAFE_RELEASE(m_pTexture);
    m_pTexture = texture;
    return true;
}

} // namespace zanth2d
