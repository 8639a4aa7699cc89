/*
 * Turns touch points, or a left mouse press standing in for one finger, into press, pinch, drag,
 * rotation and swipe signals, and moves the target of its MultiTouch settings to follow. The event
 * and mouse handlers fill m_touchPoints with the points still down and call updatePinch. That
 * picks startGesture on a new press, moveGesture while a gesture runs and finishGesture once no
 * point is left. moveGesture waits until a point leaves the drag threshold, starts the pinch, and
 * on later moves emits pinchUpdated and hands the numbers to applyToTarget, which clamps scale,
 * position and rotation to the settings. A handler may hide or disable the area mid-signal;
 * abandonGesture then clears m_pinchActivated, which the gesture steps check after each emit
 * before going on.
 */
#include "multitoucharea.h"

#include "multitouch.h"
#include "multitouchevent.h"
#include "qmltyperegistry.h"

#include <QGuiApplication>
#include <QLineF>
#include <QMouseEvent>
#include <QQuickWindow>
#include <QStyleHints>
#include <QTouchEvent>
#include <QtQml>

#include <algorithm>
#include <cmath>

namespace {
// Registers MultiTouchArea as a creatable QML type in module Zanth 1.0.
const QmlTypeRegistrar multiTouchAreaRow(14, [] {
    qmlRegisterType<MultiTouchArea>("Zanth", 1, 0, "MultiTouchArea");
});

bool isPressed(QEventPoint::State state)
{
    // A flag test, true for a point that went down in this event.
    return state & QEventPoint::State::Pressed;
}
} // namespace

MultiTouchArea::MultiTouchArea(QQuickItem* parent) : QQuickItem(parent)
{
    // Only the left button reaches the mouse handlers; accepting touch lets event() see the touch
    // sequence.
    setAcceptedMouseButtons(Qt::LeftButton);
    setAcceptTouchEvents(true);
}

void MultiTouchArea::setAreaEnabled(bool enabled)
{
    if (m_enabled == enabled)
        return;
    m_enabled = enabled;
    if (!enabled)
        abandonGesture();
    emit enabledChanged();
}

void MultiTouchArea::itemChange(ItemChange change, const ItemChangeData& value)
{
    // Taken out of the window (its parent set to null) it still reads visible, and Qt goes on
    // delivering the touch to it: that ends its gesture too, as does a hidden or disabled ancestor, after
    // which Qt delivers it nothing more of this touch.
    if (((change == ItemVisibleHasChanged || change == ItemEnabledHasChanged) && !value.boolValue) ||
        (change == ItemSceneChange && !value.window))
        abandonGesture();
    QQuickItem::itemChange(change, value);
}

void MultiTouchArea::abandonGesture()
{
    // With nothing in progress this returns early, so repeated hide or disable changes do not
    // ungrab the mouse or touch the settings.
    if (!m_inTouch && !m_pinchActivated && m_touchPoints.isEmpty())
        return;
    m_inTouch = false;
    m_touchPoints.clear();
    m_pinchActivated = false;
    m_inPinch = false;
    m_pinchRejected = false;
    m_pinchStartDist = 0;
    m_stealMouse = false;
    m_swipeStart = QPointF();
    setKeepMouseGrab(false);
    if (window() && window()->mouseGrabberItem() == this)
        ungrabMouse();
    if (m_multiTouch && m_multiTouch->active())
        m_multiTouch->setActive(false);
}

void MultiTouchArea::setGrabsTouches(bool grabs)
{
    if (m_grabsTouches == grabs)
        return;
    m_grabsTouches = grabs;
    emit grabsTouchesChanged();
}

MultiTouch* MultiTouchArea::multiTouch()
{
    // Created on first use and parented to the area, so it is deleted with the area; every later
    // call returns the same object.
    if (!m_multiTouch)
        m_multiTouch = new MultiTouch(this);
    return m_multiTouch;
}

qreal MultiTouchArea::centerX() const
{
    // The centre is kept in scene coordinates and mapped on each read, so it stays right after the
    // area itself moves.
    return mapFromScene(m_sceneLastCenter).x();
}

qreal MultiTouchArea::centerY() const
{
    return mapFromScene(m_sceneLastCenter).y();
}

