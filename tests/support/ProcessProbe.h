#pragma once
// What a test can learn about its own process while the program under test runs in it: memory,
// CPU time, how often sockets woke the loop, and what a socket still holds.
#include <cstddef>
#include <cstdint>
#include <string>

// A "Vm…" field of /proc/self/status in kB (VmRSS, VmHWM); -1 when it cannot be read.
long ProcessStatusKb(const std::string& field);
// Whether memory figures mean what they say: a sanitizer's quarantine or Valgrind's queue of
// freed blocks keeps freed memory resident for a while.
bool ResidentMemoryIsMeaningful();
// User and system CPU time the process has used so far, in seconds.
double ProcessCpuSeconds();

// The loop pumped for a while: how many socket notifications woke it and the CPU time spent.
// An idle program wakes a few times at most and uses a small share of the time.
struct PumpCost {
  std::uint64_t socketWakeUps = 0;
  double cpuSeconds = 0;
  double wallSeconds = 0;
};
PumpCost PumpAndMeasure(int milliseconds);

// Bytes a socket has queued toward its peer and not yet had acknowledged.
std::size_t UnsentBytes(int fd);
// Bytes that have arrived at a socket and not been read.
std::size_t UnreadBytes(int fd);
