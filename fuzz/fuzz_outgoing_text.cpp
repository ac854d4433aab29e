// Typed text as wire bytes: ConvertOutgoingText from any UTF-16 (lone surrogates too), Send's
// bytes with and without escapes, the send buffer that carries the result, and the way back
// through ConvertReceivedText.
//
// Input: byte 0 picks the charset. Byte 1 picks how the rest becomes text: even, as raw UTF-16
// units (two bytes each, little-endian); odd, a byte at a time, where a byte below 0x80 is that
// character and any other picks one from a list of characters the charsets disagree about.
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>

#include "fuzz/FuzzSupport.h"
#include "shared/sending/OutgoingBytes.h"
#include "shared/sending/OutgoingText.h"
#include "shared/receiving/ReceivedText.h"

namespace {

constexpr char16_t kAwkward[32] = {
    0x00E9, 0x20AC, 0x4E2D, 0x6587, 0x65E5, 0x30BD, 0xFF71, 0x00A5,  // é € 中 文 日 ソ ｱ ¥
    0x203E, 0xD83D, 0xDE00, 0xD800, 0xDBFF, 0xDC00, 0xDFFF, 0xFFFD,  // ‾, surrogates, U+FFFD
    0xFFFF, 0xFEFF, 0x0080, 0x0081, 0x009F, 0x00A0, 0x00FF, 0x0100,  // C1 controls, Latin-1 edges
    0x0000, u'?',   0x2252, 0xE000, 0x3000, 0xFF5E, 0x2116, 0x00A6,  // zero, '?', ≒, private use
};

std::u16string TextFrom(const std::uint8_t* data, std::size_t size, bool raw) {
  std::u16string text;
  if (raw) {
    for (std::size_t i = 0; i + 1 < size; i += 2) text += static_cast<char16_t>(data[i] | data[i + 1] << 8);
  } else {
    for (std::size_t i = 0; i < size; ++i) text += data[i] < 0x80 ? char16_t{data[i]} : kAwkward[data[i] & 31];
  }
  return text;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 2) return 0;
  const UINT codePage = fuzz::PickCodePage(data[0]);
  const CString text(TextFrom(data + 2, size - 2, data[1] % 2 == 0));
  const auto where = [&] {
    return std::string(fuzz::CodePageName(codePage)) + ", text " + fuzz::Hex(text.view()) + "\n";
  };

  // Every character the charset has becomes its bytes, every other one '?'.
  const std::string bytes = ConvertOutgoingText(text, codePage);
  const std::string expected = fuzz::Encode(codePage, text.view());
  if (bytes != expected) fuzz::Fail("converted bytes: " + where() + fuzz::Difference(expected, bytes));

  // The buffer holds the bytes the programs send (all of them, when they fit with the
  // terminator), and zeros after them.
  const SendBuffer buffer(bytes);
  const std::size_t kept = std::min(bytes.size(), static_cast<std::size_t>(kMaxSendBytes));
  if (std::memcmp(buffer.Data(), bytes.data(), kept) != 0) fuzz::Fail("send buffer bytes: " + where());
  static const char kZeros[kSendBufferSize] = {};
  if (std::memcmp(buffer.Data() + kept, kZeros, kSendBufferSize - kept) != 0) {
    fuzz::Fail("send buffer not zero after the text: " + where());
  }

  // With the send field's defaults, Send's bytes are the conversion's, refused only over the
  // limit; with escapes and an ending, whatever is accepted fits and ends with the ending.
  const OutgoingBytes plain = MakeOutgoingBytes(text, {}, codePage);
  const bool fits = bytes.size() <= static_cast<std::size_t>(kMaxSendBytes);
  if (plain.refusal.IsEmpty() != fits || (fits && plain.bytes != bytes)) {
    fuzz::Fail("send bytes by default: " + where());
  }
  const OutgoingBytes escaped = MakeOutgoingBytes(text, {LineEnding::CrLf, true, false}, codePage);
  if (escaped.refusal.IsEmpty() &&
      (escaped.bytes.size() > static_cast<std::size_t>(kMaxSendBytes) || !escaped.bytes.ends_with("\r\n"))) {
    fuzz::Fail("send bytes with escapes: " + where());
  }

  // Text whose every character the charset has, and converts back to that character, arrives as
  // it was typed. A zero character would end it early on the way back, so it does not count.
  bool valid = !text.IsEmpty();
  const std::u16string_view typed = text.view();
  for (std::size_t at = 0; at < typed.size(); at += fuzz::CharacterAt(typed, at).size()) {
    const std::u16string_view c = fuzz::CharacterAt(typed, at);
    if (c[0] == 0 || !fuzz::Reversible(codePage, c)) {
      valid = false;
      break;
    }
  }
  if (valid) {
    const std::unique_ptr<char[]> received(new char[bytes.size()]);
    std::memcpy(received.get(), bytes.data(), bytes.size());
    const CString back = ConvertReceivedText(received.get(), bytes.size(), codePage);
    if (back != text) fuzz::Fail("round trip: " + where() + fuzz::Difference(text.view(), back.view()));
  }
  return 0;
}
