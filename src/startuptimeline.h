#pragma once

// With ZANTH_STARTUP_TIMELINE set, each step of the start is logged with the milliseconds since the
// process began and the CPU time the main thread took so far (a line "startup: <ms> ms (main thread's CPU
// <ms> ms) <step>"), to see where the time to the first frame goes.
namespace StartupTimeline {
void mark(const char* step);
}
