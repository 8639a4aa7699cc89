#include "zanthtask.h"

#include "ischedulable.h"

#include <QPointer>

#include <algorithm>

namespace {
// A longer frame is cut short, so that after a stall the objects don't try to catch up.
constexpr double kMaxFrameTime = 0.1;
// Sums of frame times carry rounding noise: a remainder within a nanosecond of the rate counts as equal to
// it, so whether a step is due doesn't hang on the last bit (0.05 s frames at 0.02 s give 2, 2, 3 steps).
constexpr double kRoundingTolerance = 1e-9;
// A rate a game sets far below a frame (a billionth of a second) would take millions of steps a frame:
// a frame takes this many at most, and the time left over is dropped as after a stall.
constexpr int kMaxStepsPerFrame = 100;
} // namespace

ZanthTask::ZanthTask(QObject* parent, ISchedulable* target, double updateRate)
    : QObject(parent), m_updateRate(updateRate), m_target(target)
{
    if (!m_target) {
        qWarning("SchedulableTask: WARNING: No schedulable found, task will not run!");
        m_paused = true;
    }
}

void ZanthTask::setPaused(bool paused)
{
    m_paused = paused || !m_target;
}

void ZanthTask::run(double dt)
{
    if (m_paused || !(m_updateRate > 0.0)) {
        return;
    }
    const double clamped = std::min(dt, kMaxFrameTime);
    if (m_schedulingMethod != 0) {
        m_target->scheduledUpdate(clamped);
        return;
    }
    const QPointer<ZanthTask> alive(this);
    m_accumulator += clamped;
    for (int steps = 0; m_accumulator - m_updateRate > kRoundingTolerance; ++steps) {
        if (steps == kMaxStepsPerFrame) {
            m_accumulator = 0;
            return;
        }
        m_accumulator -= m_updateRate;
        m_target->scheduledUpdate(m_updateRate);
        if (!alive || m_paused) {
            return;
        }
    }
}
