// Dorvel's real window, headless, receiving a flood from a server (kd_flooder serve), beside
// socat connecting to the same kind of server:
//   bench_dorvel flood [bytes] [socat runs] [cycle|random]
// Prints its details, then RESULT lines for bench/run's table.
#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "bench/support/BenchSupport.h"
#include "client/DorvelDlg.h"
#include "client/DorvelMessages.h"
#include "platform/Testing.h"
#include "platform/Wnd.h"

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

// Where the received text starts in "Server message: <text>" (or in a listed line).
std::size_t TextStart(std::u16string_view message) {
  const std::size_t at = message.find(u"message: ");
  return at == std::u16string_view::npos ? message.size() : at + 9;
}

// Starts a flooding server and returns its port (0 when it did not start).
unsigned StartServer(bench::Child& server) {
  std::string line;
  unsigned port = 0;
  if (!server.ReadLine(line, 5000) || std::sscanf(line.c_str(), "port %u", &port) != 1) return 0;
  return port;
}

struct SocatRun {
  double seconds = -1;
  double cpu = 0;
  long peakKb = 0;
};

SocatRun SocatReceives(long long bytes, const std::string& text) {
  SocatRun run;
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

int Flood(long long bytes, int referenceRuns, const std::string& text) {
  std::vector<SocatRun> socatRuns;
  for (int i = 0; i < referenceRuns; ++i) {
    socatRuns.push_back(SocatReceives(bytes, text));
    if (socatRuns.back().seconds < 0) {
      std::fprintf(stderr, "socat did not receive the flood\n");
      return 1;
    }
  }
  if (socatRuns.empty()) socatRuns.assign(1, SocatRun{});
  std::sort(socatRuns.begin(), socatRuns.end(), [](const SocatRun& a, const SocatRun& b) { return a.seconds < b.seconds; });
  const SocatRun& socat = socatRuns[socatRuns.size() / 2];
  const double socatRate = static_cast<double>(bytes) / socat.seconds / 1e6;
  const double socatCpuRate = static_cast<double>(bytes) / socat.cpu / 1e6;
  std::printf("socat: %.3f s (median of %zu), %.0f MB/s; CPU %.2f s (%.0f MB per CPU second); peak RSS %ld KB\n",
              socat.seconds, socatRuns.size(), socatRate, socat.cpu, socatCpuRate, socat.peakKb);

  bench::Child server({Tool("kd_flooder"), "serve", std::to_string(bytes), text});
  const unsigned port = StartServer(server);
  if (!port) {
    std::fprintf(stderr, "the flooding server did not start\n");
    return 1;
  }
  CBenchDorvelDlg dialog;
  bench::Window window(dialog);
  window.Type(IDC_PORT, std::to_string(port));

  long long listedBytes = 0;
  long long reads = 0;
  std::int64_t doneNs = 0;
  dialog.listed = [&](std::u16string_view message, std::int64_t when) {
    listedBytes += static_cast<long long>(message.size() - TextStart(message));
    ++reads;
    if (!doneNs && listedBytes >= bytes) doneNs = when;
  };

  const long hwmBefore = bench::StatusKb("VmHWM");
  const long rssBefore = bench::StatusKb("VmRSS");
  const double cpuBefore = bench::CpuSeconds();
  const double queuedBefore = bench::RunQueueSeconds();
  const std::int64_t start = NowNs();
  window.Click(IDC_CONNECT);
  testing_support::PumpUntil([&] { return doneNs != 0 || server.Wait(0) > 0; }, 300'000);
  const double cpu = bench::CpuSeconds() - cpuBefore;
  const double queued = bench::RunQueueSeconds() - queuedBefore;
  if (!doneNs) {
    std::fprintf(stderr, "Dorvel listed %lld of %lld bytes\n", listedBytes, bytes);
    return 1;
  }
  const double seconds = static_cast<double>(doneNs - start) / 1e9;
  // The server's close follows the last byte, and is logged after "connected".
  const bool closed = testing_support::PumpUntil([&] { return window.Count(IDC_LOG_LIST) >= 2; }, 10'000);
  const long hwmAfter = bench::StatusKb("VmHWM");
  const long rssAfter = bench::StatusKb("VmRSS");

  const HWND list = window.Item(IDC_RECV_LIST);
  const int lines = window.Count(IDC_RECV_LIST);
  long long inList = 0;
  std::u16string buffer;
  for (int i = 0; i < lines; ++i) {
    const auto length = static_cast<int>(SendMessageW(list, LB_GETTEXTLEN, static_cast<WPARAM>(i), 0));
    buffer.resize(static_cast<std::size_t>(length) + 1);
    SendMessageW(list, LB_GETTEXT, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(buffer.data()));
    buffer.resize(static_cast<std::size_t>(length));
    inList += static_cast<long long>(buffer.size() - TextStart(buffer));
  }
  const bool complete = inList == bytes && lines == reads && closed;

  const double rate = static_cast<double>(bytes) / seconds / 1e6;
  const double cpuRate = static_cast<double>(bytes) / cpu / 1e6;
  const double perByte = static_cast<double>(hwmAfter - hwmBefore) * 1024.0 / static_cast<double>(bytes);
  const double socatPerByte = static_cast<double>(socat.peakKb) * 1024.0 / static_cast<double>(bytes);
  std::printf("Dorvel: %.3f s, %.0f MB/s, %lld reads (%.0f bytes a read), %d lines, %lld bytes in the list%s\n", seconds,
              rate, reads, static_cast<double>(bytes) / static_cast<double>(reads), lines, inList,
              complete ? "" : "  INCOMPLETE");
  std::printf("Dorvel: CPU %.2f s in %.2f s (%.0f MB per CPU second), %.2f s waiting for a CPU; VmHWM %ld -> %ld KB, "
              "VmRSS %ld -> %ld KB; %.2f bytes of peak RSS a received byte\n",
              cpu, seconds, cpuRate, queued, hwmBefore, hwmAfter, rssBefore, rssAfter, perByte);

  if (referenceRuns == 0) return 0;  // a run for profiling: nothing to set beside it
  const std::string size = Format("%.0f MB%s", static_cast<double>(bytes) / 1e6, text == "random" ? " of random text" : "");
  bench::Result("Flood " + size + " -> Dorvel: rate (MB/s)", Format("%.0f", rate), Format("socat %.0f", socatRate),
                Format("%.2f", rate / socatRate), ">= 0.5", bench::Met(complete && rate >= 0.5 * socatRate));
  bench::Result("Flood " + size + " -> Dorvel: MB per CPU second (load-independent)", Format("%.0f", cpuRate),
                Format("socat %.0f", socatCpuRate), Format("%.2f", cpuRate / socatCpuRate), "-", "-");
  bench::Result("Flood " + size + " -> Dorvel: peak RSS growth per byte", Format("%.2f", perByte),
                Format("socat %.3f (whole peak)", socatPerByte), Format("%.0f", perByte / socatPerByte), "<= 3",
                bench::Met(complete && perByte <= 3));
  bench::Result("Flood " + size + " -> Dorvel: every byte listed, one line a read", complete ? "yes" : "NO", "-", "-", "all",
                bench::Met(complete));
  return 0;  // measured; whether it met its target is in the table
}

}  // namespace

int main(int argc, char** argv) {
  testing_support::InitApplication(argc, argv);
  const std::string mode = argc > 1 ? argv[1] : "";
  if (mode == "flood")
    return Flood(argc > 2 ? std::atoll(argv[2]) : 200'000'000, argc > 3 ? std::atoi(argv[3]) : 3, argc > 4 ? argv[4] : "cycle");
  std::fprintf(stderr, "usage: bench_dorvel flood [bytes] [socat runs] [cycle|random]\n");
  return 2;
}
