#pragma once
// Calendar time and the local time of day, as the run-time library offers them.
#include <cstddef>
#include <cstdint>
#include <ctime>

#include "platform/text/WinTypes.h"

using __time64_t = std::int64_t;

__time64_t _time64(__time64_t* out);

// The calendar time now with its milliseconds, as _ftime64_s gives it (the zone fields are left 0).
struct __timeb64 {
  __time64_t time;
  unsigned short millitm;
  short timezone;
  short dstflag;
};
int _ftime64_s(__timeb64* out);
// 0 on success; EINVAL when the time cannot be converted.
int _localtime64_s(std::tm* result, const __time64_t* time);
// strftime into a wide buffer; 0 when the result does not fit.
std::size_t wcsftime(WCHAR* buffer, std::size_t size, const WCHAR* format, const std::tm* time);
