// Dorvel's real window, headless, receiving a flood from a server (kd_flooder serve), beside
// socat connecting to the same kind of server:
//   bench_dorvel flood [bytes] [socat runs] [cycle|random] [runs]
// Prints its details, then RESULT lines for bench/run's table.
#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "bench/support/BenchSupport.h"
#include "bench/support/Flood.h"
#include "client/DorvelDlg.h"
#include "client/DorvelMessages.h"
#include "platform/testing/Testing.h"
#include "platform/ui/Wnd.h"
#include "platform/net/Reactor.h"
#include "platform/ui/dialog/MessageBoxes.h"
#include "client/DorvelApp.h"

// Dorvel's window, telling the benchmark of every received message once it is listed.
class CBenchDorvelDlg : public CDorvelDlg {
 public:
  std::function<void(std::u16string_view message, std::int64_t listedNs)> listed;

 protected:
  LRESULT OnRecvListed(WPARAM wParam, LPARAM lParam) {
    const LRESULT result = OnRecvMessage(wParam, lParam);
    if (listed) listed(reinterpret_cast<const CString*>(wParam)->view(), bench::NowNs());
    return result;
  }

  DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(CBenchDorvelDlg, CDorvelDlg)
  ON_MESSAGE(WM_RECV_MESSAGE, &CBenchDorvelDlg::OnRecvListed)
END_MESSAGE_MAP()

namespace {

using bench::Format;
using bench::NowNs;
using bench::SecondsSince;
using bench::Tool;

// Starts a flooding server and returns its port (0 when it did not start).
unsigned StartServer(bench::Child& server) {
  std::string line;
  unsigned port = 0;
  if (!server.ReadLine(line, 5000) || std::sscanf(line.c_str(), "port %u", &port) != 1) return 0;
  return port;
}

bench::SocatRun SocatReceives(long long bytes, const std::string& text) {
  bench::SocatRun run;
  bench::Child server({Tool("kd_flooder"), "serve", std::to_string(bytes), text});
  const unsigned port = StartServer(server);
  if (!port) return run;
  const std::int64_t start = NowNs();
  bench::Child socat({"socat", "-u", Format("TCP:127.0.0.1:%u", port), "/dev/null"});
  if (socat.Wait(120'000) != 0) return run;
  run.seconds = SecondsSince(start);
  run.cpu = socat.CpuSeconds();
  run.peakKb = socat.PeakKb();
  server.Wait(5000);
  return run;
}

// One flood into a fresh window, from the click on Connect until every byte is listed and the
// server's close has been logged.
bench::WindowRun DorvelReceives(long long bytes, const std::string& text) {
  bench::WindowRun run;
  bench::Child server({Tool("kd_flooder"), "serve", std::to_string(bytes), text});
  const unsigned port = StartServer(server);
  if (!port) {
    std::fprintf(stderr, "the flooding server did not start\n");
    return run;
  }
  CBenchDorvelDlg dialog;
  bench::Window window(dialog);
  window.Type(IDC_PORT, std::to_string(port));
  long long listedBytes = 0;
  std::int64_t doneNs = 0;
  dialog.listed = [&](std::u16string_view message, std::int64_t when) {
    listedBytes += static_cast<long long>(message.size() - bench::TextStart(message));
    ++run.reads;
    if (!doneNs && listedBytes >= bytes) doneNs = when;
  };

  window.DrawOnce(IDC_RECV_LIST);
  run.hwmBeforeKb = bench::StatusKb("VmHWM");
  const double cpuBefore = bench::CpuSeconds();
  const double queuedBefore = bench::RunQueueSeconds();
  const std::int64_t start = NowNs();
  window.Click(IDC_CONNECT);
  testing_support::PumpUntil([&] { return doneNs != 0 || server.Wait(0) > 0; }, 300'000);
  run.cpu = bench::CpuSeconds() - cpuBefore;
  run.queued = bench::RunQueueSeconds() - queuedBefore;
  run.seconds = static_cast<double>((doneNs ? doneNs : NowNs()) - start) / 1e9;
  // The server's close follows the last byte, and is logged after "connected".
  const bool closed = testing_support::PumpUntil([&] { return window.Count(IDC_LOG_LIST) >= 2; }, 10'000);
  run.hwmAfterKb = bench::StatusKb("VmHWM");
  run.inList = bench::ListedBytes(window.Item(IDC_RECV_LIST), run.lines);
  run.complete = doneNs && closed && run.inList == bytes && run.lines == run.reads;
  return run;
}

int Flood(long long bytes, int referenceRuns, const std::string& text, int runs) {
  return bench::CompareFlood(
      "Dorvel", 0.45, bench::Rows::Text, bytes, text, referenceRuns, runs, [&] { return SocatReceives(bytes, text); },
      [&] { return DorvelReceives(bytes, text); });
}

}  // namespace

int main(int argc, char** argv) {
  testing_support::InitApplication(argc, argv);
  net::Reactor reactor(ui::ReportNotificationException);
  AfxSetResourceModule(DorvelResources());
  const std::string mode = argc > 1 ? argv[1] : "";
  if (mode == "flood")
    return Flood(argc > 2 ? std::atoll(argv[2]) : 200'000'000, argc > 3 ? std::atoi(argv[3]) : 3, argc > 4 ? argv[4] : "cycle",
                 argc > 5 ? std::atoi(argv[5]) : 3);
  std::fprintf(stderr, "usage: bench_dorvel flood [bytes] [socat runs] [cycle|random] [runs]\n");
  return 2;
}
