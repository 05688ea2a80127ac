#include "zx_time.h"

#include "zx_clock_p.h"

#include <cerrno>
#include <ctime>

void ZX_Time_GetSystemTime(ZX_SYSTEMTIME* pTime)
{
    if (pTime)
        zx_clock::Read(*pTime, false);
}

void ZX_Time_GetLocalTime(ZX_SYSTEMTIME* pTime)
{
    if (pTime)
        zx_clock::Read(*pTime, true);
}

int64_t ZX_Time_GetClock()
{
    return int64_t(clock()) / (CLOCKS_PER_SEC / 1000);
}

// The whole span is slept: microseconds in 32 bits would wrap after 71 minutes.
int ZX_Time_Sleep(uint32_t milliseconds)
{
    timespec rest{time_t(milliseconds / 1000), long(milliseconds % 1000) * 1000000L};
    while (nanosleep(&rest, &rest) != 0 && errno == EINTR) {
    }
    return 0;
}
