#include "platform/ZTCommon.h"

#include <cstdarg>
#include <cstdio>

namespace zanth2d {

namespace {
constexpr int kMaxLogLength = 16 * 1024;
thread_local bool t_bSilenced = false;
} // namespace

bool ZTLogSetSilenced(bool bSilenced)
{
    const bool bWas = t_bSilenced;
    t_bSilenced = bSilenced;
    return bWas;
}

void ZTLog(const char* pszFormat, ...)
{
    if (t_bSilenced)
        return;
    char szBuf[kMaxLogLength];
    va_list ap;
    va_start(ap, pszFormat);
    std::vsnprintf(szBuf, kMaxLogLength, pszFormat, ap);
    va_end(ap);
    // fputs, not printf: a "%" in the formatted text is printed as is.
    std::fputs(szBuf, stdout);
    std::fflush(stdout);
}

void ZTMessageBox(const char* pszMsg, const char* pszTitle)
{
    ZTLog("%s: %s", pszTitle ? pszTitle : "", pszMsg ? pszMsg : "");
}

} // namespace zanth2d
