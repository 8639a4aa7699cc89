#pragma once

#include "AudioCapture.h"
#include "CoreApplication.h"

// For sound tests on a silent device that works: chosen before any test opens a device, so the program
// can go without a main() of its own.
inline const bool g_silentAudioDevice = (AudioCapture::runWithSilentDevice(), true);
