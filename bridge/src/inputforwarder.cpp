#include "inputforwarder.h"

#include "hiddenpointerhandlers.h"

#include "cocoa/ZTSet.h"
#include "touch_dispatcher/ZTTouch.h"

#include <QCoreApplication>

#include <QDateTime>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QQuickWindow>
#include <QStyleHints>
#include <QtGui/qtestsupport_gui.h>
#include <cmath>

#include <private/qpointingdevice_p.h>

using namespace zanth2d;

namespace {

// Touch events go through Qt's own touch handling, which keeps track of the points that are down.
class TouchSequence : public QTest::QTouchEventSequence
{
public:
    TouchSequence(QWindow* window, QPointingDevice* device) : QTouchEventSequence(window, device, false) {}
};

QPointingDevice* touchScreen()
{
    static QPointingDevice* device = QTest::createTouchDevice();
    return device;
}

int touchId(const ZTTouch* touch)
{
    return int(touch->m_uID);
}

QPoint roundedPoint(const ZTPoint& location)
{
    return QPoint(qRound(location.x), qRound(location.y));
}

} // namespace

InputForwarder::InputForwarder(QQuickWindow& window) : m_window(window)
{
    // The forwarder sends its own mouse events for the primary touch: Qt must not make a second set.
    QCoreApplication::setAttribute(Qt::AA_SynthesizeMouseForUnhandledTouchEvents, false);
    m_eventClock.start();
}

InputForwarder::~InputForwarder() = default;

QTest::QTouchEventSequence& InputForwarder::touchSequence()
{
    if (!m_touchSequence)
        m_touchSequence = std::make_unique<TouchSequence>(&m_window, touchScreen());
    return *m_touchSequence;
}

void InputForwarder::sendMouse(int type, const ZTPoint& location, int button, int buttons)
{
    const QPointF local = roundedPoint(location);
    const QPointF global = local + QPointF(m_window.position());
    const Qt::MouseEventSource source =
        m_heldByTouchAndMouseItem ? Qt::MouseEventSynthesizedBySystem : Qt::MouseEventNotSynthesized;
    QMouseEvent event(QEvent::Type(type), local, local, global, Qt::MouseButton(button),
                      Qt::MouseButtons(buttons), Qt::NoModifier, source);
    event.setTimestamp(quint64(m_eventClock.elapsed()));
    if (m_heldByTouchAndMouseItem) {
        // Qt Quick passes by what the system made of a touch, as with a touch screen's own mouse events.
        QCoreApplication::sendEvent(&m_window, &event);
        return;
    }
    // The pointer handlers have had this finger as a touch already.
    const HiddenPointerHandlers handlersHadTheTouch(m_window);
    QCoreApplication::sendEvent(&m_window, &event);
}

// Whether the touch is held after its press by an item that takes touches and the mouse alike: a Qt Quick
// control, or a MultiPointTouchArea that takes the mouse as one more point. It would hear the finger twice
// (a button in a Flickable is canceled after its click, the area counts two points), and on a touch screen
// Qt Quick makes no mouse events of a touch an item took. Other items that hold a touch (a Flickable over
// mouse areas, the engine's MultiTouchArea) leave the mouse to the items that want it.
bool InputForwarder::touchHeldByTouchAndMouseItem(int id) const
{
    const QPointingDevicePrivate::EventPointData* point =
        QPointingDevicePrivate::get(touchScreen())->queryPointById(id);
    const QObject* holder = point ? point->exclusiveGrabber.data() : nullptr;
    return holder && (holder->inherits("QQuickControl") || (holder->inherits("QQuickMultiPointTouchArea") &&
                                                            holder->property("mouseEnabled").toBool()));
}

