// Dorvel's real window, headless, receiving a flood from a server (kd_flooder serve), beside
// socat connecting to the same kind of server:
//   bench_dorvel flood [bytes] [socat runs] [cycle|random] [runs]
// Prints its details, then RESULT lines for bench/run's table.
#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "bench/dorvel/BenchDialog.h"
#include "bench/support/BenchSupport.h"
#include "bench/support/Flood.h"
#include "platform/testing/Testing.h"
#include "platform/ui/Wnd.h"
#include "platform/net/Reactor.h"
#include "platform/ui/dialog/MessageBoxes.h"
#include "client/DorvelApp.h"

namespace {

using bench::Format;
using bench::NowNs;
using bench::Tool;

// Starts a flooding server and returns its port (0 when it did not start).
unsigned StartServer(bench::Child& server) {
  std::string line;
  unsigned port = 0;
  if (!server.ReadLine(line, 5000) || std::sscanf(line.c_str(), "port %u", &port) != 1) return 0;
  return port;
}

bench::SocatRun SocatReceives(long long bytes, const std::string& text) {
  bench::Child server({Tool("kd_flooder"), "serve", std::to_string(bytes), text});
  const unsigned port = StartServer(server);
  if (!port) return {};
  const std::int64_t start = NowNs();
  bench::Child socat({"socat", "-u", Format("TCP:127.0.0.1:%u", port), "/dev/null"});
  return bench::SocatFinished(socat, start, server);
}

bench::WindowRun DorvelReceives(long long bytes, const std::string& text) {
  bench::Child server({Tool("kd_flooder"), "serve", std::to_string(bytes), text});
  // The server's close follows the last byte, and is logged after "connected".
  return bench::DorvelReceivesFrom(server, StartServer(server), bytes, 2);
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
