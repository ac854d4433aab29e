// A profile's sections, each checked and applied by the part of the program that owns it.
#include "shared/StartProfile.h"

#include "platform/text/SplitSpec.h"
#include "platform/ui/CommandLine.h"
#include "platform/ui/lists/ReceivedList.h"
#include "platform/ui/sendfield/SendField.h"
#include "shared/profile/ProfileReader.h"
#include "shared/replies/AutoReplies.h"
#include "shared/replies/ReplyRules.h"

namespace {

// Every section's own check, in the order of the file's format; the first refusal is the reason.
std::string SectionProblem(const Profile& profile) {
  if (profile.receive && profile.receive->split) {
    std::string problem;
    if (!ParseSplitSpec(ToUtf8(*profile.receive->split), &problem)) return "receive.split: " + problem;
  }
  if (profile.replies) {
    const ReplyRules::Parsed rules = ReplyRules::Parse(*profile.replies);
    if (!rules.refusal.empty()) return rules.refusal;
  }
  return {};
}

}  // namespace

bool CheckProfileOption(const std::string& path, std::string& problem) {
  const ProfileReading reading = ReadProfileFile(path);
  problem = reading.refusal.empty() ? SectionProblem(reading.profile) : reading.refusal;
  return problem.empty();
}

std::string ApplyProfileOption(CAutoReplies& replies) {
  const std::string* path = CommandLineSetting("--profile");
  if (!path) return {};
  // Read again: the file was checked at start, but it is read where it is used.
  const ProfileReading reading = ReadProfileFile(*path);
  if (!reading.refusal.empty()) return reading.refusal;
  const Profile& profile = reading.profile;
  if (const std::string problem = SectionProblem(profile); !problem.empty()) return problem;
  if (profile.receive) {
    ReceiveSettingsForRun receive;
    receive.showAsHex = profile.receive->hex;
    if (profile.receive->split) receive.split = ParseSplitSpec(ToUtf8(*profile.receive->split));
    SetReceiveSettingsForRun(receive);
  }
  if (profile.send) SetSendSettingsForRun({profile.send->hex, profile.send->escapes, profile.send->lineEnding});
  if (profile.replies) return replies.UseForRun(*profile.replies);
  return {};
}
