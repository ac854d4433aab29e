// The profile file from any bytes: ReadProfile never crashes; a profile it takes is written and
// read back to the same profile (the same file again), and its rules are read without a crash.
#include <cstdint>
#include <string>
#include <string_view>

#include "fuzz/FuzzSupport.h"
#include "shared/profile/ProfileReader.h"
#include "shared/profile/ProfileWriter.h"
#include "shared/replies/ReplyRules.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  const ProfileReading reading = ReadProfile(text);
  if (!reading.refusal.empty()) {
    if (reading.refusal.find(": ") == std::string::npos) fuzz::Fail("a refusal without its place: " + reading.refusal);
    return 0;
  }
  const std::string written = WriteProfile(reading.profile);
  const ProfileReading again = ReadProfile(written);
  if (!again.refusal.empty()) fuzz::Fail("a written profile is refused: " + again.refusal + "\n" + written);
  const std::string rewritten = WriteProfile(again.profile);
  if (rewritten != written) fuzz::Fail("a profile read back differs:\n" + written + "\n" + rewritten);
  if (reading.profile.replies) {
    const ReplyRules::Parsed rules = ReplyRules::Parse(*reading.profile.replies, CP_UTF8);
    if (!rules.refusal.empty() && rules.refusal.rfind("replies[", 0) != 0)
      fuzz::Fail("a rule's refusal without its place: " + rules.refusal);
  }
  return 0;
}
