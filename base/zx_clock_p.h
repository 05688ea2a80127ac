// Reads the wall clock into the library's calendar records; not part of the
// library's interface.
#ifndef ZX_CLOCK_P_H
#define ZX_CLOCK_P_H

#include <cstdint>
#include <ctime>
#include <sys/time.h>

namespace zx_clock {

// Fills the calendar fields and milliseconds of any record that has them
// (ZX_SYSTEMTIME, ZX_CURRENTTIME), in local time or in UTC.
template <class Record>
void Read(Record& record, bool local)
{
    timeval now;
    gettimeofday(&now, nullptr);
    time_t seconds = now.tv_sec;
    tm broken;
    if (local)
        localtime_r(&seconds, &broken);
    else
        gmtime_r(&seconds, &broken);
    record.wYear = uint16_t(broken.tm_year + 1900);
    record.wMonth = uint16_t(broken.tm_mon + 1);
    record.wDayOfWeek = uint16_t(broken.tm_wday);
    record.wDay = uint16_t(broken.tm_mday);
    record.wHour = uint16_t(broken.tm_hour);
    record.wMinute = uint16_t(broken.tm_min);
    record.wSecond = uint16_t(broken.tm_sec);
    record.wMilliseconds = uint16_t(now.tv_usec / 1000);
}

} // namespace zx_clock

#endif
