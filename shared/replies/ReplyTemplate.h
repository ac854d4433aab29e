#pragma once
// A rule's reply: bytes, with tokens that are filled in from the message it answers.
//   {{rx}} the whole message        {{rx:O:L}} L bytes from offset O    {{rx:O}} from O to the end
//   {{1}}..{{9}} a "matches" group   {{counter}} the rule's hits, this one included   {{time}} HH:MM:SS
// In a hex reply the tokens stand between the pairs. A token past the message's end gives the
// bytes that exist. Pure: no socket, no window.
#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/text/CString.h"
#include "platform/text/CodePage.h"

// What the tokens are filled from.
struct ReplyContext {
  std::string_view message;
  std::array<std::string_view, 10> groups{};  // [1]..[9]; empty for a group that took no part
  std::uint64_t counter = 0;
  std::string_view time;  // "HH:MM:SS"
};

class ReplyTemplate {
 public:
  struct Parsed;
  // The reply field's text read as hex or as text with escapes. A token the template does not
  // know is refused as "Bad token at character N: {{...}}".
  static Parsed Parse(std::u16string_view text, bool hex, UINT codePage = CP_THREAD_ACP);

  // The bytes the reply stands for, or nothing (false) when they would pass maxBytes.
  bool Fill(const ReplyContext& context, std::size_t maxBytes, std::string& bytes) const;
  // The highest group a token names (0 when none), and the character of its token, from 1.
  int HighestGroup() const { return m_highestGroup; }
  int HighestGroupPosition() const { return m_highestGroupPosition; }
  bool UsesTime() const { return m_usesTime; }

 private:
  enum class Kind { Bytes, Message, Group, Counter, Time };
  struct Piece {
    Kind kind = Kind::Bytes;
    std::string bytes;  // Kind::Bytes
    std::size_t offset = 0;  // Kind::Message: the range; Kind::Group: the group
    std::size_t length = std::string_view::npos;
  };
  std::string_view PieceBytes(const Piece& piece, const ReplyContext& context, std::string& number) const;

  std::vector<Piece> m_pieces;
  int m_highestGroup = 0;
  int m_highestGroupPosition = 0;
  bool m_usesTime = false;
};

struct ReplyTemplate::Parsed {
  ReplyTemplate reply;
  CString refusal;  // empty when the text is good
};
