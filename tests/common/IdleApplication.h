#pragma once

#include "platform/linux/ZTApplication.h"

// An application object that launches at once and does nothing when it leaves or comes back: the one the
// director wants to exist while tests drive it.
class IdleApplication : public zanth2d::ZTApplication
{
public:
    bool initInstance() override { return true; }
    bool applicationDidFinishLaunching() override { return true; }
    void applicationDidEnterBackground() override {}
    void applicationWillEnterForeground() override {}
};
