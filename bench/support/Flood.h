#pragma once
// What the flood benchmarks of both windows share: the figures of one run, socat's beside them,
// reading the received list back, and the table rows.
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/text/WinTypes.h"

namespace bench {

struct SocatRun {
  double seconds = -1;  // < 0 when it failed
  double cpu = 0;
  long peakKb = 0;
};

// One flood into a window, from the first byte sent to the last one listed.
struct WindowRun {
  double seconds = 0, cpu = 0, queued = 0;  // wall, CPU, and waiting for a CPU
  long long reads = 0, inList = 0;          // messages listed, and received bytes the list holds
  int lines = 0;
  bool complete = false;  // every byte listed once, one line a read, the end of the stream seen
  long hwmBeforeKb = 0, hwmAfterKb = 0;
};

// Where the received text starts in "<who> message: <text>" (or in a listed line).
std::size_t TextStart(std::u16string_view message);
// The received bytes a list holds, counted from its lines.
long long ListedBytes(HWND list, int& lines);

// How the window lists each read: as text, or as a hex row (the memory goal is for text).
enum class Rows { Text, Hex };

// Prints both sides and the table rows: the median run of each, the memory of the first window
// run (the process's peak is only fresh then). `who` names the window; `rateTarget` is the share
// of socat's rate it is to reach, counting the bytes received.
void ReportFlood(const std::string& who, double rateTarget, Rows rows, long long bytes, const std::string& text,
                 std::vector<SocatRun> socat, std::vector<WindowRun> runs);

// Measures socat receiving the flood `referenceRuns` times, then the window `runs` times, and
// reports both; 1 when socat received nothing.
int CompareFlood(const std::string& who, double rateTarget, Rows rows, long long bytes, const std::string& text,
                 int referenceRuns, int runs, const std::function<SocatRun()>& socatReceives,
                 const std::function<WindowRun()>& windowReceives);

}  // namespace bench
