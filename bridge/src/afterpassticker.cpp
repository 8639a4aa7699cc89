#include "afterpassticker.h"

#include "ZTDirector.h"
#include "ZTScheduler.h"

#include <algorithm>

using namespace zanth2d;

namespace {
// Behind the engine scene's own update (priority 0), which runs the bridge's pass.
constexpr int kAfterThePass = 1;
} // namespace

std::vector<AfterPassTicker*> AfterPassTicker::s_tickers;

AfterPassTicker::AfterPassTicker(std::function<void()> function) : m_function(std::move(function))
{
    s_tickers.push_back(this);
}

AfterPassTicker::~AfterPassTicker()
{
    s_tickers.erase(std::remove(s_tickers.begin(), s_tickers.end(), this), s_tickers.end());
}

void AfterPassTicker::runAll()
{
    // A function may make or release tickers: a copy is walked, each still known when it is reached.
    const std::vector<AfterPassTicker*> tickers = s_tickers;
    for (AfterPassTicker* ticker : tickers) {
        if (std::find(s_tickers.begin(), s_tickers.end(), ticker) != s_tickers.end())
            ticker->update(0);
    }
}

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
