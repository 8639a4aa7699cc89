/*
 * Registers the anchor with Qt's unified timer for its whole lifetime.
 */
#include "gameclockanchor.h"

GameClockAnchor::GameClockAnchor()
{
    QUnifiedTimer::startAnimationTimer(this);
}

GameClockAnchor::~GameClockAnchor()
{
    QUnifiedTimer::stopAnimationTimer(this);
}
