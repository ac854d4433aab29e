// Calendar time through the C library. The wide formatting goes through wchar_t, which is UTF-32
// here, and back to our UTF-16.
#include "platform/text/Time.h"

#include <cerrno>
#include <cstring>
#include <cwchar>
#include <string>

namespace {

// The run-time library converts times from 1970 up to the end of the year 3000 and calls
// anything outside that range an invalid argument.
constexpr __time64_t kMaxTime = 32535215999;

std::wstring ToWide(const WCHAR* text) {
  std::wstring out;
  for (; *text; ++text) {
    const char32_t u = *text;
    if (u >= 0xD800 && u <= 0xDBFF && text[1] >= 0xDC00 && text[1] <= 0xDFFF) {
      out += static_cast<wchar_t>(0x10000 + ((u - 0xD800) << 10) + (char32_t{text[1]} - 0xDC00));
      ++text;
    } else {
      out += static_cast<wchar_t>(u);
    }
  }
  return out;
}

// The run-time library refuses a time of day whose fields are out of range rather than printing
// them as they are ("[100:-1:…]"). Only the time-of-day fields are checked: they are all the
// programs format.
bool TimeOfDayInRange(const std::tm& t) {
  return t.tm_sec >= 0 && t.tm_sec <= 60 && t.tm_min >= 0 && t.tm_min <= 59 && t.tm_hour >= 0 && t.tm_hour <= 23;
}

}  // namespace

int _ftime64_s(__timeb64* out) {
  if (!out) return EINVAL;
  timespec now{};
  clock_gettime(CLOCK_REALTIME, &now);
  *out = {};
  out->time = static_cast<__time64_t>(now.tv_sec);
  out->millitm = static_cast<unsigned short>(now.tv_nsec / 1000000);
  return 0;
}

__time64_t _time64(__time64_t* out) {
  const __time64_t now = static_cast<__time64_t>(std::time(nullptr));
  if (out) *out = now;
  return now;
}

int _localtime64_s(std::tm* result, const __time64_t* time) {
  if (!result) return EINVAL;
  if (!time || *time < 0 || *time > kMaxTime) {
    // As the run-time library does: every field -1, so a caller that ignores the error sees it.
    std::memset(result, 0xFF, sizeof(*result));
    return EINVAL;
  }
  const std::time_t t = static_cast<std::time_t>(*time);
  if (!localtime_r(&t, result)) {
    std::memset(result, 0xFF, sizeof(*result));
    return EINVAL;
  }
  return 0;
}

std::size_t wcsftime(WCHAR* buffer, std::size_t size, const WCHAR* format, const std::tm* time) {
  if (!buffer || size == 0 || !format || !time) return 0;
  if (!TimeOfDayInRange(*time)) {
    buffer[0] = 0;
    return 0;
  }
  const std::wstring wideFormat = ToWide(format);
  // Each UTF-16 unit holds at most one character, so `size` wide characters are enough room.
  std::wstring formatted(size, L'\0');
  const std::size_t n = std::wcsftime(formatted.data(), size, wideFormat.c_str(), time);
  if (n == 0) {
    buffer[0] = 0;
    return 0;
  }
  std::size_t written = 0;
  for (std::size_t i = 0; i < n; ++i) {
    const auto c = static_cast<char32_t>(formatted[i]);
    const std::size_t units = c >= 0x10000 ? 2 : 1;
    if (written + units >= size) {  // leave room for the terminator
      buffer[0] = 0;
      return 0;
    }
    if (units == 2) {
      buffer[written++] = static_cast<WCHAR>(0xD800 + ((c - 0x10000) >> 10));
      buffer[written++] = static_cast<WCHAR>(0xDC00 + ((c - 0x10000) & 0x3FF));
    } else {
      buffer[written++] = static_cast<WCHAR>(c);
    }
  }
  buffer[written] = 0;
  return written;
}
