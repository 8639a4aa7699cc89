/*
 * On each timer tick, update feeds AIOperations the owner's position and rotation and the target's
 * position, with y negated. It then turns the distance, direction and rotation results into the
 * two output axes. The timer runs only while the item is enabled and has an owner, which is
 * checked at componentComplete and on each enabledChanged. A target item, set through
 * targetObject, takes precedence over targetPoint. Clearing or losing the item resets the outputs
 * and stops the point from being used until a new one is set.
 */
#include "steertopointbehavior.h"

#include "qmltyperegistry.h"

#include <QTimer>
#include <QtQml>

namespace {
const QmlTypeRegistrar steerRow(13, [] {
    qmlRegisterType<SteerToPointBehavior>("Zanth", 1, 0, "MoveToPointHelper");
});
}

SteerToPointBehavior::SteerToPointBehavior(QQuickItem* parent) : QQuickItem(parent), m_timer(new QTimer(this))
{
    m_timer->setInterval(16);
    connect(m_timer, &QTimer::timeout, this, &SteerToPointBehavior::update);
    connect(this, &QQuickItem::enabledChanged, this, &SteerToPointBehavior::enabledHasChanged);
}

SteerToPointBehavior::~SteerToPointBehavior()
{
    // Qt's item destructor, after this one, takes the item from its parent, which changes whether it is
    // enabled: the slot of this class, gone by then, must not hear it.
    disconnect(this, nullptr, this, nullptr);
}

int SteerToPointBehavior::updateInterval() const
{
    return m_timer->interval();
}

void SteerToPointBehavior::setUpdateInterval(int milliseconds)
{
    m_timer->setInterval(milliseconds);
}

void SteerToPointBehavior::componentComplete()
{
    QQuickItem::componentComplete();
    // Without owningEntity the parent item is the owner; an owner set after this starts no timer
    // until enabled changes.
    if (!m_owner)
        m_owner = parentItem();
    if (!m_owner) {
        qDebug(
            "WARNING: SteerToPointBehavior: no owningEntity was set, but an owner is required for retrieving "
            "the position! Thus it will not be activated!");
        return;
    }
    if (isEnabled())
        m_timer->start();
}

void SteerToPointBehavior::enabledHasChanged()
{
    if (isEnabled() && m_owner)
        m_timer->start();
    else
        m_timer->stop();
}

void SteerToPointBehavior::setOutputXAxis(qreal value)
{
    if (m_outputXAxis == value)
        return;
    m_outputXAxis = value;
    emit outputXAxisChanged();
}

void SteerToPointBehavior::setOutputYAxis(qreal value)
{
    if (m_outputYAxis == value)
        return;
    m_outputYAxis = value;
    emit outputYAxisChanged();
}

void SteerToPointBehavior::update()
{
    if (!isEnabled() || !m_owner)
        return;
    QPointF target;
    if (m_targetItem) {
        target = m_targetItem->position();
    } else if (m_useTargetPoint) {
        target = m_targetPoint;
    } else {
        // With no target the distance is zeroed and targetReached rearmed, but both outputs keep
        // their last values.
        m_distanceToTarget = 0;
        m_targetReachedSent = false;
        return;
    }
    // Read before the new positions go in, so it is the last tick's value, compared below to
    // decide on the signal.
    const float oldDifference = m_operations.getRotationDifferenceBetween2Points();
    const qreal oldDistance = m_distanceToTarget;
    // Item y grows downward, so both y values are negated for the geometry; the target's rotation
    // is given as 0.
    m_operations.setStartPosition(float(m_owner->x()), float(-m_owner->y()), float(m_owner->rotation()));
    m_operations.setEndPosition(float(target.x()), float(-target.y()), 0.0f);
    m_operations.updateInformations();
    m_distanceToTarget = m_operations.getDistanceBetween2Points();

    // Inside the threshold, e.g. a distance of 15 against the default 20, forward output stops and
    // targetReached fires once. It is rearmed only by a new point, a reset or a tick without a
    // target.
    if (m_distanceToTargetThreshold > m_distanceToTarget) {
        if (!m_targetReachedSent) {
            m_targetReachedSent = true;
            setOutputYAxis(0);
            emit targetReached();
        }
    } else if (m_operations.hasDifferentDirections()) {
        // Backward steering wins over stopping; with neither flag set, the y output keeps its last
        // value.
        if (m_allowSteerBackward)
            setOutputYAxis(-1);
        else if (m_stopForwardMovementAtDifferentDirections)
            setOutputYAxis(0);
    } else {
        setOutputYAxis(m_allowSteerForward ? 1 : 0);
    }
    if (m_distanceToTarget != oldDistance)
        emit distanceToTargetChanged();

    const float difference = m_operations.getRotationDifferenceBetween2Points();
    if (difference > m_rotationThreshold)
        setOutputXAxis(m_operations.shouldAttackerRotateRight() ? -1 : 1);
    else
        setOutputXAxis(0);
    // A NaN difference counts as a change each time, as plain inequality says.
    if (difference != oldDifference)
        emit absoluteRotationDifferenceChanged();
}

void SteerToPointBehavior::setTargetObject(QObject* target)
{
    if (m_targetObject == target)
        return;
    m_targetObject = target;
    // A QObject that is not a visual item casts to null, which clears the item and resets the
    // outputs.
    setTargetItem(qobject_cast<QQuickItem*>(target));
    emit targetObjectChanged();
}

void SteerToPointBehavior::setTargetItem(QQuickItem* item)
{
    if (m_targetItem == item)
        return;
    // The old item's destroyed connection is removed, so its later destruction cannot clear the
    // new target.
    if (m_targetItem)
        disconnect(m_targetItem, &QObject::destroyed, this, &SteerToPointBehavior::targetItemDestroyed);
    m_targetItem = item;
    if (item)
        connect(item, &QObject::destroyed, this, &SteerToPointBehavior::targetItemDestroyed);
    else
        reset();
    emit targetItemChanged();
}

void SteerToPointBehavior::targetItemDestroyed()
{
    m_targetItem = nullptr;
    reset();
    emit targetItemChanged();
}

void SteerToPointBehavior::setTargetPoint(const QPointF& point)
{
    if (m_targetPoint == point)
        return;
    m_targetPoint = point;
    m_distanceToTarget = 0;
    m_targetReachedSent = false;
    m_useTargetPoint = true;
    emit targetPointChanged();
}

void SteerToPointBehavior::reset()
{
    m_distanceToTarget = 0;
    m_targetReachedSent = false;
    setOutputXAxis(0);
    setOutputYAxis(0);
    m_useTargetPoint = false;
}
