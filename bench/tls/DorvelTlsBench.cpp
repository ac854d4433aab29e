// Dorvel's real window over TLS, headless:
//   bench_tls_dorvel flood [bytes] [socat runs] [runs]
//       a socat OPENSSL-LISTEN server sends a file to the window `runs` times, and to socat's own
//       OPENSSL address as often
// It prints its details, then RESULT lines for bench/run's table.
#include <cstdio>
#include <cstdlib>
#include <string>

#include "bench/dorvel/BenchDialog.h"
#include "bench/support/BenchSupport.h"
#include "bench/support/Flood.h"
#include "bench/tls/TlsFlood.h"
#include "client/DorvelApp.h"
#include "platform/net/Reactor.h"
#include "platform/testing/Testing.h"
#include "platform/ui/dialog/MessageBoxes.h"

namespace {

using bench::Format;
using bench::NowNs;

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
  std::unique_ptr<bench::Child> server;
  const std::uint16_t port = StartServer(file, server);
  if (!port) return {};
  const std::int64_t start = NowNs();
  bench::Child socat({"socat", "-u", Format("OPENSSL:127.0.0.1:%u,verify=0", port), "/dev/null"});
  return bench::SocatFinished(socat, start, *server);
}

bench::WindowRun DorvelReceives(long long bytes, const std::string& file) {
  std::unique_ptr<bench::Child> server;
  const std::uint16_t port = StartServer(file, server);
  // The server's close follows the last byte: connected, the handshake, then the close.
  return bench::DorvelReceivesFrom(*server, port, bytes, 3);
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
