/*
 * Maps a value range linearly onto a position range, with optional inversion and an optional step
 * size. The private class keeps the raw value and position as they were set, and the getters snap
 * them through publicValue and publicPosition on every read. Each setter reads the old public
 * value and position, changes the state, derives the position again from the kept value, and then
 * lets emitValueAndPositionIfChanged signal only what actually moved. A non-finite input is
 * refused with a warning, and a change within the fuzzy tolerance is ignored.
 */
#include "rangemodel.h"

#include "qmltyperegistry.h"

#include <QtQml>

#include <algorithm>
#include <cmath>
#include <initializer_list>
#include <limits>

namespace Zanth {

namespace {

// Makes the class available in QML as RangeModel in module Zanth 1.0.
const QmlTypeRegistrar rangeModelRow(18, [] { qmlRegisterType<QRangeModel>("Zanth", 1, 0, "RangeModel"); });

// A non-zero number is never fuzzily equal to 0.
bool fuzzyEqual(qreal a, qreal b)
{
    // The tolerance is relative: 1.0 and 1.0000000000001 differ by 1e-13, which scaled by 1e12 is
    // 0.1, not above 1, so they count as equal.
    return std::abs(a - b) * 1e12 <= std::min(std::abs(a), std::abs(b));
}

// Truncates toward zero into the 32-bit range; NaN gives 0, so a broken input can't become undefined
// behaviour in the conversion.
int truncatedStep(qreal steps)
{
    if (std::isnan(steps))
        return 0;
    // Out-of-range counts saturate: 3e10 steps become INT_MAX and are not converted out of range.
    const qreal limited =
        std::clamp(steps, qreal(std::numeric_limits<int>::min()), qreal(std::numeric_limits<int>::max()));
    return int(limited);
}

// Non-finite numbers would poison every later reading: they are refused with one log line.
bool acceptable(std::initializer_list<qreal> numbers, const char* what)
{
    for (const qreal number : numbers) {
        if (!std::isfinite(number)) {
            qWarning("QRangeModel: WARNING: %s ignored, it is not a finite number", what);
            return false;
        }
    }
    return true;
}

} // namespace

class QRangeModelPrivate
{
public:
    qreal minimum = 0;
    // The default value range is 0 to 99, and both position ends start at 0.
    qreal maximum = 99.0;
    // The maximum last asked for: the minimum wins while it is above, and the maximum comes back when
    // the minimum goes down again, so the range does not depend on the order the two are written in.
    qreal requestedMaximum = 99.0;
    qreal stepSize = 0;
    qreal positionAtMinimum = 0;
    qreal positionAtMaximum = 0;
    qreal position = 0;
    qreal value = 0;
    bool inverted = false;

    // Inversion swaps which position end the minimum maps to; the stored ends themselves stay as
    // they are.
    qreal effectivePositionAtMinimum() const { return inverted ? positionAtMaximum : positionAtMinimum; }
    qreal effectivePositionAtMaximum() const { return inverted ? positionAtMinimum : positionAtMaximum; }

    qreal equivalentPosition(qreal v) const
    {
        const qreal lo = effectivePositionAtMinimum();
        const qreal hi = effectivePositionAtMaximum();
        const qreal valueRange = maximum - minimum;
        // A range of a single value maps every value to the position at the minimum.
        if (valueRange == 0)
            return lo;
        // With values 0 to 100 and positions 0 to 200, the value 25 maps to position 50.
        return (v - minimum) * (hi - lo) / valueRange + lo;
    }

    qreal equivalentValue(qreal p) const
    {
        const qreal lo = effectivePositionAtMinimum();
        const qreal positionRange = effectivePositionAtMaximum() - lo;
        // A range with both position ends equal maps every position to the minimum.
        if (positionRange == 0)
            return minimum;
        return (p - lo) * (maximum - minimum) / positionRange + minimum;
    }

    qreal publicValue(qreal v) const
    {
        // Without a step size the value is only clamped, and the upper bound is never below the
        // minimum.
        if (stepSize == 0)
            return std::clamp(v, minimum, std::max(minimum, maximum));
        // The value snaps to the nearer step, with the maximum as the last stop. For 0 to 10 with
        // step 3, 4.4 gives n = 1, left 3 and right 6, midpoint 4.5, so 3; the value 10 gives left
        // 9 and right 10, so the maximum can be reached even off the step grid.
        const int n = truncatedStep((v - minimum) / stepSize);
        if (n < 0)
            return minimum;
        const qreal left = std::min(maximum, n * stepSize + minimum);
        const qreal right = std::min(maximum, (qreal(n) + 1) * stepSize + minimum);
        // A value exactly halfway between two steps goes to the lower one.
        return (left + right) / 2 >= v ? left : right;
    }

