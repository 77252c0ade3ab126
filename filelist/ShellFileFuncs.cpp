/*
 * Converts a file's Unix time stamp to a local TDateTime. 0 stands for any time that cannot be
 * converted.
 */
#include "ShellFileFuncs.h"

#include <algorithm>
#include <ctime>

TDateTime FileTimeToLocalDateTime(int64_t ASeconds, int64_t ANanoseconds)
{
    // Nanoseconds outside one second give 0.
    if (ANanoseconds < 0 || ANanoseconds >= 1000000000)
        return 0;
    const auto seconds = static_cast<time_t>(ASeconds);
    // The round trip catches a time_t too narrow for the seconds.
    if (static_cast<int64_t>(seconds) != ASeconds)
        return 0;
    struct tm local { };
    if (!localtime_r(&seconds, &local))
        return 0;
    TDateTime day = 0;
    TDateTime time = 0;
    // A leap second's 60 is held at 59.
    if (!TryEncodeDate(local.tm_year + 1900, local.tm_mon + 1, local.tm_mday, day) ||
        !TryEncodeTime(local.tm_hour, local.tm_min, std::min(local.tm_sec, 59), 0, time))
        return 0;
    // Before 1900 the day is negative and the time of day still counts
    // forward from its start.
    const double fraction = time + static_cast<double>(ANanoseconds) / 1e9 / 86400.0;
    // Noon plus 500000000 ns gives a fraction of 0.5 + 0.5/86400.
    return day < 0 ? day - fraction : day + fraction;
}
