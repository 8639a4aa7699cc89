/*
 * Connects the game's QML side to the application's life cycle. Launch, foreground and background
 * events are passed on as signals, and the system object's gamePaused flag is read. Resizes and
 * close requests go to the QML game window, and the director's frame rate plus the window's flags
 * and fullscreen setting go to the GL view. The system object and the game window are context
 * properties of the given context. Property lookups are cached per meta-object and done again when
 * the object's class changes; undeclared names fall back to dynamic properties.
 */
#include "applicationlifecycle.h"

#include "ZTDirector.h"
#include "cocoa/ZTGeometry.h"
#include "platform/linux/ZTEGLView.h"
#include "windowcloseevent.h"

#include <QQmlContext>
#include <QQmlEngine>
#include <QVariant>

using namespace zanth2d;

namespace {

// Returns an invalid QMetaProperty for a name the class does not declare; readProperty then reads
// the name as a dynamic property.
QMetaProperty declaredProperty(const QMetaObject* metaObject, const char* name)
{
    const int index = metaObject->indexOfProperty(name);
    return index >= 0 ? metaObject->property(index) : QMetaProperty();
}

// Reads through the cached meta-property when it is valid, otherwise by name, so a property set
// with setProperty still counts. A missing one gives an invalid QVariant, which converts to false.
QVariant readProperty(const QObject& object, const QMetaProperty& property, const char* name)
{
    return property.isValid() ? property.read(&object) : object.property(name);
}

} // namespace

ApplicationLifeCycle::ApplicationLifeCycle(QQmlContext& context, QObject* parent)
    : QObject(parent), m_context(context)
{
    m_system = context.contextProperty(QStringLiteral("system")).value<QObject*>();
    if (!m_system)
        qWarning("SceneGraphWrapper: WARNING: System Context Property was not found!");
}

void ApplicationLifeCycle::applicationDidFinishLaunching()
{
    emit applicationDidFinishLaunchingSignal();
}

void ApplicationLifeCycle::applicationWillEnterForeground()
{
    emit applicationResumed();
}

void ApplicationLifeCycle::applicationDidEnterBackground()
{
    emit applicationPaused();
}

bool ApplicationLifeCycle::gamePaused() const
{
    if (!m_system)
        return false;
    // Resolved only when the object's class differs from the cached one: on the first call the
    // cached meta-object is null, so the lookup runs once and is reused afterwards.
    if (m_systemProperties.metaObject != m_system->metaObject()) {
        m_systemProperties.metaObject = m_system->metaObject();
        m_systemProperties.gamePaused = declaredProperty(m_systemProperties.metaObject, "gamePaused");
    }
    return readProperty(*m_system, m_systemProperties.gamePaused, "gamePaused").toBool();
}

QObject* ApplicationLifeCycle::gameWindowItem()
{
    if (!m_gameWindowItem) {
        m_gameWindowItem = m_context.contextProperty(QStringLiteral("rootGameWindow")).value<QObject*>();
        // Another window may lie where a gone one did: its properties are looked up anew.
        m_windowProperties.metaObject = nullptr;
    }
    return m_gameWindowItem;
}

bool ApplicationLifeCycle::reshape(const ZTSize& size)
{
    // False before the start tells the caller that QML did not handle the resize.
    if (!m_appStarted)
        return false;
    QObject* gameWindow = gameWindowItem();
    if (!gameWindow)
        return false;
    QVariant result;
    // If the window has no reshape method, invokeMethod fails and result stays invalid, which
    // converts to false.
    QMetaObject::invokeMethod(gameWindow, "reshape", Q_RETURN_ARG(QVariant, result),
                              Q_ARG(QVariant, QVariant(float(size.width))),
                              Q_ARG(QVariant, QVariant(float(size.height))));
    return result.toBool();
}

bool ApplicationLifeCycle::windowCloseRequested()
{
    QObject* gameWindow = gameWindowItem();
    // Without a window or a closing(QVariant) signal nothing can refuse, so the close goes ahead.
    if (!gameWindow || gameWindow->metaObject()->indexOfSignal("closing(QVariant)") < 0)
        return true;
    WindowCloseEvent close;
    // QML must not take the event over: it lives only for the signal.
    QQmlEngine::setObjectOwnership(&close, QQmlEngine::CppOwnership);
    // Emitted on this thread, so the handlers have run and may have changed the event's accepted
    // flag before it is read.
    QMetaObject::invokeMethod(gameWindow, "closing", Q_ARG(QVariant, QVariant::fromValue<QObject*>(&close)));
    return close.accepted();
}

void ApplicationLifeCycle::applyGameWindowSettings()
{
    // A window found in this branch is first written on the next call, because this call returns
    // either way.
    if (!m_gameWindowItem) {
        // Once, not every frame: a game without one would fill the log.
        if (!gameWindowItem() && !m_missingWindowReported) {
            m_missingWindowReported = true;
            qWarning("SceneGraphWrapper: WARNING: GameWindowItem Context Property was not found!");
        }
        return;
    }
    QObject& window = *m_gameWindowItem;
    FrameProperties& properties = m_windowProperties;
    if (properties.metaObject != window.metaObject()) {
        properties.metaObject = window.metaObject();
        properties.framesPerSecond = declaredProperty(properties.metaObject, "framesPerSecond");
        properties.minimizeable = declaredProperty(properties.metaObject, "minimizeable");
        properties.maximizeable = declaredProperty(properties.metaObject, "maximizeable");
        properties.resizeable = declaredProperty(properties.metaObject, "resizeable");
        properties.fullscreen = declaredProperty(properties.metaObject, "fullscreen");
    }
    const double frameRate = double(ZTDirector::sharedDirector()->getFrameRate());
    if (properties.framesPerSecond.isValid())
        properties.framesPerSecond.write(&window, frameRate);
    else
        window.setProperty("framesPerSecond", frameRate);
    // Window flags and fullscreen need the shared GL view; without it, only the frame rate is
    // written.
    if (!ZTEGLView::hasSharedOpenGLView())
        return;
    ZTEGLView* view = ZTEGLView::sharedOpenGLView();
    view->setWindowFlags(readProperty(window, properties.minimizeable, "minimizeable").toBool(),
                         readProperty(window, properties.maximizeable, "maximizeable").toBool(),
                         readProperty(window, properties.resizeable, "resizeable").toBool());
    view->setFullScreen(readProperty(window, properties.fullscreen, "fullscreen").toBool());
}