void InputForwarder::touchesBegan(ZTSet* touches)
{
    QTest::QTouchEventSequence& sequence = touchSequence();
    for (ZTTouch* active : std::as_const(m_activeTouches))
        sequence.stationary(touchId(active));
    ZTTouch* primary = nullptr;
    for (ZTObject* object : *touches) {
        auto* touch = dynamic_cast<ZTTouch*>(object);
        if (!touch || m_activeTouches.contains(touch))
            continue;
        if (m_activeTouches.isEmpty()) {
            primary = touch;
            m_primaryTouchId = touchId(touch);
        }
        sequence.press(touchId(touch), roundedPoint(touch->locationInView()), &m_window);
        m_activeTouches.append(touch);
    }
    sequence.commit(false);
    if (!primary)
        return;
    m_heldByTouchAndMouseItem = touchHeldByTouchAndMouseItem(m_primaryTouchId);

    const qint64 now = QDateTime::currentMSecsSinceEpoch();
    const ZTPoint at = primary->locationInView();
    // A quick press somewhere else is a new click, not the second half of a double click (as Qt's own
    // windows decide): otherwise pressing one widget right after another double-clicks the second.
    const QStyleHints* hints = QGuiApplication::styleHints();
    const bool doubleClick = now - m_lastReleaseTime < hints->mouseDoubleClickInterval() &&
                             m_lastPressType != QEvent::MouseButtonDblClick &&
                             (std::abs(at.x - m_lastPressPosition.x) +
                              std::abs(at.y - m_lastPressPosition.y)) <= hints->mouseDoubleClickDistance();
    m_lastPressPosition = at;
    // Qt Quick takes a double click as a press followed by the double-click event.
    sendMouse(QEvent::MouseButtonPress, at, Qt::LeftButton, Qt::LeftButton);
    if (doubleClick)
        sendMouse(QEvent::MouseButtonDblClick, at, Qt::LeftButton, Qt::LeftButton);
    m_lastPressType = doubleClick ? QEvent::MouseButtonDblClick : QEvent::MouseButtonPress;
}

void InputForwarder::touchesMoved(ZTSet* touches)
{
    QTest::QTouchEventSequence& sequence = touchSequence();
    ZTTouch* primary = nullptr;
    for (ZTTouch* active : std::as_const(m_activeTouches)) {
        if (touches->containsObject(active)) {
            sequence.move(touchId(active), roundedPoint(active->locationInView()), &m_window);
            if (touchId(active) == m_primaryTouchId)
                primary = active;
        } else {
            sequence.stationary(touchId(active));
        }
    }
    sequence.commit(false);
    if (primary)
        sendMouse(QEvent::MouseMove, primary->locationInView(), Qt::NoButton, Qt::LeftButton);
}

void InputForwarder::touchesEnded(ZTSet* touches)
{
    QTest::QTouchEventSequence& sequence = touchSequence();
    ZTTouch* primary = nullptr;
    for (ZTTouch* active : std::as_const(m_activeTouches)) {
        if (touches->containsObject(active)) {
            sequence.release(touchId(active), roundedPoint(active->locationInView()), &m_window);
            if (touchId(active) == m_primaryTouchId)
                primary = active;
        } else {
            sequence.stationary(touchId(active));
        }
    }
    for (ZTObject* object : *touches)
        m_activeTouches.removeOne(dynamic_cast<ZTTouch*>(object));
    if (m_activeTouches.isEmpty())
        m_primaryTouchId = 0;
    sequence.commit(false);
    if (!primary)
        return;
    sendMouse(QEvent::MouseButtonRelease, primary->locationInView(), Qt::LeftButton, Qt::NoButton);
    m_heldByTouchAndMouseItem = false;
    m_lastReleaseTime = QDateTime::currentMSecsSinceEpoch();
}

void InputForwarder::sendKey(int type, int key, int modifiers)
{
    QKeyEvent event(QEvent::Type(type), key, Qt::KeyboardModifiers(modifiers), QString(), false, 1);
    QCoreApplication::sendEvent(&m_window, &event);
}

void InputForwarder::keyPressed(int key, int modifiers)
{
    sendKey(QEvent::KeyPress, key, modifiers);
}

void InputForwarder::keyReleased(int key, int modifiers)
{
    sendKey(QEvent::KeyRelease, key, modifiers);
}

void InputForwarder::keyBackClicked()
{
    sendKey(QEvent::KeyPress, Qt::Key_Back, Qt::NoModifier);
}

void InputForwarder::keyMenuClicked()
{
    sendKey(QEvent::KeyPress, Qt::Key_Menu, Qt::NoModifier);
}
