// The send field's history and its walk.
#include "platform/ui/sendfield/SendHistory.h"

namespace ui {

void SendHistory::Restore(const std::vector<std::u16string>& texts) {
  m_entries.clear();
  for (const std::u16string& text : texts) Add(text);
}

bool SendHistory::Add(std::u16string_view text) {
  const bool added = !text.empty() && (m_entries.empty() || m_entries.back() != text);
  if (added) {
    m_entries.emplace_back(text);
    if (m_entries.size() > kCapacity) m_entries.pop_front();
  }
  // Done for a refused text too: sending the newest entry again also ends the walk.
  m_shown = m_entries.size();
  m_typed.clear();
  return added;
}

// With entries A, B and "x" typed, Up keeps "x" and gives B, then A, then nothing, leaving m_shown
// at 0. Down then gives B, then "x", then nothing.
std::optional<std::u16string> SendHistory::Up(std::u16string_view fieldText) {
  if (m_shown > m_entries.size()) m_shown = m_entries.size();
  if (m_shown == 0) return std::nullopt;
  if (m_shown == m_entries.size()) m_typed = fieldText;
  return m_entries[--m_shown];
}

std::optional<std::u16string> SendHistory::Down() {
  if (m_shown >= m_entries.size()) return std::nullopt;
  ++m_shown;
  return m_shown == m_entries.size() ? m_typed : m_entries[m_shown];
}

}  // namespace ui
