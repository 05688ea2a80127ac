#pragma once

#include <cstdint>

namespace TarnLib {

// A local date and time as the date edit exchanges it.
struct ZxDateTime
{
    std::uint16_t year = 0;
    std::uint16_t month = 0;
    std::uint16_t day = 0;
    std::uint16_t hour = 0;
    std::uint16_t minute = 0;
    std::uint16_t second = 0;

    bool operator==(const ZxDateTime &other) const
    {
        return year == other.year && month == other.month && day == other.day && hour == other.hour
            && minute == other.minute && second == other.second;
    }
    bool operator!=(const ZxDateTime &other) const { return !(*this == other); }
};

} // namespace TarnLib
