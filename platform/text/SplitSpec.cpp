// The split choice and its text form.
#include "platform/text/SplitSpec.h"

#include <charconv>
#include <vector>

namespace {

// The answer for an unknown kind, and for read, delimiter, fixed or pause with the wrong number of
// fields. A length with the wrong number gets its own form from ParseLength.
constexpr std::string_view kKinds = "read, delimiter:HEX, length:OFFSET:SIZE:ENDIAN:ADJUST, fixed:N or pause:MS";

// Cuts the text at every colon and keeps empty fields, so there is always at least one and front()
// is valid: "" gives one empty field, "fixed:" gives "fixed" and "". The fields are views into
// text, which must outlive them.
std::vector<std::string_view> Fields(std::string_view text) {
  std::vector<std::string_view> fields;
  for (std::size_t start = 0;;) {
    const std::size_t colon = text.find(':', start);
    fields.push_back(text.substr(start, colon == std::string_view::npos ? std::string_view::npos : colon - start));
    if (colon == std::string_view::npos) return fields;
    start = colon + 1;
  }
}

// A whole decimal number in the range, with no sign unless it may be negative.
template <typename Number>
bool ReadNumber(std::string_view text, Number minimum, Number maximum, Number& out) {
  // from_chars skips no blanks, and takes a minus only for a signed Number, so "-1" fails for the
  // unsigned fields and reads for ADJUST.
  if (text.empty() || text.front() == '+') return false;
  Number value{};
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  // The end is compared because from_chars stops quietly at the first other character: "16x" would
  // read as 16. A number too large for the type comes back as an error. out is written only when
  // every test has passed.
  if (error != std::errc() || end != text.data() + text.size() || value < minimum || value > maximum) return false;
  out = value;
  return true;
}

// The digit's value, 0 to 15, or -1 for any other character, which callers must test for before
// they combine two digits.
int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// Pairs of hex digits, blanks allowed between pairs; none for anything else.
std::optional<std::string> ReadHex(std::string_view text) {
  std::string bytes;
  for (std::size_t i = 0; i < text.size();) {
    if (text[i] == ' ' || text[i] == '\t') {
      ++i;
      continue;
    }
    // A blank may stand between pairs but not inside one: "0D 0A" gives two bytes, while "0 D"
    // fails at the blank and "0D0" at the digit without a partner. Empty text gives an empty
    // string, not none; ParseDelimiter turns that away by its size.
    if (i + 1 >= text.size() || HexDigit(text[i]) < 0 || HexDigit(text[i + 1]) < 0) return std::nullopt;
    bytes += static_cast<char>(HexDigit(text[i]) * 16 + HexDigit(text[i + 1]));
    i += 2;
  }
  return bytes;
}

// Copies characters as they are and turns each escape into one byte. A backslash at the very end,
// or before a character not listed here, refuses the whole text rather than passing through.
std::optional<std::string> ReadEscapes(std::string_view text) {
  std::string bytes;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] != '\\') {
      bytes += text[i];
      continue;
    }
    if (++i >= text.size()) return std::nullopt;
    switch (text[i]) {
      case 'n': bytes += '\n'; break;
      case 'r': bytes += '\r'; break;
      case 't': bytes += '\t'; break;
      case '0': bytes += '\0'; break;
      case '\\': bytes += '\\'; break;
      case 'x': {
        // Exactly two digits are read, and i still stands on the x, so both must lie within the
        // text. "\x0DA" is the byte 0D followed by the letter A.
        if (i + 2 >= text.size() || HexDigit(text[i + 1]) < 0 || HexDigit(text[i + 2]) < 0) return std::nullopt;
        bytes += static_cast<char>(HexDigit(text[i + 1]) * 16 + HexDigit(text[i + 2]));
        i += 2;
        break;
      }
      default:
        return std::nullopt;
    }
  }
  return bytes;
}

