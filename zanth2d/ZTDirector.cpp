/*
 * Runs the frame loop, the scene stack and the runtime's teardown for a single director that
 * sharedDirector builds on first use. setOpenGLView takes the window size, sets GL defaults and
 * routes touches. Each mainLoop then either purges, after end(), or calls drawScene: measure time,
 * tick the scheduler, clear, switch to any pending scene, push the matrix, rotate for orientation,
 * visit the scene and notification node, draw FPS, pop and swap. pushScene, replaceScene and
 * popScene only edit the stack and set m_pNextScene, so the switch waits for the next beginFrame.
 */
#include "ZTDirector.h"

#include <GL/gl.h>

#include <algorithm>
#include <cstdio>

#include "ZTMacros.h"
#include "ZTScheduler.h"
#include "actions/ZTActionManager.h"
#include "base_nodes/ZTNode.h"
#include "cocoa/ZTAutoreleasePool.h"
#include "keypad_dispatcher/ZTKeypadDispatcher.h"
#include "layers_scenes_transitions_nodes/ZTScene.h"
#include "layers_scenes_transitions_nodes/ZTTransitionScene.h"
#include "platform/linux/ZTApplication.h"
#include "platform/linux/ZTEGLView.h"
#include "support/ZTGLStack.h"
#include "support/ZTGLStateCache.h"
#include "support/ZTGLU.h"
#include "support/ZTNotificationCenter.h"
#include "support/ZTRenderer.h"
#include "support/ZTScriptEngineManager.h"
#include "support/ZTUserDefault.h"
#include "text_input_node/ZTIMEDispatcher.h"
#include "touch_dispatcher/ZTTouchDispatcher.h"

