#pragma once
// How much the lists may hold: the size a person gives (--max-memory), and the default worked out
// from what the machine, the process's address-space limit and its cgroup leave. The working out
// is a plain function of the figures, so it is tested without the machine.
#include <cstdint>
#include <optional>
#include <string>

constexpr std::uint64_t kMiB = 1024 * 1024;
constexpr std::uint64_t kSmallestMemoryLimit = 16 * kMiB;
// When the machine's free memory cannot be read.
constexpr std::uint64_t kFallbackMemoryLimit = 1024 * kMiB;

// "512M", "2G", "64k" or a number of bytes (binary multiples, either case); nothing when the text
// is none of these or the size does not fit.
std::optional<std::uint64_t> ParseMemorySize(const std::string& text);
// For the command line: a size of at least 16M.
bool CheckMemorySize(const std::string& value, std::string& problem);

// What is known of the machine and the process; a missing figure is unknown or unlimited.
struct MemoryFacts {
  std::optional<std::uint64_t> available;         // MemAvailable
  std::optional<std::uint64_t> addressSpaceLimit;  // RLIMIT_AS
  std::uint64_t addressSpaceUsed = 0;              // VmSize
  std::optional<std::uint64_t> cgroupLimit;        // memory.max
  std::uint64_t cgroupUsed = 0;                    // memory.current
};

// Half the available memory (1 GiB when that is unknown), lowered to what each limit leaves once
// what is used and a margin are taken off; never below 16M.
std::uint64_t DefaultMemoryLimit(const MemoryFacts& facts);

// The facts of this process on this machine, from /proc and the cgroup file system.
MemoryFacts ReadMemoryFacts();
