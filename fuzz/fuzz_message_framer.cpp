// The framers of Split Into Messages and the split's text: whatever the bytes, a stream framed
// whole, cut into two reads anywhere, or read a byte at a time gives the same messages (unless a
// header gave an impossible length, whose bytes go out as they came); every byte comes out once,
// in order; no message is empty or over the cap. Any text the split's parser takes is written
// back to a text it reads as the same choice.
//
// Input: a selector byte (0xC0 and up: the rest is a split's text; otherwise the kind and its
// values in the next three bytes), then the stream.
#include <cstdint>
#include <string>
#include <vector>

#include "fuzz/FuzzSupport.h"
#include "shared/receiving/SplitFramers.h"

namespace {

struct Framed {
  std::vector<std::string> messages;
  std::string unfinished;
  bool impossible = false;
};

Framed Frame(const SplitChoice& split, const std::vector<std::string_view>& reads) {
  const std::unique_ptr<MessageFramer> framer = MakeMessageFramer(split);
  Framed framed;
  for (const std::string_view read : reads) {
    framer->Feed(read, [&](std::string_view message) {
      framed.messages.emplace_back(message);
      return true;
    });
    framed.impossible = framer->TakeImpossibleLength().has_value() || framed.impossible;
  }
  framed.unfinished = framer->TakeUnfinished();
  return framed;
}

void CheckWhole(const Framed& framed, std::string_view stream, const char* how) {
  std::string joined;
  for (const std::string& message : framed.messages) {
    if (message.empty() || message.size() > kMaxMessageBytes) fuzz::Fail(std::string(how) + ": a message of " + std::to_string(message.size()) + " bytes");
    joined += message;
  }
  joined += framed.unfinished;
  if (joined != stream) fuzz::Fail(std::string(how) + ": bytes lost or changed: " + fuzz::Difference(stream, joined));
}

void CheckSame(const Framed& expected, const Framed& got, const char* how) {
  if (expected.impossible || got.impossible) return;
  if (got.messages != expected.messages || got.unfinished != expected.unfinished)
    fuzz::Fail(std::string(how) + ": other messages than the stream framed whole");
}

SplitChoice ChoiceOf(const std::uint8_t* values, std::string_view& stream) {
  SplitChoice choice;
  switch (values[0] % 4) {
    case 0:
      // The delimiter is the stream's own first bytes, so that it occurs.
      choice.kind = SplitKind::Delimiter;
      choice.delimiter = std::string(stream.substr(0, 1 + values[1] % 3));
      if (choice.delimiter.empty()) choice.delimiter = "\n";
      break;
    case 1: {
      constexpr std::uint32_t kSizes[] = {1, 2, 4, 0};
      choice.kind = SplitKind::Length;
      choice.offset = values[1] % 8;
      choice.fieldSize = kSizes[values[2] % 4];
      choice.bigEndian = (values[2] & 4) != 0;
      choice.adjust = static_cast<std::int8_t>(values[3]);
      break;
    }
    case 2:
      choice.kind = SplitKind::Fixed;
      choice.fixedLength = 1u + values[1];
      break;
    default:
      choice.kind = SplitKind::Pause;
      break;
  }
  return choice;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 4) return 0;
  if (data[0] >= 0xC0) {
    const std::string_view text(reinterpret_cast<const char*>(data + 1), size - 1);
    std::string problem;
    const std::optional<SplitChoice> choice = ParseSplitSpec(text, &problem);
    if (!choice && problem.empty()) fuzz::Fail("a refused split with no reason");
    if (choice && ParseSplitSpec(SplitChoiceText(*choice)) != choice)
      fuzz::Fail("the split written back reads otherwise: " + SplitChoiceText(*choice));
    return 0;
  }
  std::string_view stream(reinterpret_cast<const char*>(data + 4), size - 4);
  const SplitChoice split = ChoiceOf(data, stream);
  const Framed whole = Frame(split, {stream});
  CheckWhole(whole, stream, "whole");
  const std::size_t cut = (std::size_t{data[1]} << 8 | data[2]) % (stream.size() + 1);
  const Framed two = Frame(split, {stream.substr(0, cut), stream.substr(cut)});
  CheckWhole(two, stream, "in two reads");
  CheckSame(whole, two, "in two reads");
  if (stream.size() <= 4096) {
    std::vector<std::string_view> bytes;
    for (std::size_t i = 0; i < stream.size(); ++i) bytes.push_back(stream.substr(i, 1));
    const Framed byByte = Frame(split, bytes);
    CheckWhole(byByte, stream, "a byte a read");
    CheckSame(whole, byByte, "a byte a read");
  }
  return 0;
}