bool MultiTouchArea::event(QEvent* e)
{
    if (!m_enabled || !isVisible())
        return QQuickItem::event(e);
    switch (e->type()) {
    case QEvent::TouchBegin: {
        auto* touch = static_cast<QTouchEvent*>(e);
        m_touchSeen = true;
        m_inTouch = true;
        // A swipe is tracked only from a one-finger begin; otherwise m_swipeStart stays null and
        // detectSwipe does nothing.
        if (touch->pointCount() == 1)
            m_swipeStart = touch->point(0).position();
        [[fallthrough]];
    }
    case QEvent::TouchUpdate:
        // After abandonGesture has cleared m_inTouch, the rest of that touch is passed on
        // untouched until a new TouchBegin.
        if (!m_inTouch)
            return QQuickItem::event(e);
        takeUnreleasedPoints(static_cast<QTouchEvent*>(e));
        // m_handlingTouch marks these calls as the area's own handling: touchUngrabEvent ignores
        // grab losses during them, and moveGesture does not grab the mouse.
        m_handlingTouch = true;
        updatePinch();
        m_handlingTouch = false;
        e->accept();
        return true;
    case QEvent::TouchEnd: {
        m_handlingTouch = true;
        finishTouch();
        m_handlingTouch = false;
        // Swipe detection comes after finishTouch, so released, clicked or pinchFinished are
        // emitted before any swipe signal.
        detectSwipe(static_cast<QTouchEvent*>(e));
        return QQuickItem::event(e);
    }
    case QEvent::TouchCancel:
    case QEvent::WindowDeactivate:
        // Cancel and window deactivation end the gesture like a lift, but never count as a swipe.
        finishTouch();
        m_swipeStart = QPointF();
        return QQuickItem::event(e);
    default:
        return QQuickItem::event(e);
    }
}

void MultiTouchArea::takeUnreleasedPoints(QTouchEvent* e)
{
    // Rebuilt on each event: the first two entries act as fingers 1 and 2, and a point released in
    // this event is dropped. For example, lifting one of two fingers leaves one point.
    m_touchPoints.clear();
    for (const QEventPoint& point : e->points()) {
        if (!(point.state() & QEventPoint::State::Released))
            m_touchPoints.append({point.id(), point.scenePosition(), point.state()});
    }
}

void MultiTouchArea::finishTouch()
{
    m_inTouch = false;
    m_touchPoints.clear();
    updatePinch();
}

void MultiTouchArea::detectSwipe(QTouchEvent* e)
{
    if (m_swipeStart.isNull())
        return;
    if (e->pointCount() > 0)
        m_swipeEnd = e->point(0).position();
    const QLineF line(m_swipeStart, m_swipeEnd);
    m_swipeStart = QPointF();
    // A move of 10 units or less is a tap, not a swipe.
    if (line.length() <= 10.0)
        return;
    const qreal lineAngle = line.angle();
    // QLineF::angle runs counter-clockwise, so 360 minus it gives clockwise screen degrees.
    // Example: (0,0) to (0,50) has angle 270, giving 90, which lies in [45,135) and emits
    // swipeDown.
    const qreal angle = lineAngle == 0 ? 0 : 360 - lineAngle;
    if (angle >= 315 || angle < 45)
        emit swipeRight();
    else if (angle < 135)
        emit swipeDown();
    else if (angle < 225)
        emit swipeLeft();
    else
        emit swipeUp();
    emit swipe(angle);
}

// A lost touch grab that is not part of the area's own handling ends the gesture like a deactivated window.
void MultiTouchArea::touchUngrabEvent()
{
    // Only a loss during a real touch, outside the area's own event handling, counts.
    if (!m_handlingTouch && m_inTouch && m_touchSeen) {
        finishTouch();
        m_swipeStart = QPointF();
    }
}

void MultiTouchArea::mouseUngrabEvent()
{
    setKeepMouseGrab(false);
}

void MultiTouchArea::setSyntheticPoint(const QMouseEvent* e, QEventPoint::State state)
{
    // The mouse becomes finger 0 at its scene position, so the list holds exactly one point.
    m_touchPoints = {TouchPoint{0, e->scenePosition(), state}};
}

void MultiTouchArea::mousePressEvent(QMouseEvent* e)
{
    m_stealMouse = false;
    if (!m_enabled) {
        QQuickItem::mousePressEvent(e);
        return;
    }
    setKeepMouseGrab(false);
    // m_touchSeen is never cleared, so once any touch has reached the area, mouse presses no
    // longer start gestures; a press is also ignored while points are held.
    if (!m_touchSeen && m_touchPoints.isEmpty()) {
        m_inTouch = true;
        setSyntheticPoint(e, QEventPoint::State::Pressed);
        updatePinch();
    }
    // Accepting the press makes the area the mouse grabber, so the move and release events come
    // here.
    e->accept();
}

