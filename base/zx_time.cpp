#include "zx_time.h"

#include <cerrno>
#include <ctime>
#include <sys/time.h>

namespace {

void fillTime(ZX_SYSTEMTIME* pTime, bool local)
{
    if (!pTime)
        return;
    timeval now;
    gettimeofday(&now, nullptr);
    time_t seconds = now.tv_sec;
    tm broken;
    if (local)
        localtime_r(&seconds, &broken);
    else
        gmtime_r(&seconds, &broken);
    pTime->wYear = uint16_t(broken.tm_year + 1900);
    pTime->wMonth = uint16_t(broken.tm_mon + 1);
    pTime->wDayOfWeek = uint16_t(broken.tm_wday);
    pTime->wDay = uint16_t(broken.tm_mday);
    pTime->wHour = uint16_t(broken.tm_hour);
    pTime->wMinute = uint16_t(broken.tm_min);
    pTime->wSecond = uint16_t(broken.tm_sec);
    pTime->wMilliseconds = uint16_t(now.tv_usec / 1000);
}

} // namespace

void ZX_Time_GetSystemTime(ZX_SYSTEMTIME* pTime)
{
    fillTime(pTime, false);
}

void ZX_Time_GetLocalTime(ZX_SYSTEMTIME* pTime)
{
    fillTime(pTime, true);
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
