#pragma once

#include "ApplicationEnvironment.h"

#include <QCoreApplication>

// For what needs events and timers but no windowing system.
inline ::testing::Environment* const g_coreApplication =
    ::testing::AddGlobalTestEnvironment(new ApplicationEnvironment<QCoreApplication>);
