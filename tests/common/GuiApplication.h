#pragma once

#include "ApplicationEnvironment.h"

#include <QGuiApplication>

// For what needs Qt Quick items, fonts or images.
inline ::testing::Environment* const g_guiApplication =
    ::testing::AddGlobalTestEnvironment(new ApplicationEnvironment<QGuiApplication>);