// Fills in the problem if the caller asked for one and gives back none, so a parser can refuse in
// a single return statement.
std::optional<SplitChoice> Refused(std::string* problem, std::string_view why) {
  if (problem) *problem = std::string(why);
  return std::nullopt;
}

// The kind itself is fields[0], so a full spec has five fields: length:4:2:be:0 gives offset 4, a
// 2-byte big-endian field and no adjustment. ENDIAN must be given even for SIZE 1 and varint,
// where it changes nothing.
std::optional<SplitChoice> ParseLength(const std::vector<std::string_view>& fields, std::string* problem) {
  constexpr std::string_view kForm =
      "length:OFFSET:SIZE:ENDIAN:ADJUST, SIZE 1, 2, 4 or varint, ENDIAN be or le (length:4:2:be:0)";
  if (fields.size() != 5) return Refused(problem, kForm);
  SplitChoice choice;
  choice.kind = SplitKind::Length;
  if (!ReadNumber<std::uint32_t>(fields[1], 0, kMaxLengthOffset, choice.offset))
    return Refused(problem, "the length field's OFFSET is 0 to " + std::to_string(kMaxLengthOffset));
  if (fields[2] == "varint") {
    choice.fieldSize = 0;
  } else if (fields[2] == "1" || fields[2] == "2" || fields[2] == "4") {
    choice.fieldSize = static_cast<std::uint32_t>(fields[2][0] - '0');
  } else {
    return Refused(problem, "the length field's SIZE is 1, 2, 4 or varint");
  }
  if (fields[3] != "be" && fields[3] != "le") return Refused(problem, "the length field's ENDIAN is be or le");
  choice.bigEndian = fields[3] == "be";
  if (!ReadNumber<std::int32_t>(fields[4], -kMaxLengthAdjust, kMaxLengthAdjust, choice.adjust))
    return Refused(problem, "the length field's ADJUST is -65536 to 65536");
  return choice;
}

}  // namespace

// Compares only what the kind uses, so values left in the other members do not count: two choices
// of fixed:16 are equal even if their pauseMs differ.
bool SplitChoice::operator==(const SplitChoice& other) const {
  if (kind != other.kind) return false;
  switch (kind) {
    case SplitKind::Read:
      return true;
    case SplitKind::Delimiter:
      return delimiter == other.delimiter;
    case SplitKind::Length:
      return offset == other.offset && fieldSize == other.fieldSize && bigEndian == other.bigEndian &&
             adjust == other.adjust;
    case SplitKind::Fixed:
      return fixedLength == other.fixedLength;
    case SplitKind::Pause:
      return pauseMs == other.pauseMs;
  }
  return false;
}

std::optional<SplitChoice> ParseSplitSpec(std::string_view text, std::string* problem) {
  const std::vector<std::string_view> fields = Fields(text);
  const std::string_view kind = fields.front();
  SplitChoice choice;
  // A fresh SplitChoice is already by read. "read:" has a second, empty field and is refused at
  // the end.
  if (kind == "read" && fields.size() == 1) return choice;
  if (kind == "delimiter" && fields.size() == 2) {
    std::string why;
    const std::optional<std::string> bytes = ParseDelimiter(fields[1], true, &why);
    // ParseDelimiter allows blanks between pairs for the dialog's sake; the text form does not, so
    // "delimiter:0d 0a" is refused here. One message serves for every failure, and the one in why
    // is dropped.
    if (!bytes || fields[1].find_first_of(" \t") != std::string_view::npos)
      return Refused(problem, "the delimiter is 1 to 16 bytes as hex pairs (delimiter:0d0a)");
    choice.kind = SplitKind::Delimiter;
    choice.delimiter = *bytes;
    return choice;
  }
  if (kind == "length") return ParseLength(fields, problem);
  if (kind == "fixed" && fields.size() == 2) {
    choice.kind = SplitKind::Fixed;
    if (!ReadNumber<std::uint32_t>(fields[1], 1, kMaxMessageBytes, choice.fixedLength))
      return Refused(problem, "a fixed length is 1 to 65536 bytes");
    return choice;
  }
  if (kind == "pause" && fields.size() == 2) {
    choice.kind = SplitKind::Pause;
    if (!ReadNumber<std::uint32_t>(fields[1], kMinPauseMs, kMaxPauseMs, choice.pauseMs))
      return Refused(problem, "a pause is 10 to 10000 ms");
    return choice;
  }
  return Refused(problem, kKinds);
}

