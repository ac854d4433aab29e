// Kestrane's real window over TLS, headless:
//   bench_tls_kestrane flood [bytes] [socat runs] [runs]
//       socat sends a file over TLS (OPENSSL) to the window `runs` times, and to socat's own
//       OPENSSL-LISTEN as often, the same sender each time
//   bench_tls_kestrane handshakes [count] [per-second] [tries] [interval-ms]
//       count TLS clients connect at that pace while a third peer, over TLS too, sends lines
// Each prints its details, then RESULT lines for bench/run's table.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

#include "bench/kestrane/BenchDialog.h"
#include "bench/support/BenchSupport.h"
#include "bench/support/Flood.h"
#include "bench/tls/TlsFlood.h"
#include "platform/net/Reactor.h"
#include "platform/testing/Testing.h"
#include "platform/ui/Wnd.h"
#include "platform/ui/dialog/MessageBoxes.h"
#include "server/KestraneApp.h"

// Kestrane's bench window, counting the log's lines of a client's handshake done as well.
class CBenchTlsKestraneDlg : public CBenchKestraneDlg {
 public:
  // Counts every client's handshake, the third peer's too, so Handshakes expects one more than the
  // burst and takes one off when reporting.
  int handshakes = 0;

 protected:
  // The base handler goes first, so a line is counted only after it has been handled. The string
  // behind wParam is read afterwards, which needs that handler to leave it alive.
  LRESULT OnLogListed(WPARAM wParam, LPARAM lParam) {
    const LRESULT result = OnLogMessage(wParam, lParam);
    // The match stops before the minor version, so ": TLS 1.2" and ": TLS 1.3" both count.
    if (reinterpret_cast<const CString*>(wParam)->view().find(u": TLS 1.") != std::u16string_view::npos) ++handshakes;
    return result;
  }

  DECLARE_MESSAGE_MAP()
};

// This entry is found before the base class's map is searched, so log messages reach OnLogListed;
// messages without an entry here go on to CBenchKestraneDlg.
BEGIN_MESSAGE_MAP(CBenchTlsKestraneDlg, CBenchKestraneDlg)
  ON_MESSAGE(WM_LOG_MESSAGE, &CBenchTlsKestraneDlg::OnLogListed)
END_MESSAGE_MAP()

