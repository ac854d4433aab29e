// The list lines' time stamp from any broken-down time: FormatTimestampPrefix must give either
// nothing or "[HH:MM:SS] - " with the time's own fields, two digits each, and for a time of day
// in range always the latter.
//
// Input: the fields of the time, four bytes each, little-endian, in the order of struct tm.
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <string>

#include "fuzz/FuzzSupport.h"
#include "shared/Timestamp.h"

namespace {

int TakeInt(const std::uint8_t*& data, std::size_t& size) {
  std::uint32_t value = 0;
  for (int i = 0; i < 4 && size > 0; ++i, ++data, --size) value |= std::uint32_t{*data} << (8 * i);
  return static_cast<int>(value);
}

std::u16string Widen(const std::string& text) { return std::u16string(text.begin(), text.end()); }

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::tm time{};
  time.tm_sec = TakeInt(data, size);
  time.tm_min = TakeInt(data, size);
  time.tm_hour = TakeInt(data, size);
  time.tm_mday = TakeInt(data, size);
  time.tm_mon = TakeInt(data, size);
  time.tm_year = TakeInt(data, size);
  time.tm_wday = TakeInt(data, size);
  time.tm_yday = TakeInt(data, size);
  time.tm_isdst = TakeInt(data, size);
  time.tm_gmtoff = TakeInt(data, size);
  time.tm_zone = "UTC";

  const CString prefix = FormatTimestampPrefix(time);

  char expected[64];
  std::snprintf(expected, sizeof(expected), "[%02d:%02d:%02d] - ", time.tm_hour, time.tm_min, time.tm_sec);
  // A leap second (60) may come out either way.
  const bool inRange = time.tm_hour >= 0 && time.tm_hour <= 23 && time.tm_min >= 0 && time.tm_min <= 59 &&
                       time.tm_sec >= 0 && time.tm_sec <= 59;
  const bool shaped = std::strlen(expected) == 13 && prefix.view() == Widen(expected);
  if (inRange ? !shaped : !(prefix.IsEmpty() || shaped)) {
    fuzz::Fail("time stamp for " + std::to_string(time.tm_hour) + ":" + std::to_string(time.tm_min) + ":" +
               std::to_string(time.tm_sec) + ": got " + std::to_string(prefix.GetLength()) +
               " units: " + fuzz::Hex(prefix.view()) + " (\"" + ToUtf8(prefix.view()) + "\")");
  }
  return 0;
}
