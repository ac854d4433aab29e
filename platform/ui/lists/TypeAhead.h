#pragma once
// What a person types in a list to find a line: letters typed within a moment of each other
// make one prefix, a pause starts a new one. Text only; the list searches its own order with it.
#include <cstdint>
#include <string>
#include <string_view>

namespace ui {

class TypeAhead {
 public:
  explicit TypeAhead(int momentMs) : m_momentMs(momentMs) {}

  // The prefix once text was typed at nowMs (any steady clock).
  const std::u16string& Type(std::u16string_view text, std::int64_t nowMs);

 private:
  int m_momentMs;
  std::int64_t m_lastMs = 0;
  std::u16string m_prefix;
};

}  // namespace ui
