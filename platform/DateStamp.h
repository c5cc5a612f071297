#pragma once

#include <cstdint>

// The local date and time of day.
struct DateStamp {
    std::int32_t year = 0;     // e.g. 2026
    std::int32_t month = 0;    // 1..12
    std::int32_t day = 0;      // 1..31
    std::int32_t hour = 0;
    std::int32_t minute = 0;
    std::int32_t second = 0;
    std::int32_t millisecond = 0;

    static DateStamp now();
    // This stamp to the present moment.
    void refresh() { *this = now(); }
};
