// Dorvel's real window over TLS, headless:
//   bench_tls_dorvel flood [bytes] [socat runs] [runs]
//       a socat OPENSSL-LISTEN server sends a file to the window `runs` times, and to socat's own
//       OPENSSL address as often
// It prints its details, then RESULT lines for bench/run's table.
#include <cstdio>
#include <cstdlib>
#include <string>

#include "bench/support/BenchSupport.h"
#include "bench/support/Flood.h"
#include "bench/tls/TlsFlood.h"
#include "client/DorvelApp.h"
#include "client/DorvelDlg.h"
#include "client/DorvelMessages.h"
#include "platform/net/Reactor.h"
#include "platform/testing/Testing.h"
#include "platform/ui/dialog/MessageBoxes.h"

// Dorvel's window, telling the benchmark of every received message once it is listed.
class CBenchTlsDorvelDlg : public CDorvelDlg {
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

BEGIN_MESSAGE_MAP(CBenchTlsDorvelDlg, CDorvelDlg)
  ON_MESSAGE(WM_RECV_MESSAGE, &CBenchTlsDorvelDlg::OnRecvListed)
END_MESSAGE_MAP()

namespace {

using bench::Format;
using bench::NowNs;
using bench::SecondsSince;

// The flooding server: socat sending the file to the one client that connects.
std::uint16_t StartServer(const std::string& file, std::unique_ptr<bench::Child>& server) {
  std::string certificate, key;
  bench::FloodCertificate(certificate, key);
  const std::uint16_t port = bench::FreePort();
  server = std::make_unique<bench::Child>(std::vector<std::string>{
      "socat", "-u", "FILE:" + file,
      Format("OPENSSL-LISTEN:%u,bind=127.0.0.1,reuseaddr,cert=%s,key=%s,verify=0", port, certificate.c_str(),
             key.c_str())});
  // A probe would be the one connection it takes: wait for the port to be bound instead.
  return bench::WaitListening(port, 5000) ? port : 0;
}

bench::SocatRun SocatReceives(const std::string& file) {
  bench::SocatRun run;
  std::unique_ptr<bench::Child> server;
  const std::uint16_t port = StartServer(file, server);
  if (!port) return run;
  const std::int64_t start = NowNs();
  bench::Child socat({"socat", "-u", Format("OPENSSL:127.0.0.1:%u,verify=0", port), "/dev/null"});
  if (socat.Wait(120'000) != 0) return run;
  run.seconds = SecondsSince(start);
  run.cpu = socat.CpuSeconds();
  run.peakKb = socat.PeakKb();
  server->Wait(5000);
  return run;
}

bench::WindowRun DorvelReceives(long long bytes, const std::string& file) {
  bench::WindowRun run;
  std::unique_ptr<bench::Child> server;
  const std::uint16_t port = StartServer(file, server);
  if (!port) {
    std::fprintf(stderr, "the flooding server did not start\n");
    return run;
  }
  CBenchTlsDorvelDlg dialog;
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
  testing_support::PumpUntil([&] { return doneNs != 0 || server->Wait(0) > 0; }, 300'000);
  run.cpu = bench::CpuSeconds() - cpuBefore;
  run.queued = bench::RunQueueSeconds() - queuedBefore;
  run.seconds = static_cast<double>((doneNs ? doneNs : NowNs()) - start) / 1e9;
  // The server's close follows the last byte: connected, the handshake, then the close.
  const bool closed =
      testing_support::PumpUntil([&] { return !dialog.m_bConnected && window.Count(IDC_LOG_LIST) >= 3; }, 10'000);
  run.hwmAfterKb = bench::StatusKb("VmHWM");
  run.inList = bench::ListedBytes(window.Item(IDC_RECV_LIST), run.lines);
  run.complete = doneNs && closed && run.inList == bytes && run.lines == run.reads;
  return run;
}

}  // namespace

int main(int argc, char** argv) {
  testing_support::InitApplication(argc, argv);
  net::Reactor reactor(ui::ReportNotificationException);
  AfxSetResourceModule(DorvelResources());
  const std::string mode = argc > 1 ? argv[1] : "";
  auto arg = [&](int i, long long fallback) { return argc > i ? std::atoll(argv[i]) : fallback; };
  if (mode != "flood") {
    std::fprintf(stderr, "usage: bench_tls_dorvel flood [bytes] [socat runs] [runs]\n");
    return 2;
  }
  const long long bytes = arg(2, 200'000'000);
  const std::string file = bench::FloodFile(bytes);
  bench::UseOptions(DorvelResources().commandLine, {"--tls", "--tls-no-verify"});
  return bench::CompareFlood(
      "Dorvel over TLS", 0.65, bench::Rows::Text, bytes, "cycle", static_cast<int>(arg(3, 3)),
      static_cast<int>(arg(4, 3)), [&] { return SocatReceives(file); }, [&] { return DorvelReceives(bytes, file); });
}
