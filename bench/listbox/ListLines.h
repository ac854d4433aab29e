#pragma once
// The lines both list benchmarks insert: about 60 characters each, as a flood of short messages
// fills a received list; time stamps ascend through one day, lines of one second in any order.
#include <cstdio>
#include <random>
#include <string>
#include <vector>

namespace listbench {

inline std::u16string Ascii(const std::string& text) { return std::u16string(text.begin(), text.end()); }

inline std::u16string Received(int second, std::mt19937& random) {
  char stamp[32];
  std::snprintf(stamp, sizeof stamp, "[%02d:%02d:%02d] - ", second / 3600 % 24, second / 60 % 60, second % 60);
  const unsigned client = random() % 500;
  std::u16string line = Ascii(stamp) + Ascii(std::to_string(client) + ": Client" + std::to_string(client) + " says " +
                                             std::to_string(random() % 100000) + " ");
  while (line.size() < 60) line += static_cast<char16_t>(u'a' + line.size() % 26);
  return line;
}

inline std::vector<std::u16string> Lines(int count, std::mt19937& random) {
  std::vector<std::u16string> lines;
  lines.reserve(static_cast<std::size_t>(count));
  for (int i = 0; i < count; ++i) lines.push_back(Received(static_cast<int>(static_cast<long long>(i) * 86400 / count), random));
  return lines;
}

}  // namespace listbench
