#pragma once
// How Receive Message cuts a connection's byte stream into messages, one row each: by read (each
// read as it came), at a delimiter, by a length field in a header, by a fixed length, or after a
// pause. Plain data and its text form, the one the command line, the settings file and a profile
// share (`read`, `delimiter:0d0a`, `length:4:2:be:0`, `fixed:16`, `pause:100`). No toolkit.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

enum class SplitKind { Read, Delimiter, Length, Fixed, Pause };

// A message never holds more bytes than this, whatever its framing claims.
constexpr std::size_t kMaxMessageBytes = 65536;
constexpr std::size_t kMaxDelimiterBytes = 16;
// The header (offset and field) must fit in a message; an adjustment moves by at most a message.
constexpr std::uint32_t kMaxLengthOffset = kMaxMessageBytes - 4;
constexpr std::int32_t kMaxLengthAdjust = static_cast<std::int32_t>(kMaxMessageBytes);
constexpr std::uint32_t kMinPauseMs = 10;
constexpr std::uint32_t kMaxPauseMs = 10000;

struct SplitChoice {
  SplitKind kind = SplitKind::Read;
  std::string delimiter;          // Delimiter: 1 to 16 bytes, ending each message and kept in it
  std::uint32_t offset = 0;       // Length: where the field starts, from the message's start
  std::uint32_t fieldSize = 2;    // Length: 1, 2 or 4 bytes; 0 for MQTT's 7-bit varint (1 to 4 bytes)
  bool bigEndian = true;          // Length: the field's byte order (1 byte and varint: either)
  std::int32_t adjust = 0;        // Length: added to offset + field + value for the whole message
  std::uint32_t fixedLength = 1;  // Fixed: bytes a message, 1 to 65,536
  std::uint32_t pauseMs = 100;    // Pause: quiet time that ends a message, 10 to 10,000

  bool operator==(const SplitChoice& other) const;
};

// The choice the text names; otherwise none, with what is wrong in one line in *problem.
std::optional<SplitChoice> ParseSplitSpec(std::string_view text, std::string* problem = nullptr);
// The text that names the choice, as ParseSplitSpec reads it back.
std::string SplitSpecText(const SplitChoice& choice);
// The choice for the log, after "Received bytes are split ": "by read", "at delimiter 0D 0A", ...
std::string SplitDescription(const SplitChoice& choice);

// A delimiter as typed in the dialog: hex pairs (blanks between them allowed), or text whose
// escapes \n \r \t \0 \\ \xHH stand for bytes and whose other characters are taken as UTF-8.
// None, with the problem in one line, when it is not 1 to 16 bytes or does not read.
std::optional<std::string> ParseDelimiter(std::string_view typed, bool hex, std::string* problem = nullptr);
// Bytes as upper-case hex pairs with a blank between them: "0D 0A".
std::string HexPairs(std::string_view bytes);
