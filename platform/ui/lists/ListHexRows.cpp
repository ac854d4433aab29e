#include "platform/ui/lists/ListHexRows.h"

namespace ui {

int ListHexRows::HexFrom(int index) const {
  return index >= 0 && static_cast<std::size_t>(index) < m_hexFrom.size() ? m_hexFrom[static_cast<std::size_t>(index)]
                                                                          : kNone;
}

void ListHexRows::LineInserted(int index, int hexFrom, int count) {
  if (m_hexFrom.empty()) {
    if (hexFrom == kNone) return;
    // The lines before this one, all text.
    m_hexFrom.assign(static_cast<std::size_t>(count - 1), kNone);
  }
  m_hexFrom.insert(m_hexFrom.begin() + index, hexFrom);
}

void ListHexRows::LineRemoved(int index) {
  if (!m_hexFrom.empty()) m_hexFrom.erase(m_hexFrom.begin() + index);
}

}  // namespace ui
