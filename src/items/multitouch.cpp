/*
 * Holds the settings an area reads while a gesture drives a target item. Each setter stores its
 * value and emits the matching change signal only when the stored value differs, and the two enum
 * setters first refuse an out-of-range int with a warning. While a gesture is active, the drag
 * offset setters also move the target by the offset's change right away.
 */
#include "multitouch.h"

#include "qmltyperegistry.h"

#include <QtQml>

#include <limits>

namespace {
// Registers MultiTouch as a creatable QML type in module Zanth 1.0.
const QmlTypeRegistrar multiTouchRow(15, [] { qmlRegisterType<MultiTouch>("Zanth", 1, 0, "MultiTouch"); });

// The largest single-precision value: the limits mean "none" until set.
constexpr double kNoLimit = double(std::numeric_limits<float>::max());

// Plain inequality on purpose: a NaN always counts as a change.
template <typename T> bool store(T& field, T value)
{
    if (!(field != value))
        return false;
    field = value;
    return true;
}
} // namespace

// The position limits start at minus and plus kNoLimit, so the clamping in
// MultiTouchArea::applyToTarget leaves any position as it is until a limit is set.
MultiTouch::MultiTouch(QObject* parent)
    : QObject(parent), m_minimumX(-kNoLimit), m_maximumX(kNoLimit), m_minimumY(-kNoLimit),
      m_maximumY(kNoLimit)
{
}

void MultiTouch::setTarget(QQuickItem* target)
{
    if (m_target == target)
        return;
    m_target = target;
    emit targetChanged();
}

void MultiTouch::resetTarget()
{
    setTarget(nullptr);
}

void MultiTouch::setMinimumScale(qreal value)
{
    if (store(m_minimumScale, value))
        emit minimumScaleChanged();
}

void MultiTouch::setMaximumScale(qreal value)
{
    if (store(m_maximumScale, value))
        emit maximumScaleChanged();
}

void MultiTouch::setMinimumRotation(qreal value)
{
    if (store(m_minimumRotation, value))
        emit minimumRotationChanged();
}

void MultiTouch::setMaximumRotation(qreal value)
{
    if (store(m_maximumRotation, value))
        emit maximumRotationChanged();
}

void MultiTouch::setRotationMode(RotationMode mode)
{
    // QML can write any int to an enum property; for example, rotationMode 5 logs a warning and
    // keeps the old mode, with no signal.
    if (mode < Default || mode > NoRotation) {
        qWarning(
            "MultiTouch: WARNING: rotationMode %d is none of Default, Infinity and NoRotation, it stays %d",
            int(mode), int(m_rotationMode));
        return;
    }
    if (store(m_rotationMode, mode))
        emit rotationModeChanged();
}

void MultiTouch::setDragAxis(Axis axis)
{
    if (axis < NoDrag || axis > XandYAxis) {
        qWarning(
            "MultiTouch: WARNING: dragAxis %d is none of NoDrag, XAxis, YAxis and XandYAxis, it stays %d",
            int(axis), int(m_dragAxis));
        return;
    }
    if (store(m_dragAxis, axis))
        emit dragAxisChanged();
}

void MultiTouch::setDragOffsetX(qreal value)
{
    if (!(m_dragOffsetX != value))
        return;
    // Example: active, target at x 110, offset 10; setting 25 puts the target at 110 - 10 + 25 =
    // 125. When inactive, the value is only stored, and startGesture adds it at the next press.
    if (m_active && m_target)
        m_target->setX(m_target->x() - m_dragOffsetX + value);
    m_dragOffsetX = value;
    emit dragOffsetChanged();
}

void MultiTouch::setDragOffsetY(qreal value)
{
    if (!(m_dragOffsetY != value))
        return;
    if (m_active && m_target)
        m_target->setY(m_target->y() - m_dragOffsetY + value);
    m_dragOffsetY = value;
    emit dragOffsetChanged();
}

void MultiTouch::setMinimumX(qreal value)
{
    if (store(m_minimumX, value))
        emit minimumXChanged();
}

void MultiTouch::setMaximumX(qreal value)
{
    if (store(m_maximumX, value))
        emit maximumXChanged();
}

void MultiTouch::setMinimumY(qreal value)
{
    if (store(m_minimumY, value))
        emit minimumYChanged();
}

void MultiTouch::setMaximumY(qreal value)
{
    if (store(m_maximumY, value))
        emit maximumYChanged();
}

void MultiTouch::setActive(bool active)
{
    if (store(m_active, active))
        emit activeChanged();
}
