// Kestrane's real window, headless, under load from the tools in bench/tools:
//   bench_kestrane flood [bytes] [socat runs] [cycle|random] [runs] [--milliseconds|--hex]
//                                              one peer floods a fresh window `runs` times;
//                                              socat receives the same flood
//   bench_kestrane scale <count> <per-second>  many connections held; a plain epoll server too
//   bench_kestrane liveness [seconds] [tries] [interval-ms] [log file]
//                                              two peers flood (for at most `seconds`) while a
//                                              third sends lines and the window's Send is clicked
//   bench_kestrane flood-log <log file> [bytes] [runs]
//                                              floods without and with --log, in turns
//   bench_kestrane flood-hex [bytes] [runs]    the same without and with Show as Hex
//   bench_kestrane flood-split <text> [bytes] [runs]  the same by read and split at line feeds
//   bench_kestrane flood-capture <file> [bytes] [runs]
//                                              the same without and with --capture
//   bench_kestrane flood-replies [bytes] [runs]
//                                              the same without and with 20 reply rules, none of
//                                              which matches (one a regular expression)
//   bench_kestrane over-limit [bytes] [limit]  a flood larger than the memory limit: reading
//                                              pauses; what is listed and what waits in the kernel
//                                              add up to what was sent, and Clear lets the rest in
// Each prints its details, then RESULT lines for bench/run's table. One figure per process, so
// that each has the process's memory to itself.
#include <sys/ioctl.h>
#include <sys/socket.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "bench/kestrane/BenchDialog.h"
#include "bench/support/BenchSupport.h"
#include "bench/support/Flood.h"
#include "platform/ui/CommandLine.h"
#include "platform/testing/Testing.h"
#include "platform/ui/capture/MemoryLimit.h"
#include "platform/ui/Wnd.h"
#include "platform/net/Reactor.h"
#include "platform/ui/capture/LineBudget.h"
#include "platform/capture/CaptureFile.h"
#include "platform/ui/capture/LogFile.h"
#include "platform/ui/lists/ReceiveSettingsState.h"
#include "platform/ui/dialog/MessageBoxes.h"
#include "server/KestraneApp.h"

