#pragma once
// Messages that end with a delimiter of 1 to 16 bytes, the delimiter kept in its message so the
// row gives back every byte. A message with no delimiter in its first kMaxMessageBytes bytes is
// cut there, and the next goes on from there.
#include <string>

#include "shared/receiving/MessageFramer.h"

class DelimiterFramer : public MessageFramer {
 public:
  explicit DelimiterFramer(std::string delimiter) : m_delimiter(std::move(delimiter)) {}

 protected:
  std::size_t NextMessage(std::string_view waiting) override;
  void MessageTaken() override { m_searched = 0; }

 private:
  std::string m_delimiter;
  // How far into the unfinished message the delimiter is known not to start: each byte is
  // searched once, however many reads the message takes.
  std::size_t m_searched = 0;
};
