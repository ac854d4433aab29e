#pragma once
// What the flood benchmarks of both windows share: the figures of one run, socat's beside them,
// reading the received list back, and the table rows.
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "bench/support/BenchSupport.h"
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

// How the window lists each read: as text, or as a hex row (the memory goal is for text).
enum class Rows { Text, Hex };

// Where the received text starts in "<who> message: <text>" (or in a listed line).
std::size_t TextStart(std::u16string_view message);
// The received bytes a list holds, counted from its lines.
long long ListedBytes(HWND list, int& lines);

// socat's figures once it has ended, timed from startNs, and after a short wait for the other end
// of the flood; a failed run when socat does not end well within two minutes.
SocatRun SocatFinished(Child& socat, std::int64_t startNs, Child& otherEnd);

// A received message as its connection handed it to the window (WM_RECV_MESSAGE's wParam and
// lParam): its text, and the read's bytes when they follow that text rather than stand in it.
struct ListedMessage {
  std::u16string_view text;
  std::string_view bytes;
  bool hex = false;  // a hex row, its pairs after the text or in it

  // How many received bytes the row shows.
  std::size_t ShownBytes() const;
  // The received text of a text row, as bytes: what follows "message: ".
  std::string Ascii() const;
  // Whether that text begins so, read without a copy of it.
  bool Begins(std::string_view start) const;
};
ListedMessage MessageOf(WPARAM wParam, LPARAM lParam);

// What a window tells of each received message once it is listed: the message, and when.
using Listed = std::function<void(const ListedMessage& message, std::int64_t listedNs)>;

// One flood into a fresh window that lists what it receives in listId and hands each message to
// `listed`. Timed from start(), which begins the flood and returns the process that sends it (its
// end stops the wait should bytes go missing), until `bytes` received bytes are listed; then it
// waits for closed() to see the end of the stream.
WindowRun MeasureFlood(Window& window, int listId, Listed& listed, long long bytes, Rows rows,
                       const std::function<Child&()>& start, const std::function<bool()>& closed);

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