namespace {

using bench::Format;
using bench::Listen;
using bench::NowNs;
using bench::SecondsSince;
using bench::Tool;

// Pumps the window's loop until the child prints a line; false after the timeout.
bool ReadLinePumping(bench::Child& child, std::string& line, int timeoutMs) {
  return testing_support::PumpUntil([&] { return child.ReadLine(line, 0); }, timeoutMs);
}

// ---------------------------------------------------------------------------------------- flood

// socat receiving the flood, listening before the flooder starts.
bench::SocatRun SocatReceives(long long bytes, const std::string& text) {
  const std::uint16_t port = bench::FreePort();
  bench::Child socat({"socat", "-u", Format("TCP-LISTEN:%u,bind=127.0.0.1,reuseaddr", port), "/dev/null"});
  if (!bench::WaitListening(port, 5000)) return {};
  const std::int64_t start = NowNs();
  bench::Child flooder({Tool("kd_flooder"), "connect", std::to_string(port), std::to_string(bytes), "0", text});
  return bench::SocatFinished(socat, start, flooder);
}

// The --log file of a run, written from the start: null without a path.
std::unique_ptr<ui::LogFile> FreshLog(const std::string& path) {
  if (path.empty()) return nullptr;
  ::unlink(path.c_str());
  std::string reason;
  auto log = ui::LogFile::Open(path, reason);
  if (!log) {
    std::fprintf(stderr, "cannot open log file '%s': %s\n", path.c_str(), reason.c_str());
    std::exit(1);
  }
  return log;
}

// The --capture file of a run, written from the start: null without a path.
std::unique_ptr<capture::CaptureFile> FreshCapture(const std::string& path) {
  if (path.empty()) return nullptr;
  std::string reason;
  auto capture = capture::CaptureFile::Open(path, reason, nullptr);
  if (!capture) {
    std::fprintf(stderr, "cannot open capture file '%s': %s\n", path.c_str(), reason.c_str());
    std::exit(1);
  }
  return capture;
}

// What a flood run adds to the plain window: an option of the program.
enum class Extra { None, Log, Hex, Capture, Replies, Split };

// Twenty rules that a flood of printable text never matches, each looking at every row: what
// Reply Automatically costs a program whose rules wait for another protocol.
std::vector<ReplyRuleSettings> NeverMatchingRules() {
  std::vector<ReplyRuleSettings> rules;
  const RuleWhen kinds[] = {RuleWhen::Is, RuleWhen::Starts, RuleWhen::Contains, RuleWhen::Ends};
  for (int i = 0; i < 19; ++i) {
    ReplyRuleSettings rule;
    rule.when = kinds[i % 4];
    rule.pattern = u"\\x01\\x02" + std::u16string(1, static_cast<char16_t>(u'a' + i));
    rule.reply = u"never";
    rules.push_back(rule);
  }
  // An expression as the shipped profiles write them, anchored at the message's start (redis.json's
  // PING). NOTE: one that must search a whole row (unanchored, no literal to look for first, such
  // as [\x00-\x08]{2}) costs RE2's automaton a pass over every byte: about 0.6 of the rate here.
  ReplyRuleSettings expression;
  expression.when = RuleWhen::Matches;
  expression.pattern = u"(?i)^\\*1\\r\\n\\$4\\r\\nping\\r\\n$";
  expression.reply = u"never";
  rules.push_back(expression);
  return rules;
}

// One flood into a fresh window, until every byte is listed and the connection has left; with
// the extra, as its option does (--log and --capture write to the path).
bench::WindowRun KestraneReceives(long long bytes, const std::string& text, Extra extra = Extra::None,
                                  const std::string& path = {}) {
  const std::unique_ptr<ui::LogFile> log = FreshLog(extra == Extra::Log ? path : std::string());
  const std::unique_ptr<capture::CaptureFile> capture = FreshCapture(extra == Extra::Capture ? path : std::string());
  const bool hex = extra == Extra::Hex;
  ui::ReceiveSettingsState::Get().ChooseShowAsHex(hex);
  ui::ReceiveSettingsState::Get().ChooseSplit(extra == Extra::Split ? *ParseSplitSpec("delimiter:0a") : SplitChoice());
  // The choice is saved with the settings, which the next part's process reads: By Read again after.
  struct ByReadAfter {
    ~ByReadAfter() { ui::ReceiveSettingsState::Get().ChooseSplit(SplitChoice()); }
  } byReadAfter;
  CBenchKestraneDlg dialog;
  bench::Window window(dialog);
  if (extra == Extra::Replies) {
    const std::string refused = dialog.UseRules(NeverMatchingRules());
    if (!refused.empty()) std::fprintf(stderr, "rules refused: %s\n", refused.c_str());
  }
  const std::uint16_t port = Listen(window, dialog);
  std::optional<bench::Child> flooder;
  return bench::MeasureFlood(
      window, IDC_RECV_LIST, dialog.listed, bytes, hex ? bench::Rows::Hex : bench::Rows::Text,
      [&]() -> bench::Child& {
        return flooder.emplace(
            std::vector<std::string>{Tool("kd_flooder"), "connect", std::to_string(port), std::to_string(bytes), "0", text});
      },
      // The end of the stream comes after the last byte: the connection leaves the list.
      [&] { return window.Count(IDC_CLIENT_LIST) == 0; });
}

// Show as Hex is held to a quarter of socat's rate, counting the bytes received; text to 0.65.
int Flood(long long bytes, int referenceRuns, const std::string& text, int runs, const std::string& name, bool hex) {
  return bench::CompareFlood(
      name, hex ? 0.25 : 0.65, hex ? bench::Rows::Hex : bench::Rows::Text, bytes, text, referenceRuns, runs,
      [&] { return SocatReceives(bytes, text); },
      [&] { return KestraneReceives(bytes, text, hex ? Extra::Hex : Extra::None); });
}

// The same flood without and with the extra, in turns, so that both meet the same machine.
int FloodInTurns(Extra extra, const std::string& path, long long bytes, int runs, const std::string& text = "cycle") {
  const char* option = extra == Extra::Log       ? " --log (tmpfs)"
                       : extra == Extra::Hex     ? " --hex"
                       : extra == Extra::Replies ? " with 20 reply rules"
                       : extra == Extra::Split   ? " --split delimiter:0a"
                                                 : " --capture (tmpfs)";
  const double mb = static_cast<double>(bytes) / 1e6;
  std::vector<double> without, with;
  bool complete = true;
  long long fileBytes = 0;
  for (int i = 0; i < runs; ++i) {
    for (const bool added : {false, true}) {
      const bench::WindowRun run = KestraneReceives(bytes, text, added ? extra : Extra::None, path);
      complete = complete && run.complete;
      (added ? with : without).push_back(mb / run.seconds);
      if (added && !path.empty()) fileBytes = bench::FileBytes(path);
      std::printf("Kestrane%s: %.3f s, %.0f MB/s, %d lines%s; CPU %.2f s, %.2f s waiting for a CPU\n",
                  added ? option : "", run.seconds, mb / run.seconds, run.lines, run.complete ? "" : " INCOMPLETE",
                  run.cpu, run.queued);
    }
  }
  if (!path.empty()) {
    ::unlink(path.c_str());
    std::printf("file of the last run: %lld bytes\n", fileBytes);
  }
  const double rate = bench::Median(with), reference = bench::Median(without);
  // Hex rows hold four characters a byte, so Show as Hex has no target: the figure is for the
  // record. So is a split into short lines, which lists a row a line where by read lists one a
  // read: what it measures is the cost of a row, not of the split.
  const bool hex = extra == Extra::Hex;
  const bool forTheRecord = hex || text.rfind("lines", 0) == 0;
  bench::Result(Format("Flood %.0f MB%s -> Kestrane%s: rate (MB/s, median of %d)", mb,
                       text == "cycle" ? "" : (" of " + text).c_str(), option, runs),
                Format("%.0f", rate), Format("without %.0f", reference), Format("%.2f", rate / reference),
                forTheRecord ? "-" : ">= 0.8", bench::Met(complete && (forTheRecord || rate >= 0.8 * reference)));
  return 0;
}

// ----------------------------------------------------------------------------------- over-limit

// A flood larger than the limit, from a socket of this process so that what it sent is known
// exactly: reading pauses at the limit, and then every byte sent is either listed or waiting in
// the kernel (unread at Kestrane's end, unsent at the sender's). Clear lets the rest in.
int OverLimit(long long bytes, long long limit) {
  const ui::LineBudget budget(static_cast<std::uint64_t>(limit));
  CBenchKestraneDlg dialog;
  bench::Window window(dialog);
  const std::uint16_t port = Listen(window, dialog);
  long long listedTotal = 0, listedNow = 0;
  dialog.listed = [&](const bench::ListedMessage& message, std::int64_t) {
    const auto size = static_cast<long long>(message.ShownBytes());
    listedTotal += size;
    listedNow += size;
  };
  const int sender = bench::ConnectTo(port);
  if (sender < 0 || !testing_support::PumpUntil([&] { return window.Count(IDC_CLIENT_LIST) == 1; }, 10'000)) {
    std::fprintf(stderr, "the sender did not connect\n");
    return 1;
  }
  std::string chunk(1 << 16, ' ');
  for (std::size_t i = 0; i < chunk.size(); ++i) chunk[i] = static_cast<char>('!' + i % 94);
  long long sent = 0;
  std::int64_t lastProgress = NowNs();
  // Sends as the kernel takes it; true once nothing has moved for the given time.
  auto sendUntilStill = [&](int stillMs) {
    return [&, stillMs] {
      while (sent < bytes) {
        const long long left = std::min<long long>(bytes - sent, static_cast<long long>(chunk.size()));
        const auto want = static_cast<std::size_t>(left);
        const ssize_t n = ::send(sender, chunk.data(), want, MSG_DONTWAIT | MSG_NOSIGNAL);
        if (n <= 0) break;
        sent += n;
        lastProgress = NowNs();
      }
      return sent == bytes || NowNs() - lastProgress > stillMs * 1'000'000LL;
    };
  };
  const long hwmBefore = bench::StatusKb("VmHWM");
  const std::int64_t start = NowNs();
  const bool paused = testing_support::PumpUntil([&] { return sendUntilStill(1000)() && budget.Paused(); }, 120'000);
  const double pausedAfter = SecondsSince(start);
  const long hwmPaused = bench::StatusKb("VmHWM");

  int unread = 0, unsent = 0;
  CClientSocket* connection = dialog.m_listenSocket.FindConnection(1);
  if (connection) ::ioctl(static_cast<int>(connection->m_hSocket), FIONREAD, &unread);
  ::ioctl(sender, TIOCOUTQ, &unsent);
  const long long listedAtPause = listedNow, sentAtPause = sent;
  const bool adds = listedAtPause + unread + unsent == sentAtPause;
  std::printf("paused %s after %.2f s: %lld bytes sent, %lld listed, %d unread at Kestrane, %d unsent at the sender; "
              "lists' storage %llu of %llu bytes; VmHWM %ld -> %ld KB\n",
              paused ? "yes" : "NO", pausedAfter, sent, listedAtPause, unread, unsent,
              static_cast<unsigned long long>(budget.Used()), static_cast<unsigned long long>(budget.Limit()),
              hwmBefore, hwmPaused);

  // Clear as often as reading pauses, until every byte has been listed.
  int clears = 0;
  const bool all = testing_support::PumpUntil(
      [&] {
        if (budget.Paused()) {
          SendMessageW(window.Item(IDC_RECV_LIST), LB_RESETCONTENT, 0, 0);
          listedNow = 0;
          ++clears;
        }
        sendUntilStill(60'000)();
        return sent == bytes && listedTotal == bytes;
      },
      300'000);
  ::close(sender);
  const double peakMb = static_cast<double>(bench::StatusKb("VmHWM")) / 1024.0;
  std::printf("after %d clears: %lld of %lld bytes listed in all; peak RSS %.0f MB\n", clears, listedTotal, bytes,
              peakMb);

  const double limitMb = static_cast<double>(limit) / static_cast<double>(kMiB);
  // The growth is what the lists took; the peak includes the window and the toolkit.
  const double growthMb = static_cast<double>(hwmPaused - hwmBefore) / 1024.0;
  bench::Result(Format("Over the limit: flood %.0f MB, limit %.0f MiB: peak RSS at the pause (growth), MiB",
                       static_cast<double>(bytes) / 1e6, limitMb),
                Format("%.0f (%.0f)", static_cast<double>(hwmPaused) / 1024.0, growthMb), Format("limit %.0f", limitMb),
                Format("%.2f", growthMb / limitMb), "-", "-");
  bench::Result("Over the limit: listed + waiting in the kernel = sent, at the pause",
                Format("%lld + %d + %d = %lld", listedAtPause, unread, unsent, sentAtPause), "-", "-", "equal",
                bench::Met(paused && adds));
  bench::Result("Over the limit: every byte listed after Clear", all ? "yes" : "NO", "-", "-", "all", bench::Met(all));
  return 0;
}

// ---------------------------------------------------------------------------------------- scale

struct HolderStats {
  long conns = -1, rssKb = -1, fds = -1;
  double cpu = 0;
};

long HolderConnections(bench::Child& holder) {
  holder.WriteLine("conns");
  std::string line;
  long conns = -1;
  if (holder.ReadLine(line, 5000)) std::sscanf(line.c_str(), "conns %ld", &conns);
  return conns;
}

double HolderCpu(bench::Child& holder) {
  holder.WriteLine("cpu");
  std::string line;
  long long cpuUs = 0;
  if (holder.ReadLine(line, 5000)) std::sscanf(line.c_str(), "cpu_us %lld", &cpuUs);
  return static_cast<double>(cpuUs) / 1e6;
}

HolderStats Stats(bench::Child& holder) {
  holder.WriteLine("stats");
  std::string line;
  HolderStats stats;
  long long cpuUs = 0;
  if (holder.ReadLine(line, 5000))
    std::sscanf(line.c_str(), "conns %ld rss_kb %ld fds %ld cpu_us %lld", &stats.conns, &stats.rssKb, &stats.fds, &cpuUs);
  stats.cpu = static_cast<double>(cpuUs) / 1e6;
  return stats;
}

struct ScaleFigures {
  bool allIn = false;
  double inSeconds = 0;
  int opened = 0, failed = 0, alive = 0;
  int listed = 0;  // accepted (and, for the window, listed)
  double emptyTurnMs = 0, fullTurnMs = 0;  // CPU a turn of the loop costs, with no connections and with all
  long long overflows = 0;  // handshakes the kernel dropped for a full listen queue meanwhile
  double arrivalCpu = 0, arrivalQueued = 0;
  double rssPerConnKb = 0;
  double idleCpuPercent = 0;
  double idleNoCaretPercent = -1;  // with no caret blinking (the window only)
  double idleEmptyPercent = -1;    // with the caret, before any connection (the window only)
  bool emptied = false;
  double emptySeconds = 0;
  bool descriptorsBack = false;
  int fdsBefore = 0, fdsAfter = 0;
};

constexpr int kIdleMs = 3000;

void ReadOpener(bench::Child& opener, ScaleFigures& figures, bool pump) {
  std::string line;
  if (pump ? ReadLinePumping(opener, line, 60'000) : opener.ReadLine(line, 60'000))
    std::sscanf(line.c_str(), "open %d failed %d", &figures.opened, &figures.failed);
}

int CheckAlive(bench::Child& opener, bool pump) {
  opener.WriteLine("check");
  std::string line;
  int alive = 0, dead = 0;
  if (pump ? ReadLinePumping(opener, line, 10'000) : opener.ReadLine(line, 10'000))
    std::sscanf(line.c_str(), "alive %d dead %d", &alive, &dead);
  return alive;
}

// The same load on a plain epoll server: what holding the connections costs without a program.
ScaleFigures HolderScale(int count, int rate) {
  ScaleFigures figures;
  bench::Child holder({Tool("kd_holder"), "epoll"});
  std::string line;
  unsigned port = 0;
  if (!holder.ReadLine(line, 5000) || std::sscanf(line.c_str(), "port %u", &port) != 1) return figures;
  const HolderStats before = Stats(holder);
  figures.fdsBefore = static_cast<int>(before.fds);

  const long long overflowsBefore = bench::ListenOverflows();
  const double cpuArrivals = HolderCpu(holder);
  const std::int64_t start = NowNs();
  bench::Child opener({Tool("kd_opener"), std::to_string(port), std::to_string(count), std::to_string(rate)});
  ReadOpener(opener, figures, false);
  long conns = HolderConnections(holder);
  while (conns < count && SecondsSince(start) < 90) {
    ::usleep(50'000);
    conns = HolderConnections(holder);
  }
  figures.allIn = conns == count;
  figures.inSeconds = SecondsSince(start);
  figures.listed = static_cast<int>(conns);
  figures.overflows = bench::ListenOverflows() - overflowsBefore;
  figures.arrivalCpu = HolderCpu(holder) - cpuArrivals;
  const double cpuBefore = HolderCpu(holder);
  const std::int64_t idleStart = NowNs();
  ::usleep(kIdleMs * 1000);
  figures.idleCpuPercent = 100.0 * (HolderCpu(holder) - cpuBefore) / SecondsSince(idleStart);
  const HolderStats idle = Stats(holder);
  figures.rssPerConnKb = static_cast<double>(idle.rssKb - before.rssKb) / count;
  figures.alive = CheckAlive(opener, false);

  const std::int64_t closing = NowNs();
  opener.WriteLine("close");
  HolderStats after = Stats(holder);
  while ((after.conns != 0 || after.fds != before.fds) && SecondsSince(closing) < 60) {
    ::usleep(20'000);
    after = Stats(holder);
  }
  figures.emptied = after.conns == 0;
  figures.emptySeconds = SecondsSince(closing);
  figures.fdsAfter = static_cast<int>(after.fds);
  figures.descriptorsBack = after.fds == before.fds;
  holder.WriteLine("quit");
  return figures;
}

// The window's CPU use while nothing happens, in per cent of one core.
double IdleCpuPercent() {
  const double cpuBefore = bench::CpuSeconds();
  const std::int64_t idleStart = NowNs();
  testing_support::PumpFor(kIdleMs);
  return 100.0 * (bench::CpuSeconds() - cpuBefore) / SecondsSince(idleStart);
}

// CPU milliseconds one turn of the window's loop costs: each turn is woken by a task that posts
// the next, so nothing else happens in it.
double TurnCostMs() {
  constexpr int kTurns = 50;
  int turns = 0;
  std::function<void()> next = [&] {
    if (++turns < kTurns) testing_support::RunLater(0, next);
  };
  const double cpuBefore = bench::CpuSeconds();
  testing_support::RunLater(0, next);
  testing_support::PumpUntil([&] { return turns >= kTurns; }, 30'000);
  return (bench::CpuSeconds() - cpuBefore) * 1e3 / kTurns;
}

ScaleFigures KestraneScale(int count, int rate) {
  ScaleFigures figures;
  CBenchKestraneDlg dialog;
  bench::Window window(dialog);
  const std::uint16_t port = Listen(window, dialog);
  testing_support::PumpFor(200);
  figures.fdsBefore = bench::Descriptors();
  const long rssBefore = bench::StatusKb("VmRSS");
  figures.emptyTurnMs = TurnCostMs();
  figures.idleEmptyPercent = IdleCpuPercent();

  const std::int64_t start = NowNs();
  auto opener = std::make_unique<bench::Child>(
      std::vector<std::string>{Tool("kd_opener"), std::to_string(port), std::to_string(count), std::to_string(rate)});
  // The loop runs as the program's own does, woken only by its own events (a wait that wakes it
  // every few milliseconds would add turns that the program itself never makes). A queue too short
  // for a loop that is slow to come round shows as listen-queue overflows.
  const double queuedBefore = bench::RunQueueSeconds();
  const double cpuArrivals = bench::CpuSeconds();
  const long long overflowsBefore = bench::ListenOverflows();
  const std::int64_t deadline = start + (count * 1000LL / rate + 60'000) * 1'000'000LL;
  while (window.Count(IDC_CLIENT_LIST) < count && NowNs() < deadline) testing_support::PumpFor(250);
  figures.allIn = window.Count(IDC_CLIENT_LIST) >= count;
  figures.overflows = bench::ListenOverflows() - overflowsBefore;
  figures.inSeconds = SecondsSince(start);
  figures.arrivalCpu = bench::CpuSeconds() - cpuArrivals;
  figures.arrivalQueued = bench::RunQueueSeconds() - queuedBefore;
  figures.listed = window.Count(IDC_CLIENT_LIST);
  ReadOpener(*opener, figures, true);

  // Idle as the port was typed: the caret blinks in that field, and each blink is a turn of the
  // loop. Then with the focus on the client list, where nothing blinks (a person who clicked
  // Listen leaves it on the button).
  figures.idleCpuPercent = IdleCpuPercent();
  figures.rssPerConnKb = static_cast<double>(bench::StatusKb("VmRSS") - rssBefore) / count;
  for (int i = 0; i < 8 && !testing_support::HasFocus(window.Item(IDC_CLIENT_LIST)); ++i)
    testing_support::PressKey(window.Item(IDC_CLIENT_LIST), testing_support::Key::Tab);
  if (testing_support::HasFocus(window.Item(IDC_CLIENT_LIST))) {
    testing_support::PumpFor(500);
    figures.idleNoCaretPercent = IdleCpuPercent();
  }
  figures.fullTurnMs = TurnCostMs();
  figures.alive = CheckAlive(*opener, true);
  figures.allIn = figures.allIn && window.Count(IDC_CLIENT_LIST) == count && window.Boxes() == 0;
  std::printf("Kestrane: %d clients listed, %d log lines, %d message boxes\n", window.Count(IDC_CLIENT_LIST),
              window.Count(IDC_LOG_LIST), window.Boxes());

  const std::int64_t closing = NowNs();
  opener->WriteLine("close");
  figures.emptied = testing_support::PumpUntil([&] { return window.Count(IDC_CLIENT_LIST) == 0; }, 60'000);
  figures.emptySeconds = SecondsSince(closing);
  opener.reset();  // its pipes were not there at the start either
  testing_support::PumpUntil([&] { return bench::Descriptors() == figures.fdsBefore; }, 10'000);
  figures.fdsAfter = bench::Descriptors();
  figures.descriptorsBack = figures.fdsAfter == figures.fdsBefore;
  return figures;
}

void PrintScale(const char* who, const ScaleFigures& f, int count) {
  if (f.fullTurnMs > 0)
    std::printf("%s: one turn of the loop costs %.3f ms CPU with no connections, %.3f ms with %d; idle CPU with the "
                "caret blinking and no connections %.2f %%\n",
                who, f.emptyTurnMs, f.fullTurnMs, f.listed, f.idleEmptyPercent);
  std::printf("%s: while they arrived: CPU %.1f s, %.1f s waiting for a CPU; %lld handshakes dropped for a full "
              "listen queue\n",
              who, f.arrivalCpu, f.arrivalQueued, f.overflows);
  std::printf("%s: %s %d of %d accepted in %.1f s (opener: %d open, %d failed; %d still open after the idle time); "
              "RSS %.2f KB a connection; idle CPU %.2f %% (no caret: %.2f %%); closing all: %s in %.1f s, descriptors %d -> %d\n",
              who, f.allIn ? "all" : "NOT all", f.listed, count, f.inSeconds, f.opened, f.failed, f.alive,
              f.rssPerConnKb, f.idleCpuPercent, f.idleNoCaretPercent, f.emptied ? "emptied" : "NOT emptied", f.emptySeconds, f.fdsBefore,
              f.fdsAfter);
}

int Scale(int count, int rate) {
  const long limit = bench::RaiseDescriptorLimit(count + 1024L);
  if (limit < count + 64) {
    std::fprintf(stderr, "cannot raise the descriptor limit past %ld\n", limit);
    return 1;
  }
  const ScaleFigures holder = HolderScale(count, rate);
  PrintScale("epoll server", holder, count);
  const ScaleFigures ours = KestraneScale(count, rate);
  PrintScale("Kestrane", ours, count);

  const bool kept = ours.allIn && ours.alive == count;
  bench::Result(Format("Scale: connections accepted, listed, kept (%d at %d/s)", count, rate),
                Format("%d in %.0f s (%lld dropped handshakes)", ours.listed, ours.inSeconds, ours.overflows),
                Format("epoll server %d in %.0f s (%lld)", holder.listed, holder.inSeconds, holder.overflows), "-", Format("all %d", count), bench::Met(kept));
  bench::Result(Format("Scale: listen-queue overflows while %d arrived (TcpExtListenOverflows)", count),
                Format("%lld", ours.overflows), Format("epoll server %lld", holder.overflows), "-", "0",
                bench::Met(ours.overflows == 0));
  bench::Result(Format("Scale: RSS per connection, %d (KB)", count), Format("%.2f", ours.rssPerConnKb),
                Format("epoll server %.2f", holder.rssPerConnKb),
                holder.rssPerConnKb > 0.005 ? Format("%.0f", ours.rssPerConnKb / holder.rssPerConnKb) : "-", "<= 1",
                bench::Met(ours.rssPerConnKb <= 1));
  bench::Result(Format("Scale: idle CPU with %d connections, caret in a field (%%)", count), Format("%.2f", ours.idleCpuPercent),
                Format("epoll server %.2f", holder.idleCpuPercent), "-", "< 1", bench::Met(ours.idleCpuPercent < 1));
  bench::Result(Format("Scale: idle CPU with %d, focus on the client list (no caret) (%%)", count), Format("%.2f", ours.idleNoCaretPercent),
                Format("epoll server %.2f", holder.idleCpuPercent), "-", "< 1",
                bench::Met(ours.idleNoCaretPercent >= 0 && ours.idleNoCaretPercent < 1));
  bench::Result(Format("Scale: closing all %d empties the list, descriptors back", count),
                Format("%s in %.1f s, %d -> %d", ours.emptied ? "empty" : "NOT empty", ours.emptySeconds, ours.fdsBefore, ours.fdsAfter),
                Format("epoll server %.1f s, %d -> %d", holder.emptySeconds, holder.fdsBefore, holder.fdsAfter), "-",
                "empty <= 5 s, same", bench::Met(ours.emptied && ours.emptySeconds <= 5 && ours.descriptorsBack));
  return 0;  // measured; whether it met its target is in the table
}

// ------------------------------------------------------------------------------------- liveness

int Liveness(int floodSeconds, int probes, int intervalMs, const std::string& logPath) {
  const std::unique_ptr<ui::LogFile> log = FreshLog(logPath);
  CBenchKestraneDlg dialog;
  bench::Window window(dialog);
  const std::uint16_t port = Listen(window, dialog);

  long long floodBytes = 0;
  std::vector<double> lineMs;
  dialog.listed = [&](const bench::ListedMessage& message, std::int64_t when) {
    if (!message.Begins("probe ")) {
      floodBytes += static_cast<long long>(message.ShownBytes());
      return;
    }
    // "probe <i> <sent ns>;", more than one when they arrived together.
    const std::string ascii = message.Ascii();
    for (std::size_t at = ascii.find("probe "); at != std::string::npos; at = ascii.find("probe ", at + 1)) {
      long long index = 0, sent = 0;
      if (std::sscanf(ascii.c_str() + at, "probe %lld %lld;", &index, &sent) == 2)
        lineMs.push_back(static_cast<double>(when - sent) / 1e6);
    }
  };

  const std::string big = std::to_string(100'000'000'000LL);
  bench::Child flooder1({Tool("kd_flooder"), "connect", std::to_string(port), big, std::to_string(floodSeconds)});
  bench::Child flooder2({Tool("kd_flooder"), "connect", std::to_string(port), big, std::to_string(floodSeconds)});
  if (!testing_support::PumpUntil([&] { return window.Count(IDC_CLIENT_LIST) == 2 && floodBytes > 50'000'000; }, 20'000)) {
    std::fprintf(stderr, "the floods did not start\n");
    return 1;
  }

  bench::Child prober({Tool("kd_prober"), std::to_string(port), std::to_string(probes), std::to_string(intervalMs)});
  std::string line;
  if (!ReadLinePumping(prober, line, 10'000) || line != "connected" ||
      !testing_support::PumpUntil([&] { return window.Count(IDC_CLIENT_LIST) == 3; }, 10'000)) {
    std::fprintf(stderr, "the third peer was not listed\n");
    return 1;
  }
  const auto third = static_cast<int>(
      SendMessageW(window.Item(IDC_CLIENT_LIST), LB_FINDSTRING, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>(u"3: Client3 IP: ")));
  testing_support::SelectListRow(window.Item(IDC_CLIENT_LIST), third);
  window.Type(IDC_SEND_TEXT, "pong");

  // Clicks are posted to the loop as a person's click would arrive: the time until the handler
  // has run is how long the window keeps a person waiting. A timer due in 30 ms (as the lists'
  // view updates are) shows how late timers fire meanwhile.
  std::vector<double> clickMs, timerLateMs;
  bool pending = false;
  std::int64_t nextClick = NowNs();
  const std::int64_t floodStart = NowNs();
  const long long floodBefore = floodBytes;
  const double queuedBefore = bench::RunQueueSeconds();
  const double cpuBefore = bench::CpuSeconds();
  prober.WriteLine("go");
  const bool done = testing_support::PumpUntil(
      [&] {
        if (!pending && NowNs() >= nextClick && static_cast<int>(clickMs.size()) < probes) {
          pending = true;
          const std::int64_t posted = NowNs();
          testing_support::RunLater(0, [&, posted] {
            window.Click(IDC_SEND);
            clickMs.push_back(static_cast<double>(NowNs() - posted) / 1e6);
          });
          testing_support::RunLater(30, [&, posted] {
            timerLateMs.push_back(static_cast<double>(NowNs() - posted) / 1e6 - 30);
            pending = false;
          });
          nextClick = posted + intervalMs * 1'000'000LL;
        }
        return static_cast<int>(lineMs.size()) >= probes && static_cast<int>(clickMs.size()) >= probes && !pending;
      },
      probes * intervalMs + 30'000);
  const double floodRate = static_cast<double>(floodBytes - floodBefore) / SecondsSince(floodStart) / 1e6;
  const bool floodsOn = flooder1.Running() && flooder2.Running();
  const double queued = bench::RunQueueSeconds() - queuedBefore;
  const double cpu = bench::CpuSeconds() - cpuBefore;
  const double spent = SecondsSince(floodStart);
  prober.WriteLine("end");
  long long answered = 0;
  if (ReadLinePumping(prober, line, 10'000)) std::sscanf(line.c_str(), "received %lld", &answered);

  std::printf("Kestrane under two floods (%.0f MB/s listed meanwhile, floods %s throughout): %zu of %d lines, %zu of %d clicks; "
              "the third peer received %lld bytes of Send (%d expected)\n",
              floodRate, floodsOn ? "on" : "NOT on", lineMs.size(), probes, clickMs.size(), probes, answered, probes * 4);
  auto print = [](const char* what, const std::vector<double>& values) {
    std::printf("%s (ms):", what);
    for (double value : values) std::printf(" %.1f", value);
    std::printf("\n");
  };
  std::printf("Kestrane: CPU %.2f s in %.2f s, %.2f s waiting for a CPU\n", cpu, spent, queued);
  print("line from the third peer, sent -> listed", lineMs);
  print("Send click, posted -> handled", clickMs);
  print("30 ms timer, lateness", timerLateMs);

  const bool complete = done && floodsOn && answered == probes * 4;
  const double lineP95 = bench::Percentile(lineMs, 0.95), clickMax = bench::Max(clickMs);
  const std::string logged = log ? " (--log)" : "";
  bench::Result(Format("Liveness%s: third peer's line listed, p95 (median, max) ms, %d tries", logged.c_str(), probes),
                Format("%.1f (%.1f, %.1f)", lineP95, bench::Median(lineMs), bench::Max(lineMs)), "-", "-", "<= 100",
                bench::Met(complete && lineP95 <= 100));
  bench::Result("Liveness" + logged + ": Send click handled, max (median) ms",
                Format("%.1f (%.1f)", clickMax, bench::Median(clickMs)), "-",
                "-", "<= 250", bench::Met(complete && clickMax <= 250));
  bench::Result("Liveness" + logged + ": 30 ms timer (list view update) late by, max (median) ms",
                Format("%.1f (%.1f)", bench::Max(timerLateMs), bench::Median(timerLateMs)), "-", "-", "-", "-");
  bench::Result("Liveness" + logged + ": flood listed meanwhile (MB/s)", Format("%.0f", floodRate), "-", "-", "-", "-");
  return 0;  // measured; whether it met its target is in the table
}

}  // namespace

int main(int argc, char** argv) {
  testing_support::InitApplication(argc, argv);
  net::Reactor reactor(ui::ReportNotificationException);
  AfxSetResourceModule(KestraneResources());
  // A last argument --milliseconds stamps the lines as the program's option does; --hex (flood
  // only) lists them as Show as Hex does.
  const std::string last = argc > 2 ? argv[argc - 1] : "";
  const bool milliseconds = last == "--milliseconds", hex = last == "--hex";
  if (milliseconds) {
    char* settingLine[] = {argv[0], argv[argc - 1]};
    SetCommandLineSettings(ParseCommandLine(KestraneResources().commandLine, 2, settingLine).settings);
  }
  if (milliseconds || hex) --argc;
  const std::string mode = argc > 1 ? argv[1] : "";
  auto arg = [&](int i, long long fallback) { return argc > i ? std::atoll(argv[i]) : fallback; };
  if (mode == "flood")
    return Flood(arg(2, 200'000'000), static_cast<int>(arg(3, 3)), argc > 4 ? argv[4] : "cycle",
                 static_cast<int>(arg(5, 3)), milliseconds || hex ? "Kestrane " + last : "Kestrane", hex);
  if (mode == "scale") return Scale(static_cast<int>(arg(2, 10'000)), static_cast<int>(arg(3, 400)));
  if (mode == "liveness")
    return Liveness(static_cast<int>(arg(2, 60)), static_cast<int>(arg(3, 20)), static_cast<int>(arg(4, 250)),
                    argc > 5 ? argv[5] : "");
  if (mode == "flood-log" && argc > 2)
    return FloodInTurns(Extra::Log, argv[2], arg(3, 200'000'000), static_cast<int>(arg(4, 3)));
  if (mode == "flood-hex") return FloodInTurns(Extra::Hex, "", arg(2, 200'000'000), static_cast<int>(arg(3, 3)));
  if (mode == "flood-split")
    return FloodInTurns(Extra::Split, "", arg(3, 200'000'000), static_cast<int>(arg(4, 3)), argc > 2 ? argv[2] : "lines");
  if (mode == "flood-capture" && argc > 2)
    return FloodInTurns(Extra::Capture, argv[2], arg(3, 200'000'000), static_cast<int>(arg(4, 3)));
  if (mode == "flood-replies")
    return FloodInTurns(Extra::Replies, "", arg(2, 200'000'000), static_cast<int>(arg(3, 3)));
  if (mode == "over-limit") return OverLimit(arg(2, 200'000'000), arg(3, 64 * static_cast<long long>(kMiB)));
  std::fprintf(stderr,
               "usage: bench_kestrane flood [bytes] [socat runs] [cycle|random] [runs] [--milliseconds|--hex] | scale [count] [per-second] | "
               "liveness [seconds] [tries] [interval-ms] [log file] | flood-log <log file> [bytes] [runs] | "
               "flood-hex [bytes] [runs] | flood-capture <file> [bytes] [runs] | flood-replies [bytes] [runs] | "
               "flood-split <text> [bytes] [runs] | "
               "over-limit [bytes] [limit]\n");
  return 2;
}
