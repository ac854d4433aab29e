/*
 * Measures each message from its header's length field and carries one longer than
 * kMaxMessageBytes over several calls. NextMessage only notes in m_measuredLeft what would remain;
 * MessageTaken, which Feed calls after each non-zero size, commits it to m_claimedLeft. While that
 * is above zero, the next bytes are handed out without parsing a header.
 */
#include "shared/receiving/LengthFieldFramer.h"

#include <algorithm>

namespace {
constexpr std::size_t kMaxVarintBytes = 4;
}  // namespace

std::size_t LengthFieldFramer::NextMessage(std::string_view waiting) {
  if (m_claimedLeft > 0) {
    const std::size_t piece = static_cast<std::size_t>(std::min<std::uint64_t>(m_claimedLeft, kMaxMessageBytes));
    if (waiting.size() < piece) return 0;
    m_measuredLeft = m_claimedLeft - piece;
    return piece;
  }
  const auto byte = [&](std::size_t at) { return static_cast<std::uint8_t>(waiting[at]); };
  std::uint64_t value = 0;
  std::size_t fieldBytes = m_fieldSize;
  if (m_fieldSize == 0) {
    for (fieldBytes = 1;; ++fieldBytes) {
      if (waiting.size() < m_offset + fieldBytes) return 0;
      const std::uint8_t next = byte(m_offset + fieldBytes - 1);
      // The lowest seven bits come first: bytes C1 02 give 0x41 + (2 << 7) = 321.
      value |= static_cast<std::uint64_t>(next & 0x7F) << (7 * (fieldBytes - 1));
      // MQTT's field ends at its fourth byte whatever that byte's high bit says.
      if ((next & 0x80) == 0 || fieldBytes == kMaxVarintBytes) break;
    }
  } else {
    if (waiting.size() < m_offset + fieldBytes) return 0;
    for (std::size_t i = 0; i < fieldBytes; ++i) {
      // Little-endian fields are read from their last byte, so one shift serves both orders.
      const std::size_t at = m_offset + (m_bigEndian ? i : fieldBytes - 1 - i);
      value = value << 8 | byte(at);
    }
  }
  const auto header = static_cast<std::int64_t>(m_offset + fieldBytes);
  const std::int64_t total = header + static_cast<std::int64_t>(value) + m_adjust;
  // With offset 0, four field bytes and adjust -4, a value of 2 totals 2, below the header's 4.
  if (total < header) return Impossible(total, waiting.size());
  const auto length = static_cast<std::uint64_t>(total);
  if (length > kMaxMessageBytes) {
    if (waiting.size() < kMaxMessageBytes) return 0;
    // A length of kMaxMessageBytes + 10 leaves 10 for the next piece.
    m_measuredLeft = length - kMaxMessageBytes;
    return kMaxMessageBytes;
  }
  return waiting.size() >= length ? static_cast<std::size_t>(length) : 0;
}

void LengthFieldFramer::MessageTaken() {
  m_claimedLeft = m_measuredLeft;
  m_measuredLeft = 0;
}
