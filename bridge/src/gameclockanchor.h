#pragma once

#include <QtCore/private/qabstractanimation_p.h>

// An animation timer that never runs anything and never pauses. Qt stops the animation driver when its
// only running animations are pauses (a PauseAnimation step, a Timer) or when nothing runs, and then
// counts time by the wall clock: pauses went on while the game stood still (the window iconified), and
// an animation started after that took the wall-clock gap as its first step. While this timer is
// registered Qt keeps the driver running, so all of Qt's animation time is game time.
class GameClockAnchor : public QAbstractAnimationTimer
{
public:
    GameClockAnchor();
    ~GameClockAnchor() override;

    void updateAnimationsTime(qint64) override {}
    void restartAnimationTimer() override {}
    int runningAnimationCount() override { return 0; }
};
