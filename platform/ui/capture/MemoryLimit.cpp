#include "platform/ui/capture/MemoryLimit.h"

#include <sys/resource.h>

#include <algorithm>
#include <cctype>
#include <fstream>
#include <sstream>
#include <string_view>

namespace {

// Kept free below a limit: the lists' storage is not all the program allocates (their index, the
// view, the log file's buffers, the toolkit), and a limit met exactly fails somewhere else. Under
// `prlimit --as`, a flood to a quarter's margin took 97 % of the address space; a third leaves room.
constexpr std::uint64_t kMinimumMargin = 64 * kMiB;
constexpr std::uint64_t kMarginDivisor = 3;

std::uint64_t RoomUnder(std::uint64_t limit, std::uint64_t used) {
  const std::uint64_t room = limit > used ? limit - used : 0;
  const std::uint64_t margin = std::max(kMinimumMargin, room / kMarginDivisor);
  return room > margin ? room - margin : 0;
}

// "Name:   1234 kB" from a /proc file, in bytes.
std::optional<std::uint64_t> ProcField(const char* path, std::string_view name) {
  std::ifstream file(path);
  std::string line;
  while (std::getline(file, line)) {
    if (!line.starts_with(name) || line.size() <= name.size() || line[name.size()] != ':') continue;
    std::istringstream fields(line.substr(name.size() + 1));
    std::uint64_t kib = 0;
    if (fields >> kib) return kib * 1024;
  }
  return std::nullopt;
}

// A number alone in a file ("max" and anything else: none).
std::optional<std::uint64_t> FileNumber(const std::string& path) {
  std::ifstream file(path);
  std::string text;
  if (!(file >> text) || text.empty() || !std::all_of(text.begin(), text.end(), ::isdigit)) return std::nullopt;
  return ParseMemorySize(text);
}

// The cgroup (v2) folder of this process: "0::/path" in /proc/self/cgroup.
std::string CgroupFolder() {
  std::ifstream file("/proc/self/cgroup");
  std::string line;
  while (std::getline(file, line)) {
    if (line.starts_with("0::")) return "/sys/fs/cgroup" + line.substr(3);
  }
  return {};
}

}  // namespace

std::optional<std::uint64_t> ParseMemorySize(const std::string& text) {
  std::uint64_t value = 0;
  std::size_t i = 0;
  for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
    const auto digit = static_cast<std::uint64_t>(text[i] - '0');
    if (value > (UINT64_MAX - digit) / 10) return std::nullopt;
    value = value * 10 + digit;
  }
  if (i == 0) return std::nullopt;
  if (i == text.size()) return value;
  if (i + 1 != text.size()) return std::nullopt;
  int shift = 0;
  switch (std::toupper(static_cast<unsigned char>(text[i]))) {
    case 'K': shift = 10; break;
    case 'M': shift = 20; break;
    case 'G': shift = 30; break;
    case 'T': shift = 40; break;
    default: return std::nullopt;
  }
  if (value > (UINT64_MAX >> shift)) return std::nullopt;
  return value << shift;
}

bool CheckMemorySize(const std::string& value, std::string& problem) {
  const std::optional<std::uint64_t> size = ParseMemorySize(value);
  if (!size) {
    problem = "a size such as 512M or 2G, or a number of bytes";
    return false;
  }
  if (*size < kSmallestMemoryLimit) {
    problem = "at least 16M";
    return false;
  }
  return true;
}

std::uint64_t DefaultMemoryLimit(const MemoryFacts& facts) {
  std::uint64_t limit = facts.available ? *facts.available / 2 : kFallbackMemoryLimit;
  if (facts.addressSpaceLimit) limit = std::min(limit, RoomUnder(*facts.addressSpaceLimit, facts.addressSpaceUsed));
  if (facts.cgroupLimit) limit = std::min(limit, RoomUnder(*facts.cgroupLimit, facts.cgroupUsed));
  return std::max(limit, kSmallestMemoryLimit);
}

MemoryFacts ReadMemoryFacts() {
  MemoryFacts facts;
  facts.available = ProcField("/proc/meminfo", "MemAvailable");
  rlimit addressSpace{};
  if (getrlimit(RLIMIT_AS, &addressSpace) == 0 && addressSpace.rlim_cur != RLIM_INFINITY) {
    facts.addressSpaceLimit = addressSpace.rlim_cur;
    facts.addressSpaceUsed = ProcField("/proc/self/status", "VmSize").value_or(0);
  }
  const std::string cgroup = CgroupFolder();
  if (!cgroup.empty()) {
    facts.cgroupLimit = FileNumber(cgroup + "/memory.max");
    facts.cgroupUsed = FileNumber(cgroup + "/memory.current").value_or(0);
  }
  return facts;
}
