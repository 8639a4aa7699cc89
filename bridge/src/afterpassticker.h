#pragma once

#include "cocoa/ZTObject.h"

#include <functional>
#include <vector>

// Calls a function once a frame, after the engine scene's update (Qt's events and the bridge's pass) and
// before the frame is drawn: the scene graph's scheduler runs it with a priority behind the scene's. For
// work that must see all of a frame's item changes once, rather than each as it comes.
class AfterPassTicker : public zanth2d::ZTObject
{
public:
    explicit AfterPassTicker(std::function<void()> function);
    ~AfterPassTicker() override;

    // Has the director's scheduler call the function every frame from now on; again after a scheduler was
    // made anew. Costs a lookup when it already does.
    void start();
    // No more calls, without asking the director (which may be gone): the scheduler lets go of the ticker
    // when it is purged.
    void disarm() { m_function = nullptr; }

    void update(float dt) override;
    // Calls every ticker's function now: for a frame drawn outside the scheduler's tick (a resize), which
    // must show what the pass left for after it.
    static void runAll();

private:
    std::function<void()> m_function;
    static std::vector<AfterPassTicker*> s_tickers;
};