std::string SplitSpecText(const SplitChoice& choice) {
  switch (choice.kind) {
    case SplitKind::Read:
      break;
    case SplitKind::Delimiter: {
      std::string hex;
      // HexPairs gives "0D 0A"; without its blanks and in lower case that becomes 0d0a. The blanks
      // have to go, since ParseSplitSpec would refuse them.
      for (const char pair : HexPairs(choice.delimiter)) {
        if (pair != ' ') hex += static_cast<char>(pair >= 'A' && pair <= 'F' ? pair - 'A' + 'a' : pair);
      }
      return "delimiter:" + hex;
    }
    case SplitKind::Length:
      return "length:" + std::to_string(choice.offset) + ':' +
             (choice.fieldSize == 0 ? std::string("varint") : std::to_string(choice.fieldSize)) + ':' +
             (choice.bigEndian ? "be" : "le") + ':' + std::to_string(choice.adjust);
    case SplitKind::Fixed:
      return "fixed:" + std::to_string(choice.fixedLength);
    case SplitKind::Pause:
      return "pause:" + std::to_string(choice.pauseMs);
  }
  return "read";
}

// The byte order is named only for fields of 2 or 4 bytes. length:4:2:be:0 reads "by a 2-byte
// big-endian length field at offset 4, adjusted by 0".
std::string SplitDescription(const SplitChoice& choice) {
  switch (choice.kind) {
    case SplitKind::Read:
      break;
    case SplitKind::Delimiter:
      return "at delimiter " + HexPairs(choice.delimiter);
    case SplitKind::Length: {
      const std::string field = choice.fieldSize == 0 ? std::string("a varint")
                                : choice.fieldSize == 1
                                    ? std::string("a 1-byte")
                                    : "a " + std::to_string(choice.fieldSize) + "-byte " +
                                          (choice.bigEndian ? "big-endian" : "little-endian");
      return "by " + field + " length field at offset " + std::to_string(choice.offset) + ", adjusted by " +
             std::to_string(choice.adjust);
    }
    case SplitKind::Fixed:
      return "every " + std::to_string(choice.fixedLength) + (choice.fixedLength == 1 ? " byte" : " bytes");
    case SplitKind::Pause:
      return "after a pause of " + std::to_string(choice.pauseMs) + " ms";
  }
  return "by read";
}

std::optional<std::string> ParseDelimiter(std::string_view typed, bool hex, std::string* problem) {
  std::optional<std::string> bytes = hex ? ReadHex(typed) : ReadEscapes(typed);
  if (!bytes) {
    if (problem) *problem = hex ? "Type pairs of hex digits, such as 0D 0A." : "Use the escapes \\n \\r \\t \\0 \\\\ \\xHH.";
    return std::nullopt;
  }
  // The limit counts decoded bytes, not typed characters: "0D 0A" is five characters but two
  // bytes. Empty input also ends here, as both readers accept it.
  if (bytes->empty() || bytes->size() > kMaxDelimiterBytes) {
    if (problem) *problem = "A delimiter is 1 to 16 bytes.";
    return std::nullopt;
  }
  return bytes;
}

std::string HexPairs(std::string_view bytes) {
  constexpr char kDigits[] = "0123456789ABCDEF";
  std::string text;
  for (const char c : bytes) {
    // char may be signed; without the cast a byte such as FF would shift to a negative index into
    // kDigits.
    const auto byte = static_cast<unsigned char>(c);
    if (!text.empty()) text += ' ';
    text += kDigits[byte >> 4];
    text += kDigits[byte & 0x0F];
  }
  return text;
}
