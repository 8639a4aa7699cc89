#include "startuptimeline.h"

#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <fstream>
#include <sstream>
#include <string>

#include <unistd.h>

namespace StartupTimeline {
namespace {

// The process's start, on the boot clock, in seconds; negative when the log is off.
double processStart()
{
    const char* wanted = std::getenv("ZANTH_STARTUP_TIMELINE");
    if (!wanted || !*wanted)
        return -1;
    std::ifstream in("/proc/self/stat");
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const size_t end = text.rfind(')');
    if (end == std::string::npos)
        return 0;
    std::istringstream fields(text.substr(end + 2));
    std::string field;
    // After the name: the state is field 3 and the start time (in clock ticks since boot) field 22.
    for (int i = 3; i <= 22 && fields >> field; ++i) {
        if (i == 22)
            return double(std::stoull(field)) / double(sysconf(_SC_CLK_TCK));
    }
    return 0;
}

} // namespace

void mark(const char* step)
{
    static const double start = processStart();
    if (start < 0)
        return;
    timespec now{};
    clock_gettime(CLOCK_BOOTTIME, &now);
    const double seconds = double(now.tv_sec) + double(now.tv_nsec) / 1e9;
    timespec cpu{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &cpu);
    std::fprintf(stderr, "startup: %.1f ms (main thread's CPU %.1f ms) %s\n", (seconds - start) * 1000.0,
                 (double(cpu.tv_sec) + double(cpu.tv_nsec) / 1e9) * 1000.0, step);
}

} // namespace StartupTimeline
