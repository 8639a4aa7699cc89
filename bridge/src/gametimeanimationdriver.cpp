#include "gametimeanimationdriver.h"

#include <QCoreApplication>
#include <QtCore/private/qabstractanimation_p.h>

#include <cmath>

namespace {

// Qt takes an animation or a timer started since the last frame into its clock through queued calls,
// one hop per event pass: the QML or Qt animation timer first, then the unified timer. Each hop cost a
// whole frame of game time, so an animation stood still for the frame after its start and a Timer fired
// two frames late. Running the hops here lets this frame's time reach everything started before it.
// Qt's own animation timer cannot be reached by name, so all queued calls go first: they would run in
// this frame's event pass anyway, in the same order among themselves.
void takeInStartedAnimations()
{
    QCoreApplication::sendPostedEvents(nullptr, QEvent::MetaCall);
    if (QUnifiedTimer* unified = QUnifiedTimer::instance(false))
        QCoreApplication::sendPostedEvents(unified, QEvent::MetaCall);
}

} // namespace

GameTimeAnimationDriver::GameTimeAnimationDriver(QObject* parent) : QAnimationDriver(parent) {}

void GameTimeAnimationDriver::advanceBy(double dt)
{
    takeInStartedAnimations();
    if (!isRunning())
        return;
    if (dt > 0)
        m_elapsedMilliseconds += dt * 1000.0;
    advance();
}

void GameTimeAnimationDriver::start()
{
    m_elapsedMilliseconds = 0;
    QAnimationDriver::start();
}

qint64 GameTimeAnimationDriver::elapsed() const
{
    return qint64(std::llround(m_elapsedMilliseconds));
}
