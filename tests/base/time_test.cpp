/*
 * Checks the system and local time getters, the zone fields of the current time, sleeping and the
 * clock against the C library, with each test fixing TZ through ZoneScope.
 */
#include "zx_crt.h"
#include "zx_time.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <ctime>
#include <string>

namespace {

// Sets TZ for one test and restores it afterwards.
class ZoneScope {
public:
    // Remembers whether TZ was set at all, because an absent TZ must be unset again rather than
    // restored as an empty value. tzset makes the library read the new value.
    explicit ZoneScope(const char* zone)
    {
        const char* old = getenv("TZ");
        m_hadZone = old != nullptr;
        if (old)
            m_oldZone = old;
        setenv("TZ", zone, 1);
        tzset();
    }
    ~ZoneScope()
    {
        if (m_hadZone)
            setenv("TZ", m_oldZone.c_str(), 1);
        else
            unsetenv("TZ");
        tzset();
    }

private:
    bool m_hadZone = false;
    std::string m_oldZone;
};

TEST(Time, SystemTimeIsUtcNow)
{
    // In POSIX TZ syntax, "UTC-8" is eight hours east of UTC.
    ZoneScope zone("UTC-8");
    time_t before = time(nullptr);
    ZX_SYSTEMTIME utc;
    ZX_Time_GetSystemTime(&utc);
    ZX_SYSTEMTIME local;
    ZX_Time_GetLocalTime(&local);
    tm expected;
    gmtime_r(&before, &expected);
    EXPECT_EQ(utc.wYear, expected.tm_year + 1900);
    EXPECT_EQ(utc.wMonth, expected.tm_mon + 1);
    EXPECT_EQ(utc.wDayOfWeek, expected.tm_wday);
    EXPECT_LT(utc.wMilliseconds, 1000);
    // Eight hours east of UTC, unless the test straddles a minute.
    if (utc.wMinute == local.wMinute) {
        EXPECT_EQ(local.wHour, (utc.wHour + 8) % 24);
    }
    ZX_Time_GetSystemTime(nullptr);
    ZX_Time_GetLocalTime(nullptr);
}

// The zone fields keep the sign written in the TZ string: "UTC-8" gives -8, and "IST-5:30" gives
// -5 and 30.
TEST(Time, CurrentTimeCarriesTheZone)
{
    const struct {
        const char* zone;
        int hours;
        int minutes;
    } rows[] = {{"UTC-8", -8, 0}, {"IST-5:30", -5, 30}, {"EST5", 5, 0}, {"UTC0", 0, 0}};
    for (const auto& row : rows) {
        ZoneScope zone(row.zone);
        ZX_CURRENTTIME now;
        ZXCRT_GetCurrentSystemTime(&now);
        EXPECT_EQ(now.tzHour, row.hours) << row.zone;
        EXPECT_EQ(now.tzMinute, row.minutes) << row.zone;
        EXPECT_GE(now.wYear, 2024);
        EXPECT_GE(now.wDay, 1);
        EXPECT_LE(now.wDayOfWeek, 6);
    }
}

// A 30 ms sleep must take at least that long on the steady clock. The clock must not go backwards
// across a busy loop, whose volatile sink keeps the loop from being optimized away.
TEST(Time, SleepAndClock)
{
    auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(ZX_Time_Sleep(30), 0);
    auto slept = std::chrono::steady_clock::now() - start;
    EXPECT_GE(slept, std::chrono::milliseconds(30));
    EXPECT_EQ(ZX_Time_Sleep(0), 0);

    int64_t before = ZX_Time_GetClock();
    volatile double sink = 0;
    for (int i = 0; i < 20000000; ++i)
        sink = sink + i * 0.5;
    EXPECT_GE(ZX_Time_GetClock(), before);
}

} // namespace
