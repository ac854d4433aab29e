// Times the sorted list's line store on a million received lines of about 60 characters, the
// way a flood fills the list: time stamps ascending, lines of the same second in any order.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <random>
#include <string>
#include <vector>

#include "platform/lines/SortedLines.h"

namespace {

using Clock = std::chrono::steady_clock;

constexpr int kLines = 1000000;
constexpr int kSamples = 10000;

std::u16string Ascii(const std::string& text) { return std::u16string(text.begin(), text.end()); }

// The hour wraps at 24, so any count of seconds gives a two-digit hour: 43200 becomes "[12:00:00]
// - ", 13 characters.
std::u16string Stamp(int second) {
  char stamp[32];
  std::snprintf(stamp, sizeof stamp, "[%02d:%02d:%02d] - ", second / 3600 % 24, second / 60 % 60, second % 60);
  return Ascii(stamp);
}

// "[HH:MM:SS] - 12: Client12 says 4711 ..." padded to 60 characters.
std::u16string Received(int second, std::mt19937& random) {
  const unsigned client = random() % 500;
  // Before padding, a line has at most 39 characters (13 of stamp, 26 of client and number), so
  // each one ends at exactly 60. The filler letter follows from the current length: at 39 it is 39
  // % 26 = 13, an 'n'.
  std::u16string line = Stamp(second) + Ascii(std::to_string(client) + ": Client" + std::to_string(client) +
                                              " says " + std::to_string(random() % 100000) + " ");
  while (line.size() < 60) line += static_cast<char16_t>(u'a' + line.size() % 26);
  return line;
}

struct Timing {
  double meanUs = 0;
  double maxUs = 0;
};

// Each operation's end time is also the next one's start, so one clock read per operation serves
// both figures, and that read is part of what is measured. The count divides the total, so it must
// be above zero.
template <typename Op>
Timing Time(int count, Op op) {
  Timing timing;
  const auto begin = Clock::now();
  auto last = begin;
  for (int i = 0; i < count; ++i) {
    op(i);
    const auto now = Clock::now();
    timing.maxUs = std::max(timing.maxUs, std::chrono::duration<double, std::micro>(now - last).count());
    last = now;
  }
  timing.meanUs = std::chrono::duration<double, std::micro>(last - begin).count() / count;
  return timing;
}

void Report(const char* what, const Timing& timing) {
  std::printf("%-34s %10.3f us/op   (slowest %9.1f us)\n", what, timing.meanUs, timing.maxUs);
}

}  // namespace

int main() {
  std::mt19937 random(2024);
  std::vector<std::u16string> received;
  received.reserve(kLines);
  std::size_t characters = 0;
  for (int i = 0; i < kLines; ++i) {
    received.push_back(Received(static_cast<int>(static_cast<long long>(i) * 86400 / kLines), random));
    characters += received.back().size();
  }

  SortedLines lines;
  int failed = 0;
  // A negative return counts as a failed insert, and the total decides the exit code.
  Report("insert at the end (1M lines)", Time(kLines, [&](int i) { failed += lines.Insert(received[static_cast<std::size_t>(i)]) < 0; }));
  std::printf("%-34s %10.3f bytes/char  (%zu bytes for %zu characters)\n", "storage", static_cast<double>(lines.StorageBytes()) / static_cast<double>(characters),
              lines.StorageBytes(), characters);

  std::vector<std::u16string> middle;
  for (int i = 0; i < kSamples; ++i) {
    // Noon stamps sort near the half of the list. The lines are built beforehand to keep their
    // making out of the timing.
    middle.push_back(Received(43200, random));
    characters += middle.back().size();
  }
  Report("insert in the middle", Time(kSamples, [&](int i) { failed += lines.Insert(middle[static_cast<std::size_t>(i)]) < 0; }));

  std::vector<int> indexes;
  // Drawn after the middle inserts, so the range covers those lines too.
  for (int i = 0; i < kLines; ++i) indexes.push_back(static_cast<int>(random() % static_cast<unsigned>(lines.Count())));
  std::size_t sink = 0;
  Report("At, random line", Time(kLines, [&](int i) { sink += lines.At(indexes[static_cast<std::size_t>(i)]).size(); }));
  char16_t buffer[256];
  Report("Length + CopyTo, random line", Time(kLines, [&](int i) {
           const int index = indexes[static_cast<std::size_t>(i)];
           if (lines.Length(index) <= 256) lines.CopyTo(index, buffer);
           sink += buffer[0];
         }));

  // A client's line a little after the start: the search ends at the first lines it looks at.
  Report("FindPrefix, hit near the start", Time(kSamples, [&](int i) {
           const int start = indexes[static_cast<std::size_t>(i)];
           // The clamp keeps the index valid when the start is among the last three lines.
           // Fetching the prefix is timed along with the search.
           sink += static_cast<std::size_t>(lines.FindPrefix(start, lines.At(std::min(start + 3, lines.Count() - 1)).substr(0, 20)));
         }));
  // No hour reaches 99, so nothing can match.
  Report("FindPrefix, no match (whole list)", Time(20, [&](int) { sink += static_cast<std::size_t>(lines.FindPrefix(-1, u"[99")); }));

  // The indexes were drawn for a fuller list; the remainder brings them back into range as it
  // shrinks.
  Report("Erase, random line", Time(kSamples, [&](int i) { lines.Erase(indexes[static_cast<std::size_t>(i)] % lines.Count()); }));
  Report("Clear", Time(1, [&](int) { lines.Clear(); }));

  std::printf("%d inserts failed; checksum %zu\n", failed, sink);
  return failed == 0 ? 0 : 1;
}
