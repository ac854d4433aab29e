/*
 * Reads figures about the running process and its sockets from the kernel, for tests that check
 * memory, idle cost and queued data. PumpAndMeasure takes its counters before and after running
 * the loop and returns the differences.
 */
#include "tests/support/ProcessProbe.h"

#include <linux/sockios.h>
#include <sys/ioctl.h>
#include <sys/resource.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <fstream>

#include "platform/testing/Testing.h"
#include "platform/net/Reactor.h"

long ProcessStatusKb(const std::string& field) {
  std::ifstream status("/proc/self/status");
  const std::string head = field + ":";
  // The colon makes the whole field name match, not just its beginning. stol skips the blanks
  // before the number and stops at the unit.
  for (std::string line; std::getline(status, line);)
    if (line.rfind(head, 0) == 0) return std::stol(line.substr(head.size()));
  return -1;
}

bool ResidentMemoryIsMeaningful() {
#if defined(__SANITIZE_ADDRESS__)
  return false;
#else
  // Valgrind preloads its own library, and its bookkeeping would distort the figure just as the
  // address sanitizer does.
  const char* preload = std::getenv("LD_PRELOAD");
  return !(preload && std::strstr(preload, "vgpreload"));
#endif
}

double ProcessCpuSeconds() {
  rusage usage{};
  ::getrusage(RUSAGE_SELF, &usage);
  const auto seconds = [](const timeval& t) { return static_cast<double>(t.tv_sec) + t.tv_usec / 1e6; };
  return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}

PumpCost PumpAndMeasure(int milliseconds) {
  // A reactor must already exist, as the pointer is dereferenced unchecked.
  const net::Reactor& reactor = *net::Reactor::Current();
  const std::uint64_t wakeUpsBefore = reactor.Activations();
  const double cpuBefore = ProcessCpuSeconds();
  const auto start = std::chrono::steady_clock::now();
  testing_support::PumpFor(milliseconds);
  PumpCost cost;
  cost.wallSeconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  cost.cpuSeconds = ProcessCpuSeconds() - cpuBefore;
  cost.socketWakeUps = reactor.Activations() - wakeUpsBefore;
  return cost;
}

std::size_t UnsentBytes(int fd) {
  int bytes = 0;
  // SIOCOUTQ on TCP also counts bytes sent but not yet acknowledged. A failed call reads as 0.
  return ::ioctl(fd, SIOCOUTQ, &bytes) == 0 && bytes > 0 ? static_cast<std::size_t>(bytes) : 0;
}

std::size_t UnreadBytes(int fd) {
  int bytes = 0;
  return ::ioctl(fd, SIOCINQ, &bytes) == 0 && bytes > 0 ? static_cast<std::size_t>(bytes) : 0;
}
