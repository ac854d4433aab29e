#pragma once
// Messages whose header holds their length. The field stands at `offset` from the message's start
// and is 1, 2 or 4 bytes (either byte order) or MQTT's varint (7 bits a byte, the high bit set
// while more follow, 1 to 4 bytes). A message holds offset + the field's own bytes + its value +
// adjust bytes:
//
//   Modbus TCP, length:4:2:be:0     | tid tid | pid pid | LEN LEN | unit fc data... |  LEN bytes follow
//   MQTT, length:1:varint:be:0      | type | LEN (1-4 bytes) | LEN bytes |
//   counts itself, length:0:4:be:-4 | LEN LEN LEN LEN | LEN - 4 bytes |
//
// A message that claims more than kMaxMessageBytes is handed out in pieces of that size until
// all it claimed has passed, so the stream stays in step. A length smaller than the header can
// never be right: the bytes waiting go out as they came, and the next byte starts a new message.
#include <cstdint>

#include "shared/receiving/MessageFramer.h"

class LengthFieldFramer : public MessageFramer {
 public:
  explicit LengthFieldFramer(const SplitChoice& choice)
      : m_offset(choice.offset), m_fieldSize(choice.fieldSize), m_bigEndian(choice.bigEndian), m_adjust(choice.adjust) {}

 protected:
  std::size_t NextMessage(std::string_view waiting) override;
  void MessageTaken() override;

 private:
  std::size_t m_offset;
  std::uint32_t m_fieldSize;  // 0: varint
  bool m_bigEndian;
  std::int64_t m_adjust;
  std::uint64_t m_claimedLeft = 0;  // of a message over the cap, what is still to come
  std::uint64_t m_measuredLeft = 0;  // what m_claimedLeft becomes once the measured piece is taken
};
