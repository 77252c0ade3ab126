#pragma once
// Shell helpers of the file list.

#include "QorBasic.h"

#include <cstdint>

// Unix seconds and nanoseconds as a local date-time; 0 when the time cannot
// be converted (outside the years 1 to 9999, or no local time for it).
TDateTime FileTimeToLocalDateTime(int64_t ASeconds, int64_t ANanoseconds);
