// Time of day, processor clock and sleeping.
#ifndef ZX_TIME_H
#define ZX_TIME_H

#include <cstdint>

struct ZX_SYSTEMTIME {
    uint16_t wYear;
    uint16_t wMonth;     // 1-12
    uint16_t wDayOfWeek; // 0 Sunday to 6
    uint16_t wDay;
    uint16_t wHour;
    uint16_t wMinute;
    uint16_t wSecond;
    uint16_t wMilliseconds;
};

// UTC and local time of day; a null record does nothing.
void ZX_Time_GetSystemTime(ZX_SYSTEMTIME* pTime);
void ZX_Time_GetLocalTime(ZX_SYSTEMTIME* pTime);
// Processor time used by the process, in milliseconds.
int64_t ZX_Time_GetClock();
int ZX_Time_Sleep(uint32_t milliseconds);

#endif
