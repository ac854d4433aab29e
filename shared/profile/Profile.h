#pragma once
// What a profile file holds, as plain data: every section optional, each value as the file gave
// it or its default. Only the format is checked when a file is read (keys, types, names, the
// version); what a value means (a pattern's hex, a split, a message's escapes) is checked by the
// part of the program that uses it, which names the place with ProfilePlace.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/text/ReplySettings.h"
#include "platform/text/SendSettings.h"

// The newest version of the format this program reads and writes.
inline constexpr int kProfileVersion = 1;

struct ProfileReceive {
  std::optional<bool> hex;
  std::optional<std::u16string> split;  // the text of --split, unread
};

struct ProfileSend {
  std::optional<bool> hex;
  std::optional<bool> escapes;
  std::optional<LineEnding> lineEnding;
};

// A rule as the user keeps it (the rule dialog edits the same data).
using ProfileRule = ReplyRuleSettings;

// A message kept to be sent again. It carries its own choices, so that it sends the same bytes on
// any machine whatever the send field is set to there.
struct ProfileMessage {
  std::u16string name;
  bool hex = false;
  bool escapes = false;
  LineEnding lineEnding = LineEnding::None;
  std::u16string text;
};

struct Profile {
  int version = kProfileVersion;
  std::u16string name;
  std::u16string comment;
  std::optional<ProfileReceive> receive;
  std::optional<ProfileSend> send;
  std::optional<std::vector<ProfileRule>> replies;
  std::optional<std::vector<ProfileMessage>> messages;
};

// The place of a value as refusals name it: "replies[2].pattern" for ProfilePlace("replies", 2,
// "pattern"), counted from 0 as in the file.
std::string ProfilePlace(std::string_view section, std::size_t index, std::string_view key);