void MultiTouchArea::mouseMoveEvent(QMouseEvent* e)
{
    if (!m_enabled) {
        QQuickItem::mouseMoveEvent(e);
        return;
    }
    if (m_inTouch && !m_touchSeen) {
        setSyntheticPoint(e, QEventPoint::State::Updated);
        updatePinch();
    }
}

void MultiTouchArea::mouseReleaseEvent(QMouseEvent* e)
{
    m_stealMouse = false;
    if (!m_enabled) {
        QQuickItem::mouseReleaseEvent(e);
        return;
    }
    if (window() && window()->mouseGrabberItem() == this)
        ungrabMouse();
    if (m_inTouch && !m_touchSeen) {
        m_inTouch = false;
        m_touchPoints.clear();
        updatePinch();
    }
    setKeepMouseGrab(false);
}

void MultiTouchArea::emitWith(void (MultiTouchArea::*signal)(MultiTouchEvent*), MultiTouchEvent& e)
{
    // Handlers get the event as a plain object: QML must not take ownership of a stack object.
    QQmlEngine::setObjectOwnership(&e, QQmlEngine::CppOwnership);
    // The event lives on the caller's stack and is valid only while the signal runs.
    emit(this->*signal)(&e);
}

void MultiTouchArea::updatePinch()
{
    if (m_touchPoints.isEmpty()) {
        finishGesture();
        return;
    }
    const TouchPoint& tp1 = m_touchPoints.first();
    // With one point, tp2 is tp1, so the pair has distance 0.
    const TouchPoint& tp2 = m_touchPoints.size() >= 2 ? m_touchPoints.at(1) : tp1;
    // Any new press restarts the gesture, a second finger landing included: the start points are
    // reset and m_inPinch is cleared, so the pinch must pass the threshold again.
    if (isPressed(tp1.state) || isPressed(tp2.state))
        startGesture();
    else if (m_pinchActivated && !m_pinchRejected)
        moveGesture();
}

void MultiTouchArea::finishGesture()
{
    MultiTouchEvent e;
    e.m_center = e.m_previousCenter = mapFromScene(m_sceneLastCenter);
    e.m_startCenter = m_pinchStartCenter;
    e.m_scale = e.m_previousScale = m_pinchLastScale;
    e.m_angle = e.m_previousAngle = m_pinchLastAngle;
    e.m_rotation = m_pinchRotation;
    e.m_point1 = mapFromScene(m_lastPoint1);
    e.m_point2 = mapFromScene(m_lastPoint2);
    e.m_startPoint1 = mapFromScene(m_sceneStartPoint1);
    e.m_startPoint2 = mapFromScene(m_sceneStartPoint2);
    e.m_pointCount = 0;
    // Only an activated gesture reports its end. A pinch that began at a non-zero distance ends
    // with pinchFinished. Otherwise released is emitted, followed by clicked only if no pinch
    // began, so a one-finger drag (start distance 0) ends with released alone.
    if (m_pinchActivated) {
        const bool inPinch = m_inPinch;
        if (inPinch && m_pinchStartDist != 0) {
            emitWith(&MultiTouchArea::pinchFinished, e);
        } else {
            emitWith(&MultiTouchArea::released, e);
            // Not when the handler hid or switched off the area, which ended the gesture.
            if (!inPinch && m_pinchActivated)
                emitWith(&MultiTouchArea::clicked, e);
        }
    }
    m_stealMouse = false;
    setKeepMouseGrab(false);
    m_inPinch = false;
    m_pinchStartDist = 0;
    m_pinchActivated = false;
    // Only moveGesture sets active, and only when a target exists.
    if (m_multiTouch && m_multiTouch->target() && m_multiTouch->active())
        m_multiTouch->setActive(false);
}

