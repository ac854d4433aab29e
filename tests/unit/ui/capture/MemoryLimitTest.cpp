// The lists' memory limit: sizes as a person writes them, and the default worked out from the
// machine's free memory, the address-space limit and the cgroup's.
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "platform/ui/capture/MemoryLimit.h"

namespace {

// These tests pin how a typed size becomes a byte count, which sizes the command line accepts, and
// how a default limit is worked out. The arithmetic runs on hand-made MemoryFacts, so those cases
// do not depend on the machine running them. The last test feeds in the facts read from the real
// machine, and can therefore check only bounds.
constexpr std::uint64_t kGiB = 1024 * kMiB;

TEST(MemoryLimit, SizesAreBytesOrBinaryMultiples) {
  struct Case {
    const char* text;
    std::optional<std::uint64_t> size;
  };
  // Zero is a valid size and differs from nullopt, which means the text was refused. The last two
  // rows overflow: 18446744073709551616 is 2^64 itself, and 17179869184G is 2^34 times 2^30, so
  // the multiplication has to be checked as well as the digits.
  const Case cases[] = {
      {"16777216", 16 * kMiB},
      {"512M", 512 * kMiB},
      {"512m", 512 * kMiB},
      {"2G", 2 * kGiB},
      {"64k", 64 * 1024},
      {"1T", 1024 * kGiB},
      {"0", 0},
      {"", std::nullopt},
      {"M", std::nullopt},
      {"1.5G", std::nullopt},
      {"2GB", std::nullopt},
      {"-1", std::nullopt},
      {" 1G", std::nullopt},
      {"1X", std::nullopt},
      {"18446744073709551616", std::nullopt},
      {"17179869184G", std::nullopt},
  };
  for (const Case& c : cases) EXPECT_EQ(ParseMemorySize(c.text), c.size) << c.text;
}

TEST(MemoryLimit, TheCommandLineTakesAtLeast16M) {
  std::string problem;
  EXPECT_TRUE(CheckMemorySize("16M", problem));
  EXPECT_TRUE(CheckMemorySize("2G", problem));
  // One byte short of 16 MiB still parses, so it gets the message about the minimum, not the one
  // about the format.
  EXPECT_FALSE(CheckMemorySize("16777215", problem));
  EXPECT_EQ(problem, "at least 16M");
  EXPECT_FALSE(CheckMemorySize("lots", problem));
  EXPECT_EQ(problem, "a size such as 512M or 2G, or a number of bytes");
}

TEST(MemoryLimit, TheDefaultIsHalfTheFreeMemoryLoweredToWhatEachLimitLeaves) {
  struct Case {
    const char* name;
    // Free memory comes first, then the address-space limit with its use, then the cgroup's pair;
    // {} stands for an unknown value.
    MemoryFacts facts;
    std::uint64_t limit;
  };
  const Case cases[] = {
      {"free memory only", {8 * kGiB, {}, 0, {}, 0}, 4 * kGiB},
      {"free memory unknown", {{}, {}, 0, {}, 0}, kFallbackMemoryLimit},
      // 1.5 GiB of room: a third of it is kept free.
      {"address space leaves less", {8 * kGiB, 2560 * kMiB, 1 * kGiB, {}, 0}, 1 * kGiB},
      {"address space leaves more", {2 * kGiB, 64 * kGiB, 1 * kGiB, {}, 0}, 1 * kGiB},
      // 128 MiB of room: the margin is at least 64 MiB.
      {"cgroup leaves little", {8 * kGiB, {}, 0, 512 * kMiB, 384 * kMiB}, 64 * kMiB},
      {"the lower of both limits", {8 * kGiB, 3 * kGiB, 1 * kGiB, 2560 * kMiB, 1 * kGiB}, 1 * kGiB},
      {"unknown free memory, lowered by a limit", {{}, 1 * kGiB, 256 * kMiB, {}, 0}, 512 * kMiB},
      {"a limit already used up", {8 * kGiB, 1 * kGiB, 2 * kGiB, {}, 0}, kSmallestMemoryLimit},
      {"a tiny machine", {20 * kMiB, {}, 0, {}, 0}, kSmallestMemoryLimit},
  };
  for (const Case& c : cases) EXPECT_EQ(DefaultMemoryLimit(c.facts), c.limit) << c.name;
}

TEST(MemoryLimit, ThisMachinesFactsGiveALimitWithinBounds) {
  const MemoryFacts facts = ReadMemoryFacts();
  EXPECT_TRUE(facts.available.has_value()) << "MemAvailable is in /proc/meminfo on any kernel since 3.14";
  const std::uint64_t limit = DefaultMemoryLimit(facts);
  EXPECT_GE(limit, kSmallestMemoryLimit);
  if (facts.available) {
    // Half of a very small free amount can lie below the floor, which then wins.
    EXPECT_LE(limit, std::max(*facts.available / 2, kSmallestMemoryLimit));
  }
}

}  // namespace
