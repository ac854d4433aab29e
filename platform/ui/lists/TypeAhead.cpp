/*
 * Joins typed text into one prefix, timing the pause from the latest call.
 */
#include "platform/ui/lists/TypeAhead.h"

namespace ui {

const std::u16string& TypeAhead::Type(std::u16string_view text, std::int64_t nowMs) {
  if (m_prefix.empty() || nowMs - m_lastMs > m_momentMs) m_prefix.clear();
  m_prefix += text;
  m_lastMs = nowMs;
  return m_prefix;
}

}  // namespace ui