void MultiTouchArea::startGesture()
{
    const TouchPoint& tp1 = m_touchPoints.first();
    const TouchPoint& tp2 = m_touchPoints.size() >= 2 ? m_touchPoints.at(1) : tp1;
    m_id1 = tp1.id;
    m_sceneStartPoint1 = tp1.scenePosition;
    m_sceneStartPoint2 = tp2.scenePosition;
    m_inPinch = false;
    m_pinchRejected = false;
    m_pinchActivated = true;
    if (m_touchPoints.size() == 1) {
        // One finger: the centre and last point sit on it and scale and rotation restart; with two
        // fingers down, no pressed is emitted.
        m_lastPoint1 = m_sceneLastCenter = tp1.scenePosition;
        m_pinchLastScale = 1.0;
        m_pinchRotation = 0;
        MultiTouchEvent e;
        e.m_center = e.m_previousCenter = mapFromScene(m_sceneLastCenter);
        e.m_startCenter = m_pinchStartCenter;
        e.m_scale = e.m_previousScale = 1.0;
        e.m_angle = e.m_previousAngle = m_pinchLastAngle;
        e.m_rotation = 0;
        e.m_point1 = mapFromScene(m_lastPoint1);
        e.m_startPoint1 = mapFromScene(m_sceneStartPoint1);
        e.m_pointCount = 0;
        emitWith(&MultiTouchArea::pressed, e);
        // The handler may have hidden or switched off the area.
        if (!m_pinchActivated)
            return;
    }
    // Every press moves the target by the offset, a second finger's too.
    if (m_multiTouch && m_multiTouch->target() && m_multiTouch->dragAxis() != MultiTouch::NoDrag) {
        QQuickItem* target = m_multiTouch->target();
        target->setPosition(target->position() +
                            QPointF(m_multiTouch->dragOffsetX(), m_multiTouch->dragOffsetY()));
    }
}

void MultiTouchArea::moveGesture()
{
    const int n = int(m_touchPoints.size());
    const TouchPoint tp1 = m_touchPoints.first();
    const TouchPoint tp2 = n >= 2 ? m_touchPoints.at(1) : tp1;
    // The threshold is the platform's drag start distance.
    const qreal threshold = QGuiApplication::styleHints()->startDragDistance();
    const QPointF p1 = tp1.scenePosition;
    const QPointF p2 = tp2.scenePosition;
    QPointF center((p1.x() + p2.x()) * 0.5, (p1.y() + p2.y()) * 0.5);
    qreal angle = QLineF(p1, p2).angle();
    if (n == 1) {
        // The centre follows the remaining finger without a jump.
        const QPointF& last = m_id1 == tp1.id ? m_lastPoint1 : m_lastPoint2;
        // Example: last centre (100,100), this finger last at (80,100) and now at (90,100) gives a
        // centre of (110,100), the old centre shifted by the finger's own move. The id picks
        // whichever of the two last points the finger was.
        center = tp1.scenePosition + m_sceneLastCenter - last;
        angle = m_pinchLastAngle;
    }
    m_id1 = tp1.id;
    // Keeps the angle in (-180,180]; for example, 270 becomes -90.
    if (angle > 180)
        angle -= 360;
    const qreal dist = QLineF(p1, p2).length();

    if (!m_inPinch) {
        // While both points stay within the threshold of their start on both axes, the gesture
        // remains a press.
        if (std::abs(p1.x() - m_sceneStartPoint1.x()) <= threshold &&
            std::abs(p1.y() - m_sceneStartPoint1.y()) <= threshold &&
            std::abs(p2.x() - m_sceneStartPoint2.x()) <= threshold &&
            std::abs(p2.y() - m_sceneStartPoint2.y()) <= threshold)
            return;
        // Start values are taken where the threshold is crossed, not at the press, so scale 1 and
        // rotation 0 begin here without a jump.
        m_sceneStartCenter = m_sceneLastCenter = center;
        m_pinchStartCenter = mapFromScene(center);
        m_pinchStartDist = dist;
        m_pinchStartAngle = m_pinchLastAngle = angle;
        m_pinchLastScale = 1.0;
        m_pinchRotation = 0;
        m_lastPoint1 = p1;
        m_lastPoint2 = p2;
        MultiTouchEvent e;
        e.m_center = e.m_startCenter = e.m_previousCenter = m_pinchStartCenter;
        e.m_scale = e.m_previousScale = 1.0;
        e.m_angle = e.m_previousAngle = angle;
        e.m_rotation = 0;
        e.m_point1 = mapFromScene(p1);
        e.m_point2 = mapFromScene(p2);
        e.m_startPoint1 = mapFromScene(m_sceneStartPoint1);
        e.m_startPoint2 = mapFromScene(m_sceneStartPoint2);
        e.m_pointCount = n;
        // pinchStarted needs two fingers; a one-finger drag goes on with the event's default
        // accepted value.
        if (n >= 2)
            emitWith(&MultiTouchArea::pinchStarted, e);
        if (!m_pinchActivated)
            return;
        // A refused pinch sets m_pinchRejected, and updatePinch then skips moveGesture until the
        // next press.
        if (!e.accepted) {
            m_pinchRejected = true;
            return;
        }
        m_stealMouse = m_inPinch = true;
        // Real touch points are ours already (accepted); taking the mouse during them would cancel that grab.
        if (!m_handlingTouch && window() && window()->mouseGrabberItem() != this)
            grabMouse();
        setKeepMouseGrab(true);
        MultiTouch* settings = multiTouch();
        if (QQuickItem* target = settings->target()) {
            // The offset is taken out here because applyToTarget adds the current offset back, so
            // changing it mid-gesture shifts the target by exactly the change.
            m_pinchStartPos = target->position() - QPointF(settings->dragOffsetX(), settings->dragOffsetY());
            m_pinchStartScale = target->scale();
            m_pinchStartRotation = target->rotation();
            settings->setActive(true);
        }
        return;
    }

    // Scale divides by the start distance, so updates need it non-zero unless only one finger is
    // left.
    if (!(m_pinchStartDist > 0 || n == 1))
        return;
    // Example: fingers 100 apart at the start and 150 now give 1.5; one finger gives distance 0,
    // and the last scale stays.
    const qreal scale = dist != 0 ? dist / m_pinchStartDist : m_pinchLastScale;
    // Wraps the step: last 170 and now -170 give 340, which becomes -20. A clockwise turn
    // therefore grows m_pinchRotation, matching the sign of QQuickItem::rotation.
    qreal da = m_pinchLastAngle - angle;
    if (da > 180)
        da -= 360;
    else if (da < -180)
        da += 360;
    m_pinchRotation += da;
    MultiTouchEvent e;
    e.m_center = mapFromScene(center);
    e.m_startCenter = m_pinchStartCenter;
    e.m_previousCenter = mapFromScene(m_sceneLastCenter);
    e.m_scale = scale;
    e.m_previousScale = m_pinchLastScale;
    e.m_angle = angle;
    e.m_previousAngle = m_pinchLastAngle;
    e.m_rotation = m_pinchRotation;
    e.m_point1 = mapFromScene(tp1.scenePosition);
    e.m_point2 = mapFromScene(tp2.scenePosition);
    e.m_startPoint1 = mapFromScene(m_sceneStartPoint1);
    e.m_startPoint2 = mapFromScene(m_sceneStartPoint2);
    e.m_pointCount = n;
    m_pinchLastScale = scale;
    m_sceneLastCenter = center;
    m_pinchLastAngle = angle;
    m_lastPoint1 = tp1.scenePosition;
    m_lastPoint2 = tp2.scenePosition;
    if (n >= 2)
        emitWith(&MultiTouchArea::pinchUpdated, e);
    // Skipped when a handler ended the gesture during pinchUpdated.
    if (m_pinchActivated)
        applyToTarget(e, scale, center);
}

