/*
 * Times a flood of received bytes into a window and into socat, and turns the two into table rows.
 * CompareFlood runs the callers' callbacks, socat first and then the window, and hands the figures
 * to ReportFlood. A window run passes through MeasureFlood, which installs a hook that adds up the
 * bytes of each listed message until the expected total is reached. ListedBytes then reads the
 * list back, so for text rows a run is complete only when the rows hold exactly the bytes sent.
 * Both counts find the received text through TextStart.
 */
#include "bench/support/Flood.h"

#include <algorithm>
#include <cstdio>

#include "bench/support/BenchSupport.h"
#include "platform/testing/Testing.h"
#include "platform/ui/Wnd.h"
#include "shared/receiving/ReceivedRow.h"

namespace bench {

// Without the marker the result is the message's size, so what follows is empty and such a line
// counts as 0 bytes. In "A message: abc" the marker is at 2, the text starts at 11, and 14 - 11
// leaves 3 bytes.
std::size_t TextStart(std::u16string_view message) {
  const std::size_t at = message.find(u"message: ");
  return at == std::u16string_view::npos ? message.size() : at + 9;
}

// Bytes handed over beside the text are counted as they are; the text is measured only when there
// are none.
std::size_t ListedMessage::ShownBytes() const {
  if (!bytes.empty()) return bytes.size();
  const std::size_t shown = text.size() - TextStart(text);
  // A hex row shows n bytes in 4n + 1 characters.
  return hex ? (shown + 3) / 4 : shown;
}

// Each UTF-16 unit is narrowed to one char, which keeps ASCII intact. A hex row's bytes are left
// out, since its text is not the received text.
std::string ListedMessage::Ascii() const {
  const std::u16string_view shown = text.substr(TextStart(text));
  std::string ascii(shown.begin(), shown.end());
  if (!hex) ascii += bytes;
  return ascii;
}

// When nothing follows the marker, a text row's content is in `bytes`, so the comparison is made
// there. Otherwise the size test comes first, because std::equal would read past the end of a
// shorter text.
bool ListedMessage::Begins(std::string_view start) const {
  const std::u16string_view shown = text.substr(TextStart(text));
  if (shown.empty() && !hex) return bytes.starts_with(start);
  return shown.size() >= start.size() && std::equal(start.begin(), start.end(), shown.begin());
}

// The result only views the strings behind wParam and lParam, so it must not be kept after they
// are gone. A zero lParam means no marks: the text is then all there is, and the row is not hex.
ListedMessage MessageOf(WPARAM wParam, LPARAM lParam) {
  ListedMessage message;
  message.text = reinterpret_cast<const CString*>(wParam)->view();
  if (const auto* marks = reinterpret_cast<const ReceivedRowMarks*>(lParam)) {
    message.bytes = marks->bytes;
    message.hex = marks->hexFrom >= 0;
  }
  return message;
}

long long ListedBytes(HWND list, int& lines) {
  lines = static_cast<int>(SendMessageW(list, LB_GETCOUNT, 0, 0));
  long long bytes = 0;
  std::u16string buffer;
  for (int i = 0; i < lines; ++i) {
    const auto length = static_cast<int>(SendMessageW(list, LB_GETTEXTLEN, static_cast<WPARAM>(i), 0));
    // LB_GETTEXT also writes a terminating null. The buffer gets one unit more for it and is cut
    // back afterwards, or each row would count one byte too many.
    buffer.resize(static_cast<std::size_t>(length) + 1);
    SendMessageW(list, LB_GETTEXT, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(buffer.data()));
    buffer.resize(static_cast<std::size_t>(length));
    bytes += static_cast<long long>(buffer.size() - TextStart(buffer));
  }
  return bytes;
}

SocatRun SocatFinished(Child& socat, std::int64_t startNs, Child& otherEnd) {
  SocatRun run;
  // Both a timeout (-1) and a bad exit status leave `seconds` at -1, which CompareFlood takes as
  // failure. The wait has a timeout because the peak memory is sampled during it.
  if (socat.Wait(120'000) != 0) return run;
  // Taken before waiting for the other end, so that wait does not lengthen the measured time.
  run.seconds = SecondsSince(startNs);
  run.cpu = socat.CpuSeconds();
  run.peakKb = socat.PeakKb();
  otherEnd.Wait(5000);
  return run;
}

WindowRun MeasureFlood(Window& window, int listId, Listed& listed, long long bytes, Rows rows,
                       const std::function<Child&()>& start, const std::function<bool()>& closed) {
  WindowRun run;
  const bool hex = rows == Rows::Hex;
  long long listedBytes = 0;
  std::int64_t doneNs = 0;
  listed = [&](const ListedMessage& message, std::int64_t when) {
    listedBytes += static_cast<long long>(message.ShownBytes());
    ++run.reads;
    // Only the first message to reach the total sets the time; later ones are still counted in
    // `reads`.
    if (!doneNs && listedBytes >= bytes) doneNs = when;
  };

  // Drawing comes before the first VmHWM reading, so its one-time memory is part of the baseline
  // and not of the growth.
  window.DrawOnce(listId);
  run.hwmBeforeKb = StatusKb("VmHWM");
  const double cpuBefore = CpuSeconds();
  const double queuedBefore = RunQueueSeconds();
  const std::int64_t startNs = NowNs();
  Child& sender = start();
  // A sender that exits with 0 does not end the wait, as its last bytes may not be listed yet.
  // Only a failure status does, or the limit of 300 seconds.
  testing_support::PumpUntil([&] { return doneNs != 0 || sender.Wait(0) > 0; }, 300'000);
  run.cpu = CpuSeconds() - cpuBefore;
  run.queued = RunQueueSeconds() - queuedBefore;
  // The end is the moment the hook noted, not when the pump returned. If bytes went missing, the
  // time up to now stands in and the run is marked incomplete below.
  run.seconds = static_cast<double>((doneNs ? doneNs : NowNs()) - startNs) / 1e9;
  // CPU and queue time are already taken, so waiting for the close adds nothing to them.
  const bool ended = testing_support::PumpUntil(closed, 10'000);
  run.hwmAfterKb = StatusKb("VmHWM");
  run.inList = ListedBytes(window.Item(listId), run.lines);
  // The list's hex rows hold characters, not the bytes: only the count of rows is checked then.
  run.complete = doneNs && ended && (hex || run.inList == bytes) && run.lines == run.reads;
  // The hook counts into this frame: the window must not call it once the frame is gone.
  listed = nullptr;
  return run;
}

void ReportFlood(const std::string& who, double rateTarget, Rows rows, long long bytes, const std::string& text,
                 std::vector<SocatRun> socatRuns, std::vector<WindowRun> runs) {
  const double mb = static_cast<double>(bytes) / 1e6;
  for (const SocatRun& run : socatRuns)
    std::printf("socat: %.3f s, %.0f MB/s; CPU %.2f s (%.0f MB per CPU second); peak RSS %ld KB\n", run.seconds,
                mb / run.seconds, run.cpu, mb / run.cpu, run.peakKb);
  // A single incomplete run turns every row that has a target to "NO", even if the median run was
  // complete.
  bool complete = !runs.empty();
  for (const WindowRun& run : runs) {
    complete = complete && run.complete;
    std::printf("%s: %.3f s, %.0f MB/s, %lld reads (%.0f bytes a read), %d lines, %lld bytes in the list%s; "
                "CPU %.2f s (%.0f MB per CPU second), %.2f s waiting for a CPU\n",
                who.c_str(), run.seconds, mb / run.seconds, run.reads, static_cast<double>(bytes) / static_cast<double>(run.reads),
                run.lines, run.inList, run.complete ? "" : " INCOMPLETE", run.cpu, mb / run.cpu, run.queued);
  }
  if (runs.empty() || socatRuns.empty()) return;  // a run for profiling: nothing to set beside it

  // Copied before the sort below reorders the runs. VmHWM never falls by itself, so a later run
  // reusing the same memory would show too little growth.
  const WindowRun first = runs.front();
  // For 200,000,000 bytes, a growth of 97,656 KB gives about 0.50 bytes a received byte.
  const double perByte = static_cast<double>(first.hwmAfterKb - first.hwmBeforeKb) * 1024.0 / static_cast<double>(bytes);
  std::printf("%s: VmHWM %ld -> %ld KB in the first run: %.2f bytes of peak RSS a received byte\n", who.c_str(),
              first.hwmBeforeKb, first.hwmAfterKb, perByte);

  auto bySeconds = [](const auto& a, const auto& b) { return a.seconds < b.seconds; };
  std::sort(socatRuns.begin(), socatRuns.end(), bySeconds);
  std::sort(runs.begin(), runs.end(), bySeconds);
  // The middle by time: index 1 of 3 runs; of 4 runs index 2, the slower of the middle two.
  const SocatRun& socat = socatRuns[socatRuns.size() / 2];
  const WindowRun& ours = runs[runs.size() / 2];
  const double rate = mb / ours.seconds, socatRate = mb / socat.seconds;
  const double cpuRate = mb / ours.cpu, socatCpuRate = mb / socat.cpu;
  // socat is a process of its own for each run, so its whole peak is used where the window's
  // figure is a growth.
  const double socatPerByte = static_cast<double>(socat.peakKb) * 1024.0 / static_cast<double>(bytes);

  const std::string flood = Format("Flood %.0f MB%s -> %s", mb, text == "random" ? " of random text" : "", who.c_str());
  const std::string median = Format(", median of %zu", runs.size());
  // The share of the CPU each took stands beside the rate: a loaded machine lowers the one, not the other.
  Result(flood + ": rate (MB/s" + median + "; MB per CPU second)", Format("%.0f (%.0f)", rate, cpuRate),
         Format("socat %.0f (%.0f)", socatRate, socatCpuRate), Format("%.2f", rate / socatRate),
         Format(">= %.2f", rateTarget), Met(complete && rate >= rateTarget * socatRate));
  Result(flood + ": MB per CPU second", Format("%.0f", cpuRate), Format("socat %.0f", socatCpuRate),
         Format("%.2f", cpuRate / socatCpuRate), "-", "-");
  // Hex rows hold several characters a byte: the memory goal is for text.
  const bool textRows = rows == Rows::Text;
  Result(flood + ": peak RSS growth per byte", Format("%.2f", perByte), Format("socat %.3f (whole peak)", socatPerByte),
         Format("%.0f", perByte / socatPerByte), textRows ? "<= 1.1" : "-", textRows ? Met(complete && perByte <= 1.1) : "-");
  Result(flood + ": every byte listed, one line a read", complete ? "yes" : "NO", "-", "-", "all", Met(complete));
}

int CompareFlood(const std::string& who, double rateTarget, Rows rows, long long bytes, const std::string& text,
                 int referenceRuns, int runs, const std::function<SocatRun()>& socatReceives,
                 const std::function<WindowRun()>& windowReceives) {
  std::vector<SocatRun> socat;
  for (int i = 0; i < referenceRuns; ++i) {
    socat.push_back(socatReceives());
    // The first failed reference run ends the comparison before any window is opened. With
    // `referenceRuns` 0 the windows still run, but only their details are printed.
    if (socat.back().seconds < 0) {
      std::fprintf(stderr, "socat did not receive the flood\n");
      return 1;
    }
  }
  std::vector<WindowRun> ours;
  for (int i = 0; i < runs; ++i) ours.push_back(windowReceives());
  ReportFlood(who, rateTarget, rows, bytes, text, socat, ours);
  return 0;  // measured; whether it met its target is in the table
}

}  // namespace bench
