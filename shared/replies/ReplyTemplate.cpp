// The reply's text cut at its tokens: each stretch between them read as bytes once, at Parse, so a
// reply in a flood costs only the copies.
#include "shared/replies/ReplyTemplate.h"

#include <optional>

#include "shared/replies/RuleBytes.h"

namespace {

// A decimal number of at most nine digits (anything longer is no offset a message has).
std::optional<std::size_t> Number(std::u16string_view text) {
  if (text.empty() || text.size() > 9) return std::nullopt;
  std::size_t value = 0;
  for (char16_t c : text) {
    if (c < u'0' || c > u'9') return std::nullopt;
    value = value * 10 + static_cast<std::size_t>(c - u'0');
  }
  return value;
}

}  // namespace

ReplyTemplate::Parsed ReplyTemplate::Parse(std::u16string_view text, bool hex, UINT codePage) {
  Parsed parsed;
  std::vector<Piece>& pieces = parsed.reply.m_pieces;
  std::size_t at = 0;
  while (at <= text.size()) {
    const std::size_t open = text.find(u"{{", at);
    const std::u16string_view stretch = text.substr(at, open == std::u16string_view::npos ? text.npos : open - at);
    RuleBytes bytes = ParseRuleBytes(stretch, hex, CharacterCount(text.substr(0, at)), codePage);
    if (!bytes.refusal.IsEmpty()) return {{}, std::move(bytes.refusal)};
    if (!bytes.bytes.empty()) pieces.push_back({Kind::Bytes, std::move(bytes.bytes)});
    if (open == std::u16string_view::npos) break;

    const std::size_t close = text.find(u"}}", open + 2);
    const std::u16string_view token =
        text.substr(open, close == std::u16string_view::npos ? 2 : close + 2 - open);
    const std::u16string_view body = token.size() > 4 ? token.substr(2, token.size() - 4) : std::u16string_view();
    Piece piece;
    bool good = close != std::u16string_view::npos;
    if (!good) {
    } else if (body == u"rx") {
      piece.kind = Kind::Message;
    } else if (body.starts_with(u"rx:")) {
      piece.kind = Kind::Message;
      const std::u16string_view range = body.substr(3);
      const std::size_t colon = range.find(u':');
      const std::optional<std::size_t> offset = Number(range.substr(0, colon));
      const std::optional<std::size_t> length =
          colon == range.npos ? std::optional<std::size_t>(std::string_view::npos) : Number(range.substr(colon + 1));
      good = offset && length;
      if (good) {
        piece.offset = *offset;
        piece.length = *length;
      }
    } else if (body.size() == 1 && body[0] >= u'1' && body[0] <= u'9') {
      piece.kind = Kind::Group;
      piece.offset = static_cast<std::size_t>(body[0] - u'0');
      if (static_cast<int>(piece.offset) > parsed.reply.m_highestGroup) {
        parsed.reply.m_highestGroup = static_cast<int>(piece.offset);
        parsed.reply.m_highestGroupPosition = CharacterCount(text.substr(0, open)) + 1;
      }
    } else if (body == u"counter") {
      piece.kind = Kind::Counter;
    } else if (body == u"time") {
      piece.kind = Kind::Time;
      parsed.reply.m_usesTime = true;
    } else {
      good = false;
    }
    if (!good) {
      CString refusal;
      refusal.Format(u"Bad token at character %d: %s", CharacterCount(text.substr(0, open)) + 1, CString(token));
      return {{}, std::move(refusal)};
    }
    pieces.push_back(std::move(piece));
    at = close + 2;
  }
  return parsed;
}

std::string_view ReplyTemplate::PieceBytes(const Piece& piece, const ReplyContext& context,
                                           std::string& number) const {
  switch (piece.kind) {
    case Kind::Bytes:
      return piece.bytes;
    case Kind::Message:
      if (piece.offset >= context.message.size()) return {};
      return context.message.substr(piece.offset, piece.length);
    case Kind::Group:
      return context.groups[piece.offset];
    case Kind::Counter:
      number = std::to_string(context.counter);
      return number;
    case Kind::Time:
      return context.time;
  }
  return {};
}

bool ReplyTemplate::Fill(const ReplyContext& context, std::size_t maxBytes, std::string& bytes) const {
  // Measured first, so a reply of a million copies of a long message is refused without being
  // built.
  std::string number;
  std::size_t size = 0;
  for (const Piece& piece : m_pieces) {
    size += PieceBytes(piece, context, number).size();
    if (size > maxBytes) return false;
  }
  bytes.clear();
  bytes.reserve(size);
  for (const Piece& piece : m_pieces) bytes += PieceBytes(piece, context, number);
  return true;
}
