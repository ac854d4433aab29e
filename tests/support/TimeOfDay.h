#pragma once
// A local time the test chooses: the clock of the time-stamp tests.
#include <ctime>

inline std::tm TimeOfDay(int hour, int minute, int second) {
  std::tm t{};
  t.tm_year = 124;
  t.tm_mday = 1;
  t.tm_hour = hour;
  t.tm_min = minute;
  t.tm_sec = second;
  return t;
}
