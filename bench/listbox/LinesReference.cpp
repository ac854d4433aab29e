// The reference for bench/lines: the same operations on the obvious container, a sorted
// std::vector<std::u16string> (a string per line, binary search to insert, linear search to
// find), printed in bench_sorted_lines' format so that bench/run can set them side by side.
#include <malloc.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <random>
#include <string>
#include <vector>

#include "bench/listbox/ListLines.h"

namespace {

using Clock = std::chrono::steady_clock;

constexpr int kLines = 1000000;
constexpr int kSamples = 1000;  // fewer than the store's: each middle insert or erase moves half a million strings

// Only ASCII a to z change, by the fixed distance of 32 to their capitals (97 becomes 65); any
// other character compares by its code unit.
char16_t Fold(char16_t c) { return c >= u'a' && c <= u'z' ? static_cast<char16_t>(c - 32) : c; }

// Lines that differ only in ASCII case count as equal here, and a line that is the beginning of
// another sorts before it.
bool Less(const std::u16string& a, const std::u16string& b) {
  return std::lexicographical_compare(a.begin(), a.end(), b.begin(), b.end(),
                                      [](char16_t x, char16_t y) { return Fold(x) < Fold(y); });
}

bool StartsWith(const std::u16string& line, const std::u16string& prefix) {
  // This check also keeps the index below within the line. An empty prefix matches any line.
  if (line.size() < prefix.size()) return false;
  for (std::size_t i = 0; i < prefix.size(); ++i)
    if (Fold(line[i]) != Fold(prefix[i])) return false;
  return true;
}

int Insert(std::vector<std::u16string>& lines, const std::u16string& line) {
  // The upper bound lies behind all equal lines, so duplicates stay in the order they came. The
  // search relies on the list being sorted by the same Less.
  const auto at = std::upper_bound(lines.begin(), lines.end(), line, Less);
  return static_cast<int>(lines.insert(at, line) - lines.begin());
}

int FindPrefix(const std::vector<std::u16string>& lines, int startAfter, const std::u16string& prefix) {
  const int count = static_cast<int>(lines.size());
  for (int step = 1; step <= count; ++step) {
    const int index = (startAfter + step) % count;
    if (StartsWith(lines[static_cast<std::size_t>(index)], prefix)) return index;
  }
  return -1;
}

template <typename Op>
void Time(const char* what, int count, Op op) {
  double maxUs = 0;
  const auto begin = Clock::now();
  auto last = begin;
  for (int i = 0; i < count; ++i) {
    op(i);
    const auto now = Clock::now();
    maxUs = std::max(maxUs, std::chrono::duration<double, std::micro>(now - last).count());
    last = now;
  }
  std::printf("%-34s %10.3f us/op   (slowest %9.1f us)\n", what,
              std::chrono::duration<double, std::micro>(last - begin).count() / count, maxUs);
}

}  // namespace

int main() {
  std::mt19937 random(2024);
  const std::vector<std::u16string> received = listbench::Lines(kLines, random);
  std::size_t characters = 0;
  for (const auto& line : received) characters += line.size();

  // No capacity is reserved, so the vector's reallocations fall within the timed inserts and show
  // up in the slowest one.
  std::vector<std::u16string> lines;
  Time("insert at the end (1M lines)", kLines, [&](int i) { Insert(lines, received[static_cast<std::size_t>(i)]); });
  // What the strings hold: the vector's slots plus each heap block with its allocator header.
  std::size_t bytes = lines.capacity() * sizeof(std::u16string);
  // Up to 7 characters fit inside the string object itself, which the slots already count; only
  // longer lines own a heap block.
  for (const auto& line : lines)
    if (line.capacity() > 7) bytes += malloc_usable_size(const_cast<char16_t*>(line.data())) + sizeof(std::size_t);
  std::printf("%-34s %10.3f bytes/char  (%zu bytes for %zu characters)\n", "storage",
              static_cast<double>(bytes) / static_cast<double>(characters), bytes, characters);

  std::vector<std::u16string> middle;
  for (int i = 0; i < kSamples; ++i) middle.push_back(listbench::Received(43200, random));
  Time("insert in the middle", kSamples, [&](int i) { Insert(lines, middle[static_cast<std::size_t>(i)]); });

  std::vector<int> indexes;
  for (int i = 0; i < kLines; ++i) indexes.push_back(static_cast<int>(random() % lines.size()));
  std::size_t sink = 0;
  // The explicit copy makes this a read that hands out its own string, heap allocation included,
  // rather than a mere reference.
  Time("At, random line", kLines, [&](int i) { sink += std::u16string(lines[static_cast<std::size_t>(indexes[static_cast<std::size_t>(i)])]).size(); });
  char16_t buffer[256];
  Time("Length + CopyTo, random line", kLines, [&](int i) {
    const std::u16string& line = lines[static_cast<std::size_t>(indexes[static_cast<std::size_t>(i)])];
    if (line.size() <= 256) std::copy(line.begin(), line.end(), buffer);
    sink += buffer[0];
  });
  // A hit moves no strings, so this can afford more rounds than kSamples.
  Time("FindPrefix, hit near the start", 10000, [&](int i) {
    const int start = indexes[static_cast<std::size_t>(i)];
    const int count = static_cast<int>(lines.size());
    // When the start is the last line, the clamp yields that line's own prefix, which the wrapping
    // search reaches last unless another line shares it.
    sink += static_cast<std::size_t>(FindPrefix(lines, start, lines[static_cast<std::size_t>(std::min(start + 3, count - 1))].substr(0, 20)));
  });
  // Each comparison ends at the second character, since an hour begins with 0, 1 or 2.
  Time("FindPrefix, no match (whole list)", 20, [&](int) { sink += static_cast<std::size_t>(FindPrefix(lines, -1, u"[99")); });
  // The remainder follows the shrinking size, so an index drawn earlier stays valid.
  Time("Erase, random line", kSamples, [&](int i) {
    lines.erase(lines.begin() + indexes[static_cast<std::size_t>(i)] % static_cast<int>(lines.size()));
  });
  // Clearing destroys the strings but leaves the vector's slot array allocated.
  Time("Clear", 1, [&](int) { lines.clear(); });
  // Printing the sum keeps the results in use, so the compiler cannot drop the timed reads.
  std::printf("checksum %zu\n", sink);
  return 0;
}