void MultiTouchArea::applyToTarget(MultiTouchEvent& e, qreal scale, const QPointF& sceneCenter)
{
    MultiTouch* settings = multiTouch();
    QQuickItem* target = settings->target();

    // Example: start scale 2 and gesture 1.5 give 3, then clamped; with the default limits of 1
    // and 1, the scale stays 1. If the minimum exceeds the maximum, the maximum wins.
    const qreal s =
        std::min(std::max(scale * m_pinchStartScale, settings->minimumScale()), settings->maximumScale());
    if (target)
        target->setScale(s);
    if (s != m_pinchLastScale)
        emitWith(&MultiTouchArea::scaleChanged, e);
    if (!m_pinchActivated)
        return;

    // setX and setY take parent coordinates, so both centres are mapped into the target's parent.
    QPointF center = sceneCenter;
    QPointF startCenter = m_sceneStartCenter;
    if (target && target->parentItem()) {
        center = target->parentItem()->mapFromScene(center);
        startCenter = target->parentItem()->mapFromScene(startCenter);
    }
    const QPointF pos =
        center - startCenter + m_pinchStartPos + QPointF(settings->dragOffsetX(), settings->dragOffsetY());
    bool moved = false;
    // moved is set when any enabled axis lands inside its limits; with the default limits, every
    // position is inside.
    if (settings->dragAxis() & MultiTouch::XAxis) {
        qreal x = pos.x();
        if (x < settings->minimumX())
            x = settings->minimumX();
        else if (x > settings->maximumX())
            x = settings->maximumX();
        else
            moved = true;
        if (target)
            target->setX(x);
    }
    if (settings->dragAxis() & MultiTouch::YAxis) {
        qreal y = pos.y();
        if (y < settings->minimumY())
            y = settings->minimumY();
        else if (y > settings->maximumY())
            y = settings->maximumY();
        else
            moved = true;
        if (target)
            target->setY(y);
    }
    if (moved)
        emitWith(&MultiTouchArea::positionChanged, e);
    if (!m_pinchActivated)
        return;

    // Infinity applies the turn unbounded. Otherwise the turn applies only when the target's start
    // rotation lies within [minimum, maximum] and the mode is not NoRotation; the defaults (0, 0,
    // NoRotation) never rotate.
    if (settings->rotationMode() == MultiTouch::Infinity) {
        const qreal r = m_pinchRotation + m_pinchStartRotation;
        if (target)
            target->setRotation(r);
        if (r != m_pinchLastAngle)
            emitWith(&MultiTouchArea::rotationChanged, e);
    } else if (settings->minimumRotation() <= m_pinchStartRotation &&
               m_pinchStartRotation <= settings->maximumRotation() &&
               settings->rotationMode() != MultiTouch::NoRotation) {
        const qreal r =
            std::min(std::max(m_pinchRotation + m_pinchStartRotation, settings->minimumRotation()),
                     settings->maximumRotation());
        if (target)
            target->setRotation(r);
        if (r != m_pinchLastAngle)
            emitWith(&MultiTouchArea::rotationChanged, e);
    }
}

