/*
 * Splits one reading of the system clock into local calendar fields and a millisecond.
 */
#include "platform/DateStamp.h"

#include <chrono>
#include <ctime>

DateStamp DateStamp::now() {
    using namespace std::chrono;
    const auto t = system_clock::now();
    const std::time_t seconds = system_clock::to_time_t(t);
    std::tm local{};
    localtime_r(&seconds, &local);
    DateStamp d;
    d.year = local.tm_year + 1900;
    d.month = local.tm_mon + 1;
    d.day = local.tm_mday;
    d.hour = local.tm_hour;
    d.minute = local.tm_min;
    d.second = local.tm_sec;
    // Taken from the same t as the seconds: 1234567 ms since the epoch leaves 567.
    d.millisecond = static_cast<std::int32_t>(duration_cast<milliseconds>(t.time_since_epoch()).count() % 1000);
    return d;
}
