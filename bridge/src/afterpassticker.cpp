#include "afterpassticker.h"

#include "ZTDirector.h"
#include "ZTScheduler.h"

using namespace zanth2d;

namespace {
// Behind the engine scene's own update (priority 0), which runs the bridge's pass.
constexpr int kAfterThePass = 1;
} // namespace

void AfterPassTicker::start()
{
    if (ZTScheduler* scheduler = ZTDirector::sharedDirector()->getScheduler())
        scheduler->scheduleUpdateForTarget(this, kAfterThePass, false);
}

void AfterPassTicker::update(float)
{
    if (m_function)
        m_function();
}