// Acts only where child filtering is switched on (setFiltersChildMouseEvents); nothing in the engine does.
bool MultiTouchArea::childMouseEventFilter(QQuickItem* child, QEvent* e)
{
    if (!m_enabled || !isVisible())
        return QQuickItem::childMouseEventFilter(child, e);
    switch (e->type()) {
    case QEvent::TouchBegin:
    case QEvent::TouchUpdate:
        takeUnreleasedPoints(static_cast<QTouchEvent*>(e));
        updatePinch();
        // Once the pinch has begun, the touch is kept from the child.
        return m_inPinch;
    case QEvent::TouchEnd:
        m_touchPoints.clear();
        updatePinch();
        return false;
    case QEvent::MouseButtonPress:
    case QEvent::MouseMove:
    case QEvent::MouseButtonRelease:
        return sendMouseEvent(static_cast<QMouseEvent*>(e));
    default:
        return QQuickItem::childMouseEventFilter(child, e);
    }
}

bool MultiTouchArea::sendMouseEvent(QMouseEvent* e)
{
    const QRectF sceneRect = mapRectToScene(boundingRect());
    QQuickItem* grabber = window() ? window()->mouseGrabberItem() : nullptr;
    const bool steal = m_stealMouse;
    // The position is rounded to whole scene units before the hit test.
    const QPointF scenePoint(std::round(e->scenePosition().x()), std::round(e->scenePosition().y()));
    // The event is handled when stealing or inside the area, unless the current grabber keeps its
    // grab.
    if ((steal || sceneRect.contains(scenePoint)) && (!grabber || !grabber->keepMouseGrab())) {
        // The handlers get an unaccepted copy in the area's coordinates, so the original event's
        // state is left alone.
        QMouseEvent copy(e->type(), mapFromScene(e->scenePosition()), e->scenePosition(), e->globalPosition(),
                         e->button(), e->buttons(), e->modifiers(), e->pointingDevice());
        copy.setAccepted(false);
        switch (e->type()) {
        case QEvent::MouseButtonPress:
            mousePressEvent(&copy);
            break;
        case QEvent::MouseMove:
            mouseMoveEvent(&copy);
            break;
        default:
            mouseReleaseEvent(&copy);
            break;
        }
        grabber = window() ? window()->mouseGrabberItem() : nullptr;
        // While stealing, the area takes the mouse from a child grabber that does not keep its
        // grab.
        if (steal && grabber && grabber != this && !grabber->keepMouseGrab())
            grabMouse();
        // Returns m_stealMouse as it was on entry: the child loses the event only while the area
        // was already stealing.
        return steal;
    }
    // A release outside the area ends any stealing and gives the grab back.
    if (e->type() == QEvent::MouseButtonRelease) {
        m_stealMouse = false;
        if (window() && window()->mouseGrabberItem() == this)
            ungrabMouse();
        setKeepMouseGrab(false);
    }
    return false;
}