namespace {

using bench::Format;
using bench::Listen;
using bench::NowNs;
using bench::SecondsSince;

// The sender, the same for the window and for socat: socat sending the file over TLS.
std::vector<std::string> Sender(const std::string& file, unsigned port) {
  // -u makes the transfer one way, from the file to the peer, and verify=0 accepts the benchmark's
  // certificate without checking it.
  return {"socat", "-u", "FILE:" + file, Format("OPENSSL:127.0.0.1:%u,verify=0", port)};
}

bench::SocatRun SocatReceives(const std::string& file) {
  std::string certificate, key;
  bench::FloodCertificate(certificate, key);
  const std::uint16_t port = bench::FreePort();
  bench::Child socat({"socat", "-u",
                      Format("OPENSSL-LISTEN:%u,bind=127.0.0.1,reuseaddr,cert=%s,key=%s,verify=0", port,
                             certificate.c_str(), key.c_str()),
                      "/dev/null"});
  // Waits for the port to be bound rather than trying a connection, which would use up the single
  // one this socat accepts. The empty result has `seconds` at -1, so CompareFlood stops.
  if (!bench::WaitListening(port, 5000)) return {};
  // The clock starts once the receiver listens: its own start is left out, while the sender's
  // start and the TLS handshake are in the time, as they are for the window.
  const std::int64_t start = NowNs();
  bench::Child sender(Sender(file, port));
  return bench::SocatFinished(socat, start, sender);
}

bench::WindowRun KestraneReceives(long long bytes, const std::string& file) {
  CBenchTlsKestraneDlg dialog;
  bench::Window window(dialog);
  const std::uint16_t port = Listen(window, dialog);
  // Empty until MeasureFlood calls start(), so the sender's launch falls inside the measured time.
  // It lives in this frame because MeasureFlood goes on using the reference it gets.
  std::optional<bench::Child> sender;
  // An empty client list would also describe a window nobody has joined yet. It can stand for the
  // end of the stream because MeasureFlood asks only after its wait for the bytes.
  return bench::MeasureFlood(
      window, IDC_RECV_LIST, dialog.listed, bytes, bench::Rows::Text,
      [&]() -> bench::Child& { return sender.emplace(Sender(file, port)); },
      [&] { return window.Count(IDC_CLIENT_LIST) == 0; });
}

int Flood(long long bytes, int referenceRuns, int runs) {
  const std::string file = bench::FloodFile(bytes);
  // Set before CompareFlood, since each window run creates its own dialog and should start with
  // TLS on. The file is made once and serves both sides.
  bench::UseOptions(KestraneResources().commandLine, {"--tls"});
  return bench::CompareFlood(
      "Kestrane over TLS", 0.65, bench::Rows::Text, bytes, "cycle", referenceRuns, runs,
      [&] { return SocatReceives(file); }, [&] { return KestraneReceives(bytes, file); });
}

// ----------------------------------------------------------------------------------- handshakes

int Handshakes(int count, int rate, int probes, int intervalMs) {
  // The option has to be in place before the dialog is created and starts listening.
  bench::UseOptions(KestraneResources().commandLine, {"--tls"});
  CBenchTlsKestraneDlg dialog;
  bench::Window window(dialog);
  const std::uint16_t port = Listen(window, dialog);
  std::vector<double> lineMs;
  dialog.listed = [&](const bench::ListedMessage& message, std::int64_t when) {
    const std::string ascii = message.Ascii();
    // One read can carry several probe lines, so the search goes on past each match and every line
    // gets its own delay, all with the same listing time.
    for (std::size_t at = ascii.find("probe "); at != std::string::npos; at = ascii.find("probe ", at + 1)) {
      long long index = 0, sent = 0;
      // The peer stamps each line with the monotonic clock in nanoseconds, which both processes
      // share. Sent at 5,000,000,000 and listed at 5,012,500,000 gives 12.5 ms.
      if (std::sscanf(ascii.c_str() + at, "probe %lld %lld;", &index, &sent) == 2)
        lineMs.push_back(static_cast<double>(when - sent) / 1e6);
    }
  };

  bench::Child burst({bench::Tool("kd_tls_burst"), std::to_string(port), std::to_string(count), std::to_string(rate),
                      std::to_string(probes), std::to_string(intervalMs)});
  std::string line;
  // ReadLine does not wait here, because blocking would stop the pump that the window needs to
  // take the connection. The peer must be both connected and listed before the burst, or the
  // counts below would not start from one client.
  if (!testing_support::PumpUntil([&] { return burst.ReadLine(line, 0); }, 10'000) || line != "connected" ||
      !testing_support::PumpUntil([&] { return window.Count(IDC_CLIENT_LIST) == 1; }, 10'000)) {
    std::fprintf(stderr, "the third peer was not listed\n");
    return 1;
  }
  // Time and CPU start after the third peer is in, so its own handshake is not charged to the
  // burst.
  const std::int64_t start = NowNs();
  const double cpuBefore = bench::CpuSeconds();
  burst.WriteLine("go");
  long long shaken = 0, failed = 0;
  bool told = false;
  // Ends when the tool has reported, the log and the client list both show the burst plus the
  // third peer, and enough probe lines have arrived. The limit is the burst's planned length plus
  // 30 seconds: 1000 clients at 200 a second give 35,000 ms.
  const bool listed = testing_support::PumpUntil(
      [&] {
        // Lines that do not parse as the report are passed over; once it has come, nothing more is
        // read, so its figures stay.
        if (!told && burst.ReadLine(line, 0)) told = std::sscanf(line.c_str(), "handshakes %lld failed %lld", &shaken, &failed) == 2;
        return told && dialog.handshakes == count + 1 && window.Count(IDC_CLIENT_LIST) == count + 1 &&
               static_cast<int>(lineMs.size()) >= probes;
      },
      count * 1000 / rate + 30'000);
  const double spent = SecondsSince(start);
  const double cpu = bench::CpuSeconds() - cpuBefore;
  // Both counts drop the third peer, and are read before "end" is sent so that clients leaving
  // afterwards cannot lower them.
  const int inList = window.Count(IDC_CLIENT_LIST) - 1;
  const int agreed = dialog.handshakes - 1;
  burst.WriteLine("end");

  std::printf("Kestrane: %d TLS clients at %d a second: %d listed, %d handshakes logged; the clients: %lld done, "
              "%lld failed; in %.2f s, CPU %.2f s; %zu of %d probe lines\n",
              count, rate, inList, agreed, shaken, failed, spent, cpu, lineMs.size(), probes);
  std::printf("line from the third peer, sent -> listed (ms):");
  for (double value : lineMs) std::printf(" %.1f", value);
  std::printf("\n");
  // Needs both sides to agree: the window saw everyone, and the tool counted every handshake as
  // done. If the report never came, `shaken` is still 0 and the row says "NO".
  const bool complete = listed && shaken == count && failed == 0;
  // Of 20 delays this is the 19th smallest, so a single slow line does not decide the figure.
  const double p95 = bench::Percentile(lineMs, 0.95);
  // Shows the lower of the two counts, so a client that was listed without a logged handshake does
  // not raise the figure.
  bench::Result(Format("Handshake burst: %d TLS clients at %d/s all listed", count, rate),
                Format("%d", std::min(inList, agreed)), "-", "-", Format("%d", count), bench::Met(complete));
  // The delay alone is not enough: an incomplete burst fails this row too, however quick its lines
  // were.
  bench::Result(Format("Handshake burst: third peer's line listed, p95 (median, max) ms, %d tries", probes),
                Format("%.1f (%.1f, %.1f)", p95, bench::Median(lineMs), bench::Max(lineMs)), "-", "-", "<= 100",
                bench::Met(complete && p95 <= 100));
  return 0;  // measured; whether it met its target is in the table
}

}  // namespace

int main(int argc, char** argv) {
  testing_support::InitApplication(argc, argv);
  // Lives until main returns, and so outlasts the dialogs, which are created and destroyed inside
  // Flood and Handshakes.
  net::Reactor reactor(ui::ReportNotificationException);
  AfxSetResourceModule(KestraneResources());
  const std::string mode = argc > 1 ? argv[1] : "";
  // An argument that is given always replaces the default, even 0: "flood 1000000 0 1" runs one
  // window without socat and prints details but no table rows.
  auto arg = [&](int i, long long fallback) { return argc > i ? std::atoll(argv[i]) : fallback; };
  if (mode == "flood")
    return Flood(arg(2, 200'000'000), static_cast<int>(arg(3, 3)), static_cast<int>(arg(4, 3)));
  // By default the burst lasts 1000 / 200 = 5 seconds and the probes 20 * 250 ms = 5 seconds, so
  // the lines are spread over the whole burst.
  if (mode == "handshakes")
    return Handshakes(static_cast<int>(arg(2, 1000)), static_cast<int>(arg(3, 200)), static_cast<int>(arg(4, 20)),
                      static_cast<int>(arg(5, 250)));
  std::fprintf(stderr, "usage: bench_tls_kestrane flood [bytes] [socat runs] [runs] | "
                       "handshakes [count] [per-second] [tries] [interval-ms]\n");
  // 2 marks wrong usage, apart from the 1 returned when a measurement could not be made.
  return 2;
}