    qreal publicPosition(qreal p) const
    {
        const qreal lo = effectivePositionAtMinimum();
        const qreal hi = effectivePositionAtMaximum();
        const qreal valueRange = maximum - minimum;
        // The step size scaled into positions: values 0 to 10, positions 0 to 200 and step 2 give
        // a position step of 40.
        const qreal ratio = valueRange == 0 ? 0 : (hi - lo) / valueRange;
        const qreal positionStep = stepSize * ratio;
        // With no step, or a value range of one value, the position is clamped between the two
        // ends in either orientation.
        if (positionStep == 0)
            return std::clamp(p, std::min(lo, hi), std::max(lo, hi));
        // When inverted, hi is below lo and the position step is negative, so n still counts steps
        // from lo toward hi.
        const int n = truncatedStep((p - lo) / positionStep);
        if (n < 0)
            return lo;
        qreal left = n * positionStep + lo;
        qreal right = (qreal(n) + 1) * positionStep + lo;
        // The two candidates are capped at hi in the direction the positions run.
        if (hi > lo) {
            left = std::min(left, hi);
            right = std::min(right, hi);
        } else {
            left = std::max(left, hi);
            right = std::max(right, hi);
        }
        // On a tie the candidate nearer lo wins.
        return std::abs(right - p) >= std::abs(left - p) ? left : right;
    }
};

QRangeModel::QRangeModel(QObject* parent) : QObject(parent), d(std::make_unique<QRangeModelPrivate>()) {}

// Defaulted here, where QRangeModelPrivate is complete, so that the unique_ptr can delete it.
QRangeModel::~QRangeModel() = default;

qreal QRangeModel::value() const
{
    // The raw value is stored and snapped only on reading, so a later change of the range or the
    // step snaps it again from what was set.
    return d->publicValue(d->value);
}

qreal QRangeModel::position() const
{
    return d->publicPosition(d->position);
}

qreal QRangeModel::minimum() const
{
    return d->minimum;
}

qreal QRangeModel::maximum() const
{
    return d->maximum;
}

qreal QRangeModel::stepSize() const
{
    return d->stepSize;
}

qreal QRangeModel::positionAtMinimum() const
{
    return d->positionAtMinimum;
}

qreal QRangeModel::positionAtMaximum() const
{
    return d->positionAtMaximum;
}

bool QRangeModel::inverted() const
{
    return d->inverted;
}

void QRangeModel::emitValueAndPositionIfChanged(qreal oldValue, qreal oldPosition)
{
    const qreal newValue = value();
    const qreal newPosition = position();
    // Compares the snapped readings: with step 3, moving the raw value from 4.4 to 4.0 reads 3
    // both times, so no signal is emitted.
    if (!fuzzyEqual(newValue, oldValue))
        emit valueChanged(newValue);
    if (!fuzzyEqual(newPosition, oldPosition))
        emit positionChanged(newPosition);
}

void QRangeModel::setValue(qreal newValue)
{
    // The comparison is against the raw stored value, not the snapped one.
    if (!acceptable({newValue}, "value") || fuzzyEqual(newValue, d->value))
        return;
    const qreal oldValue = value();
    const qreal oldPosition = position();
    d->value = newValue;
    // The position is always derived from the value, so the two cannot drift apart.
    d->position = d->equivalentPosition(newValue);
    emitValueAndPositionIfChanged(oldValue, oldPosition);
}

void QRangeModel::setPosition(qreal newPosition)
{
    if (!acceptable({newPosition}, "position") || fuzzyEqual(newPosition, d->position))
        return;
    const qreal oldValue = value();
    const qreal oldPosition = position();
    // The value is the one quantity kept: a position the range can't hold (a range of one value) reads as
    // the value's, as it would had the range come after it.
    d->value = d->equivalentValue(newPosition);
    d->position = d->equivalentPosition(d->value);
    emitValueAndPositionIfChanged(oldValue, oldPosition);
}

void QRangeModel::setRange(qreal minimum, qreal maximum)
{
    if (!acceptable({minimum, maximum}, "range"))
        return;
    // Stored before the clamp and the early return, so that it records every maximum that was
    // asked for.
    d->requestedMaximum = maximum;
    // With 0 to 99, setMinimum(150) gives 150 to 150; a later setMinimum(10) calls setRange(10,
    // 99) and brings back 99.
    maximum = std::max(minimum, maximum);
    if (fuzzyEqual(minimum, d->minimum) && fuzzyEqual(maximum, d->maximum))
        return;
    const qreal oldValue = value();
    const qreal oldPosition = position();
    const bool minimumMoved = !fuzzyEqual(minimum, d->minimum);
    const bool maximumMoved = !fuzzyEqual(maximum, d->maximum);
    d->minimum = minimum;
    d->maximum = maximum;
    // The raw value is kept as it was; only the position is derived again, and value() then snaps
    // the value into the new range.
    d->position = d->equivalentPosition(d->value);
    if (minimumMoved)
        emit minimumChanged(d->minimum);
    if (maximumMoved)
        emit maximumChanged(d->maximum);
    emitValueAndPositionIfChanged(oldValue, oldPosition);
}

void QRangeModel::setMinimum(qreal minimum)
{
    // Passes the requested maximum, not the clamped one, so that lowering the minimum again brings
    // the maximum back.
    setRange(minimum, d->requestedMaximum);
}

void QRangeModel::setMaximum(qreal maximum)
{
    setRange(d->minimum, maximum);
}

void QRangeModel::setPositionRange(qreal atMinimum, qreal atMaximum)
{
    if (!acceptable({atMinimum, atMaximum}, "position range"))
        return;
    // Either end may be the larger one; a reversed position range is allowed.
    if (fuzzyEqual(atMinimum, d->positionAtMinimum) && fuzzyEqual(atMaximum, d->positionAtMaximum))
        return;
    const qreal oldPosition = position();
    const bool minimumMoved = !fuzzyEqual(atMinimum, d->positionAtMinimum);
    const bool maximumMoved = !fuzzyEqual(atMaximum, d->positionAtMaximum);
    d->positionAtMinimum = atMinimum;
    d->positionAtMaximum = atMaximum;
    d->position = d->equivalentPosition(d->value);
    if (minimumMoved)
        emit positionAtMinimumChanged(atMinimum);
    if (maximumMoved)
        emit positionAtMaximumChanged(atMaximum);
    // The value does not depend on the position ends, so its current reading is passed as the old
    // one and only positionChanged can fire.
    emitValueAndPositionIfChanged(value(), oldPosition);
}

void QRangeModel::setPositionAtMinimum(qreal position)
{
    setPositionRange(position, d->positionAtMaximum);
}

void QRangeModel::setPositionAtMaximum(qreal position)
{
    setPositionRange(d->positionAtMinimum, position);
}

void QRangeModel::setStepSize(qreal stepSize)
{
    if (!acceptable({stepSize}, "step size"))
        return;
    // A negative step is taken as no stepping.
    if (stepSize < 0)
        stepSize = 0;
    if (fuzzyEqual(stepSize, d->stepSize))
        return;
    const qreal oldValue = value();
    const qreal oldPosition = position();
    d->stepSize = stepSize;
    emit stepSizeChanged(stepSize);
    // The new step re-snaps both readings.
    emitValueAndPositionIfChanged(oldValue, oldPosition);
}

void QRangeModel::setInverted(bool inverted)
{
    if (inverted == d->inverted)
        return;
    d->inverted = inverted;
    emit invertedChanged(inverted);
    // Derives the position again from the kept value with the ends swapped: with positions 0 to
    // 100 and the value at its minimum, the position moves from 0 to 100.
    setPosition(d->equivalentPosition(d->value));
}

void QRangeModel::toMinimum()
{
    setValue(d->minimum);
}

void QRangeModel::toMaximum()
{
    setValue(d->maximum);
}

qreal QRangeModel::valueForPosition(qreal position) const
{
    // Converts without changing the model; the result is snapped just as the getters snap.
    return d->publicValue(d->equivalentValue(position));
}

qreal QRangeModel::positionForValue(qreal value) const
{
    return d->publicPosition(d->equivalentPosition(value));
}

} // namespace Zanth