namespace zanth2d {

namespace {

// Bytes in m_pszFPS, terminator included, so showFPS's snprintf writes at most 9 characters of the
// rate.
constexpr int kFPSTextSize = 10;

// One slot per ztDirectorPurgeHook, indexed by the hook value; an empty slot makes runPurgeHook do
// nothing.
ztDirectorPurgeFunction s_purgeHooks[kZTDirectorPurgeHookCount] = {};
// With labelWithString unset, createFPSLabel makes no label and showFPS draws nothing.
ztFPSLabelHooks s_fpsLabelHooks = {};

// View and GL points map onto each other the same way in both directions, except in landscape right,
// where the point is mirrored through landscapeRightCorner.
ZTPoint convertForOrientation(const ZTPoint& obPoint, ztDeviceOrientation eOrientation, const ZTSize& winSize,
                              const ZTPoint& landscapeRightCorner)
{
    // Example, portrait, 320x480 points: (10,20) maps to (10,460), and the same call maps it back.
    switch (eOrientation) {
    case kZTDeviceOrientationPortrait:
        return ZTPoint(obPoint.x, winSize.height - obPoint.y);
    case kZTDeviceOrientationPortraitUpsideDown:
        return ZTPoint(winSize.width - obPoint.x, obPoint.y);
    case kZTDeviceOrientationLandscapeLeft:
        return ZTPoint(obPoint.y, obPoint.x);
    case kZTDeviceOrientationLandscapeRight:
        return ZTPoint(landscapeRightCorner.x - obPoint.y, landscapeRightCorner.y - obPoint.x);
    default:
        // An unknown orientation sends every point to the origin.
        return ZTPointZero;
    }
}

} // namespace

ZTDirector* ZTDirector::sharedDirector()
{
    // Built on first use rather than at load time, so that it is destroyed before the library's other
    // statics (the GL stack it releases among them).
    static ZTDisplayLinkDirector s_sharedDirector;
    // init runs once, on the first call; later calls only return the instance.
    static bool s_bFirstUseDirector = true;
    if (s_bFirstUseDirector) {
        s_bFirstUseDirector = false;
        s_sharedDirector.init();
    }
    return &s_sharedDirector;
}

// The type is ignored: every type gets the same display-link director, and the result is always
// true.
bool ZTDirector::setDirectorType(ztDirectorType)
{
    sharedDirector();
    return true;
}

bool ZTDirector::init()
{
    m_bPurgeDirectorInNextLoop = false;
    m_pobOpenGLView = nullptr;
    // 60 frames a second; pause saves this interval in m_dOldAnimationInterval and resume restores
    // it.
    m_dAnimationInterval = 1.0 / 60;
    m_dOldAnimationInterval = m_dAnimationInterval;
    m_bDisplayFPS = false;
    m_fAccumDt = 0.0f;
    m_fFrameRate = 0.0f;
    m_pFPSLabel = nullptr;
    m_bPaused = false;
    m_uTotalFrames = 0;
    m_uFrames = 0;
    m_pRunningScene = nullptr;
    m_pNextScene = nullptr;
    // Pushed scenes, top last: pushScene appends, replaceScene swaps the last, popScene drops it.
    m_pobScenesStack = new ZTMutableArray<ZTScene*>();
    // calculateDeltaTime measures from here; startAnimation and resume reset it to now.
    m_pLastUpdate = new zt_timeval{};
    m_fDeltaTime = 0.0f;
    m_bNextDeltaTimeZero = false;
    m_eProjection = kZTDirectorProjectionDefault;
    m_obWinSizeInPoints = ZTSizeZero;
    m_obWinSizeInPixels = ZTSizeZero;
    m_fContentScaleFactor = 1.0f;
    m_fZanthContentScaleFactor = 1.0f;
    // Zero-filled, so it holds an empty string until the first FPS text; freed with delete[] in
    // the destructor.
    m_pszFPS = new char[kFPSTextSize]();
    m_pNotificationNode = nullptr;
    m_pProjectionDelegate = nullptr;
    m_eDeviceOrientation = kZTDeviceOrientationPortrait;
    m_bIsContentScaleSupported = false;

    // m_bOwnsPool tells the destructor to pop this pool; purgeDirector clears it once the pool
    // manager is purged.
    ZTPoolManager::getInstance()->push();
    m_bOwnsPool = true;
    return true;
}

ZTDirector::~ZTDirector()
{
    // At exit without a purge the view's context is still there (the platform ends after the director):
    // what is released below deletes its GL objects in it.
    if (m_pobOpenGLView) {
        m_pobOpenGLView->makeContextCurrent();
    }
    // Releases the matrix stack that setOpenGLView creates.
    ZTGLStack::releaseStack();
    ZT_SAFE_RELEASE(m_pFPSLabel);
    ZT_SAFE_RELEASE(m_pRunningScene);
    ZT_SAFE_RELEASE(m_pNotificationNode);
    ZT_SAFE_RELEASE(m_pobScenesStack);
    if (m_bOwnsPool) {
        ZTPoolManager::getInstance()->pop();
    }
    delete m_pLastUpdate;
    ZTKeypadDispatcher::purgeSharedDispatcher();
    delete[] m_pszFPS;
}

ZTScheduler* ZTDirector::getScheduler()
{
    // Each of these getters returns the library-wide singleton, not one kept by the director.
    return ZTScheduler::sharedScheduler();
}

ZTActionManager* ZTDirector::getActionManager()
{
    return ZTActionManager::sharedManager();
}

ZTTouchDispatcher* ZTDirector::getTouchDispatcher()
{
    return ZTTouchDispatcher::sharedDispatcher();
}

ZTKeypadDispatcher* ZTDirector::getKeypadDispatcher()
{
    return ZTKeypadDispatcher::sharedDispatcher();
}

// Hooks

void ZTDirector::setPurgeHook(ztDirectorPurgeHook hook, ztDirectorPurgeFunction function)
{
    // runPurgeHook indexes the table without this check, so valid hooks are its callers'
    // precondition.
    ZTAssert(hook >= 0 && hook < kZTDirectorPurgeHookCount, "hook >= 0 && hook < kZTDirectorPurgeHookCount");
    s_purgeHooks[hook] = function;
}

void ZTDirector::runPurgeHook(ztDirectorPurgeHook hook)
{
    if (s_purgeHooks[hook]) {
        s_purgeHooks[hook]();
    }
}

void ZTDirector::setFPSLabelHooks(const ztFPSLabelHooks& hooks)
{
    // A label already made by the old hooks is then updated through the new setString.
    s_fpsLabelHooks = hooks;
}

void ZTDirector::createFPSLabel()
{
    // At most one label: an existing label or a missing create hook returns early.
    if (m_pFPSLabel || !s_fpsLabelHooks.labelWithString) {
        return;
    }
    m_pFPSLabel = s_fpsLabelHooks.labelWithString("00.0", "Arial", 24);
    // The director holds this reference until purgeDirector or the destructor releases it.
    ZT_SAFE_RETAIN(m_pFPSLabel);
}

// GL set-up

void ZTDirector::setOpenGLView(ZTEGLView* pobOpenGLView)
{
    ZTAssert(pobOpenGLView, "pobOpenGLView");
    // Setting the same view again only recreates the GL stack; a different view deletes the
    // previous one first.
    if (m_pobOpenGLView != pobOpenGLView) {
        delete m_pobOpenGLView;
        m_pobOpenGLView = pobOpenGLView;

        m_obWinSizeInPoints = m_pobOpenGLView->getSize();
        // Example: 480x320 points at scale 2 give 960x640 pixels, the size every projection uses.
        m_obWinSizeInPixels = ZTSize(m_obWinSizeInPoints.width * m_fContentScaleFactor,
                                     m_obWinSizeInPoints.height * m_fContentScaleFactor);
        // GL defaults and the projection need the new size, so they come after it.
        setGLDefaultValues();
        if (m_fContentScaleFactor != 1.0f) {
            // A factor set before this view existed is passed on to it here.
            updateContentScaleFactor();
        }

        ZTTouchDispatcher* touchDispatcher = ZTTouchDispatcher::sharedDispatcher();
        m_pobOpenGLView->setTouchDelegate(touchDispatcher);
        touchDispatcher->setDispatchEvents(true);
    }
    ZTGLStack::createStack();
}

void ZTDirector::setGLDefaultValues()
{
    ZTAssert(m_pobOpenGLView, "m_pobOpenGLView");
    // Source factor one: colours are blended as if alpha were already multiplied in.
    setAlphaBlending(true);
    setDepthTest(true);
    setProjection(m_eProjection);
    glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
}

void ZTDirector::setAlphaBlending(bool bOn)
{
    if (bOn) {
        glEnable(GL_BLEND);
        glBlendFunc(GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    } else {
        glDisable(GL_BLEND);
    }
}

void ZTDirector::setDepthTest(bool bOn)
{
    if (bOn) {
        glClearDepth(1.0f);
        glEnable(GL_DEPTH_TEST);
        // LEQUAL passes a fragment at equal depth, so later draws at the same z still show.
        glDepthFunc(GL_LEQUAL);
    } else {
        glDisable(GL_DEPTH_TEST);
    }
}

void ZTDirector::setProjection(ztDirectorProjection kProjection)
{
    const ZTSize size = m_obWinSizeInPixels;
    switch (kProjection) {
    case kZTDirectorProjection2D: {
        if (m_pobOpenGLView) {
            m_pobOpenGLView->setViewPortInPoints(0, 0, size.width, size.height);
        }
        // The depth range grows with the scale: at factor 2 near and far are -2048 and 2048.
        const double depth = 1024.0 * sharedDirector()->getContentScaleFactor();
        glMatrixMode(GL_PROJECTION);
        glLoadIdentity();
        glOrtho(0, size.width, 0, size.height, -depth, depth);
        glMatrixMode(GL_MODELVIEW);
        glLoadIdentity();
        break;
    }
    case kZTDirectorProjection3D:
        if (m_pobOpenGLView) {
            m_pobOpenGLView->setViewPortInPoints(0, 0, size.width, size.height);
        }
        glMatrixMode(GL_PROJECTION);
        glLoadIdentity();
        // 60-degree field of view, aspect from pixel size: 960x640 gives 1.5.
        gluPerspective(60, size.width / size.height, 0.5f, 1500.0f);
        glMatrixMode(GL_MODELVIEW);
        glLoadIdentity();
        // The eye sits over the window centre at getZEye and looks down the z axis, y up.
        gluLookAt(size.width / 2, size.height / 2, getZEye(), size.width / 2, size.height / 2, 0, 0.0f, 1.0f,
                  0.0f);
        break;
    case kZTDirectorProjectionCustom:
        // Custom changes no GL state itself; a set delegate builds the projection instead.
        if (m_pProjectionDelegate) {
            m_pProjectionDelegate->updateProjection();
        }
        break;
    default:
        break;
    }
    // Stored for every kind, so reshapeProjection and setContentScaleFactor reapply the same one.
    m_eProjection = kProjection;
}

void ZTDirector::setProjectionDelegate(ZTProjectionProtocol* pProjectionDelegate)
{
    // Retain before release: passing the current delegate again must not free it.
    ZT_SAFE_RETAIN(pProjectionDelegate);
    ZT_SAFE_RELEASE(m_pProjectionDelegate);
    m_pProjectionDelegate = pProjectionDelegate;
}

void ZTDirector::reshapeProjection(const ZTSize&)
{
    if (m_pobOpenGLView) {
        // The argument is unused; the size comes from the view, or stays as it was without one.
        m_obWinSizeInPoints = m_pobOpenGLView->getSize();
    }
    m_obWinSizeInPixels = ZTSize(m_obWinSizeInPoints.width * m_fContentScaleFactor,
                                 m_obWinSizeInPoints.height * m_fContentScaleFactor);
    setProjection(m_eProjection);
}

// Frame

void ZTDirector::calculateDeltaTime()
{
    zt_timeval now;
    ZTTime::gettimeofdayZanth2d(&now, nullptr);
    // Consumed once: the next frame gets a zero step, then timing resumes.
    if (m_bNextDeltaTimeZero) {
        m_fDeltaTime = 0.0f;
        m_bNextDeltaTimeZero = false;
    } else {
        // Seconds and microseconds subtract apart: from {2, 100000} to {3, 50000} gives 1 +
        // (-0.05) = 0.95 s.
        m_fDeltaTime = static_cast<float>(now.tv_sec - m_pLastUpdate->tv_sec) +
                       static_cast<float>(now.tv_usec - m_pLastUpdate->tv_usec) / 1000000.0f;
        // A clock that went backwards must not run time backwards.
        m_fDeltaTime = std::max(0.0f, m_fDeltaTime);
    }
    *m_pLastUpdate = now;
}

void ZTDirector::drawScene()
{
    if (!m_pobOpenGLView) {
        return;
    }
    calculateDeltaTime();
    // Paused, time is still measured and the scene still draws; only the scheduler does not tick.
    if (!m_bPaused) {
        ZTScheduler::sharedScheduler()->tick(m_fDeltaTime);
    }

    beginFrame();

    ++m_uFrames;
    m_fAccumDt += m_fDeltaTime;
    // The rate averages over more than half a second: 31 frames in 0.51 s give about 60.8.
    if (m_fAccumDt > 0.5f) {
        m_fFrameRate = static_cast<float>(m_uFrames) / m_fAccumDt;
        m_uFrames = 0;
        m_fAccumDt = 0.0f;
    }

    endFrame();

    ++m_uTotalFrames;
    if (m_pobOpenGLView) {
        m_pobOpenGLView->swapBuffers();
    }
}

void ZTDirector::reshape()
{
    if (!m_pobOpenGLView) {
        return;
    }
    // Redraws the current state without measuring time or ticking the scheduler.
    beginFrame();
    endFrame();
    if (m_pobOpenGLView) {
        m_pobOpenGLView->swapBuffers();
    }
}

void ZTDirector::beginFrame()
{
    // The stencil too: clipping nodes must not find the bits of the previous frame.
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
    // A scene chosen by push, replace or pop takes over here, at a frame's start, not when it was
    // chosen.
    if (m_pNextScene) {
        setNextScene();
    }
    // Balanced by popMatrix in endFrame, so the orientation transform never builds up across
    // frames.
    ZTGLStack::pushMatrix();
    applyOrientation();
    drawSceneContents();
}

void ZTDirector::endFrame()
{
    if (m_bDisplayFPS) {
        // Drawn after the scene, so it lies on top, and inside the frame's matrix, so it turns
        // with the orientation.
        showFPS();
    }
    // Closes the renderer frame that drawSceneContents opened.
    ZTRenderer::sharedRenderer()->endFrame();
    ZTGLStateCache::setTexturing(false);
    glDisableClientState(GL_COLOR_ARRAY);
    glDisableClientState(GL_VERTEX_ARRAY);
    ZTGLStack::popMatrix();
}

void ZTDirector::drawSceneContents()
{
    glEnableClientState(GL_VERTEX_ARRAY);
    glEnableClientState(GL_COLOR_ARRAY);
    glEnableClientState(GL_TEXTURE_COORD_ARRAY);
    glEnable(GL_TEXTURE_2D);
    ZTRenderer::sharedRenderer()->beginFrame();
    if (m_pRunningScene) {
        m_pRunningScene->visit();
    }
    if (m_pNotificationNode) {
        // The notification node is drawn over whichever scene runs.
        m_pNotificationNode->visit();
    }
}

void ZTDirector::showFPS()
{
    // Made on the first frame that shows it: the label's font, glyphs and texture are not needed before.
    createFPSLabel();
    if (!m_pFPSLabel) {
        return;
    }
    // At most 9 characters fit: 59.94 prints as "59.9".
    std::snprintf(m_pszFPS, kFPSTextSize, "%.1f", m_fFrameRate);
    s_fpsLabelHooks.setString(m_pFPSLabel, m_pszFPS);
    ZTGLStack::pushMatrix();
    glTranslatef(10.0f, 5.0f, 10.0f);
    m_pFPSLabel->draw();
    ZTGLStack::popMatrix();
}

void ZTDirector::applyOrientation()
{
    // Half the pixel size: every rotation below is about the window centre.
    const float w = m_obWinSizeInPixels.width / 2;
    const float h = m_obWinSizeInPixels.height / 2;
    switch (m_eDeviceOrientation) {
    case kZTDeviceOrientationPortraitUpsideDown:
        glTranslatef(w, h, 0);
        glRotatef(180, 0, 0, 1);
        glTranslatef(-w, -h, 0);
        break;
    case kZTDeviceOrientationLandscapeLeft:
        glTranslatef(w, h, 0);
        glRotatef(-90, 0, 0, 1);
        // After a quarter turn, width and height swap, so the way back is (-h, -w): at 960x640,
        // translate (480,320), rotate, translate (-320,-480).
        glTranslatef(-h, -w, 0);
        break;
    case kZTDeviceOrientationLandscapeRight:
        glTranslatef(w, h, 0);
        glRotatef(90, 0, 0, 1);
        glTranslatef(-h, -w, 0);
        break;
    default:
        break;
    }
}

// Scenes

void ZTDirector::setNextScene()
{
    // Both are read before the swap: the outgoing scene decides whether the new one gets enter
    // here.
    const bool runningIsTransition = dynamic_cast<ZTTransitionScene*>(m_pRunningScene) != nullptr;
    const bool newIsTransition = dynamic_cast<ZTTransitionScene*>(m_pNextScene) != nullptr;

    // A transition sends the outgoing scene's exit and the incoming scene's enter itself.
    if (!newIsTransition && m_pRunningScene) {
        m_pRunningScene->onExit();
        // Set by replaceScene and popScene; pushScene clears it, so a scene pushed over keeps its
        // state for its return.
        if (m_bSendCleanupToScene) {
            m_pRunningScene->cleanup();
        }
    }
    // Retain before release: the new and the running scene may be the same.
    ZT_SAFE_RETAIN(m_pNextScene);
    ZT_SAFE_RELEASE(m_pRunningScene);
    m_pRunningScene = m_pNextScene;
    m_pNextScene = nullptr;

    if (!runningIsTransition && m_pRunningScene) {
        m_pRunningScene->onEnter();
        m_pRunningScene->onEnterTransitionDidFinish();
    }
}

void ZTDirector::runWithScene(ZTScene* pScene)
{
    ZTAssert(pScene != nullptr, "pScene != __null");
    // Only for the first scene; later changes go through pushScene or replaceScene.
    ZTAssert(m_pRunningScene == nullptr, "m_pRunningScene == __null");
    pushScene(pScene);
    // The scene takes over at the first frame's beginFrame.
    startAnimation();
}

void ZTDirector::pushScene(ZTScene* pScene)
{
    ZTAssert(pScene, "pScene");
    m_bSendCleanupToScene = false;
    m_pobScenesStack->addObject(pScene);
    m_pNextScene = pScene;
}

void ZTDirector::replaceScene(ZTScene* pScene)
{
    ZTAssert(pScene != nullptr, "pScene != __null");
    // Example: stack [A, B], count 2: inserting C at 1 gives [A, C, B], and removing index 2
    // leaves [A, C].
    const unsigned int count = m_pobScenesStack->count();
    ZTAssert(count > 0, "m_pobScenesStack->count() > 0");
    m_bSendCleanupToScene = true;
    // The new scene goes in before the old one is let go: they may be the same scene.
    m_pobScenesStack->insertObjectAtIndex(pScene, count - 1);
    m_pobScenesStack->removeObjectAtIndex(count);
    m_pNextScene = pScene;
}

void ZTDirector::popScene()
{
    ZTAssert(m_pRunningScene != nullptr, "m_pRunningScene != __null");
    // Drops the top scene; the one below, if any, becomes the next to run.
    if (m_pobScenesStack->count() > 0) {
        m_pobScenesStack->removeObjectAtIndex(m_pobScenesStack->count() - 1);
    }
    const unsigned int count = m_pobScenesStack->count();
    if (count == 0) {
        // The popped scene may have been the one waiting: a redraw before the purge must not switch to it.
        m_pNextScene = nullptr;
        end();
    } else {
        m_bSendCleanupToScene = true;
        m_pNextScene = m_pobScenesStack->getObjectAtIndex(count - 1);
    }
}

// End, purge, pause

void ZTDirector::end()
{
    // Only a flag: the teardown runs at the start of the next mainLoop.
    m_bPurgeDirectorInNextLoop = true;
}

void ZTDirector::releaseScenes()
{
    ZTTouchDispatcher::sharedDispatcher()->removeAllDelegates();
    if (m_pRunningScene) {
        // Here the running scene always gets exit and cleanup, whatever m_bSendCleanupToScene
        // says.
        m_pRunningScene->onExit();
        m_pRunningScene->cleanup();
        m_pRunningScene->release();
    }
    m_pRunningScene = nullptr;
    m_pNextScene = nullptr;
    m_pobScenesStack->removeAllObjects();
    // mainLoop draws no frames from here until startAnimation.
    stopAnimation();
}

void ZTDirector::purgeDirector()
{
    // Scenes, caches and pools delete GL objects as they go: their context must be current, and the view,
    // which ends the context, goes last.
    if (m_pobOpenGLView) {
        m_pobOpenGLView->makeContextCurrent();
    }
    ZT_SAFE_RELEASE_NULL(m_pFPSLabel);
    resetDirector();
    ZTUserDefault::purgeSharedUserDefault();
    ZTNotificationCenter::purgeNotifCenter();

    // The rest of the runtime's singletons, the autorelease pools after them: releasing what the pools
    // hold may still reach the others.
    ZTTouchDispatcher::purgeSharedDispatcher();
    ZTKeypadDispatcher::purgeSharedDispatcher();
    ZTIMEDispatcher::purgeSharedDispatcher();
    ZTScriptEngineManager::purgeSharedManager();
    // The pool pushed in init goes with the pool manager, so the destructor must not pop it.
    ZTPoolManager::purgePoolManager();
    m_bOwnsPool = false;
    ZTRenderer::sharedRenderer()->releaseBuffers();

    if (m_pobOpenGLView) {
        m_pobOpenGLView->release();
        m_pobOpenGLView = nullptr;
    }
}

void ZTDirector::resetDirector()
{
    releaseScenes();
    ZT_SAFE_RELEASE_NULL(m_pProjectionDelegate);

    // Caches first, then actions and scheduler; the texture cache is purged last.
    runPurgeHook(kZTPurgeBMFontCachedData);
    runPurgeHook(kZTPurgeAnimationCache);
    runPurgeHook(kZTPurgeSpriteFrameCache);
    ZTActionManager::purgeSharedManager();
    ZTScheduler::purgeSharedScheduler();
    runPurgeHook(kZTPurgeTextureCache);
}

void ZTDirector::purgeCachedData()
{
    // Lighter than resetDirector: scenes, actions and most caches stay; only font data and unused
    // textures go.
    runPurgeHook(kZTPurgeBMFontCachedData);
    runPurgeHook(kZTRemoveUnusedTextures);
}

void ZTDirector::pause()
{
    if (m_bPaused) {
        return;
    }
    // The early return above keeps a second pause from saving the paused interval over this.
    m_dOldAnimationInterval = m_dAnimationInterval;
    // Drawing slows down while paused; only the scheduler stops.
    setAnimationInterval(1 / 4.0);
    m_bPaused = true;
}

void ZTDirector::resume()
{
    if (!m_bPaused) {
        return;
    }
    setAnimationInterval(m_dOldAnimationInterval);
    // Resetting the last update to now keeps the paused time out of the next step.
    ZTTime::gettimeofdayZanth2d(m_pLastUpdate, nullptr);
    m_bPaused = false;
    m_fDeltaTime = 0.0f;
}

// Sizes, coordinates, scale

ZTSize ZTDirector::getWinSize() const
{
    // In points; landscape swaps the sides: a 320x480 view reports 480x320.
    ZTSize size = m_obWinSizeInPoints;
    if (m_eDeviceOrientation == kZTDeviceOrientationLandscapeLeft ||
        m_eDeviceOrientation == kZTDeviceOrientationLandscapeRight) {
        size = ZTSize(size.height, size.width);
    }
    return size;
}

ZTSize ZTDirector::getWinSizeInPixels() const
{
    const ZTSize size = getWinSize();
    const float factor = sharedDirector()->getContentScaleFactor();
    return ZTSize(size.width * factor, size.height * factor);
}

ZTSize ZTDirector::getDisplaySizeInPixels() const
{
    // The view's own pixel size, not swapped for orientation, unlike getWinSizeInPixels.
    return m_obWinSizeInPixels;
}

float ZTDirector::getZEye() const
{
    return m_obWinSizeInPixels.height / 1.1566f;
}

ZTPoint ZTDirector::convertToGL(const ZTPoint& obPoint) const
{
    const ZTSize& size = m_obWinSizeInPoints;
    return convertForOrientation(obPoint, m_eDeviceOrientation, size, ZTPoint(size.height, size.width));
}

ZTPoint ZTDirector::convertToUI(const ZTPoint& obPoint) const
{
    const ZTSize& size = m_obWinSizeInPoints;
    // Landscape right round trip, 320x480 view: (10,20) to GL gives (460,310), and back to UI
    // gives (320-310, 480-460) = (10,20).
    return convertForOrientation(obPoint, m_eDeviceOrientation, size, ZTPoint(size.width, size.height));
}

void ZTDirector::setContentScaleFactor(float scaleFactor)
{
    // An equal factor returns early, so the projection is not rebuilt.
    if (scaleFactor == m_fContentScaleFactor) {
        return;
    }
    m_fContentScaleFactor = scaleFactor;
    m_obWinSizeInPixels =
        ZTSize(m_obWinSizeInPoints.width * scaleFactor, m_obWinSizeInPoints.height * scaleFactor);
    updateContentScaleFactor();
    setProjection(m_eProjection);
}

bool ZTDirector::enableRetinaDisplay(bool bEnabled)
{
    // Only reports: true when asked to enable and the factor already is 2; nothing changes.
    return bEnabled && m_fContentScaleFactor == 2.0f;
}

void ZTDirector::updateContentScaleFactor()
{
    if (m_pobOpenGLView && m_pobOpenGLView->canSetContentScaleFactor()) {
        m_pobOpenGLView->setContentScaleFactor(m_fContentScaleFactor);
        // Set only when the view takes the factor; otherwise the flag keeps its value.
        m_bIsContentScaleSupported = true;
    }
}

void ZTDirector::setNotificationNode(ZTNode* node)
{
    ZT_SAFE_RETAIN(node);
    ZT_SAFE_RELEASE(m_pNotificationNode);
    m_pNotificationNode = node;
}

void ZTDirector::setDeviceOrientation(ztDeviceOrientation kDeviceOrientation)
{
    // The director keeps the orientation the application returns, which may differ from the one
    // asked for.
    const auto orientation = static_cast<ztDeviceOrientation>(
        ZTApplication::sharedApplication().setOrientation(kDeviceOrientation));
    // A new orientation is only stored; the same one rebuilds the projection from the current
    // size.
    if (orientation != m_eDeviceOrientation) {
        m_eDeviceOrientation = orientation;
        return;
    }
    reshapeProjection(m_obWinSizeInPoints);
}

// The display-link director

void ZTDisplayLinkDirector::mainLoop()
{
    // The purge takes a frame's place; clearing the flag after lets a later end() purge again.
    if (m_bPurgeDirectorInNextLoop) {
        purgeDirector();
        m_bPurgeDirectorInNextLoop = false;
    } else if (!m_bInvalid) {
        drawScene();
        // Everything autoreleased during the frame goes now.
        ZTPoolManager::getInstance()->pop();
    }
}

void ZTDisplayLinkDirector::setAnimationInterval(double dValue)
{
    m_dAnimationInterval = dValue;
    // A stopped animation stays stopped; the new interval applies at its next startAnimation.
    if (!m_bInvalid) {
        stopAnimation();
        startAnimation();
    }
}

void ZTDisplayLinkDirector::stopAnimation()
{
    m_bInvalid = true;
}

void ZTDisplayLinkDirector::startAnimation()
{
    // The first frame after a stop does not count the stopped time.
    ZTTime::gettimeofdayZanth2d(m_pLastUpdate, nullptr);
    m_bInvalid = false;
    // The application drives mainLoop at this interval.
    ZTApplication::sharedApplication().setAnimationInterval(m_dAnimationInterval);
}

} // namespace zanth2d
