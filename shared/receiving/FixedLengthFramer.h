#pragma once
// Messages of one fixed length each, 1 to kMaxMessageBytes bytes.
#include "shared/receiving/MessageFramer.h"

class FixedLengthFramer : public MessageFramer {
 public:
  explicit FixedLengthFramer(std::size_t length) : m_length(length) {}

 protected:
  std::size_t NextMessage(std::string_view waiting) override { return waiting.size() >= m_length ? m_length : 0; }

 private:
  std::size_t m_length;
};
