#include "platform/ui/lists/ListItemData.h"

namespace ui {

LPARAM ListItemData::Get(int index) const {
  return static_cast<std::size_t>(index) < m_values.size() ? m_values[static_cast<std::size_t>(index)] : 0;
}

void ListItemData::Fill(int count) {
  if (m_values.empty()) m_values.resize(static_cast<std::size_t>(count), 0);
}

void ListItemData::Set(int index, LPARAM value, int count) {
  if (value == 0 && m_values.empty()) return;
  Fill(count);
  m_values[static_cast<std::size_t>(index)] = value;
}

void ListItemData::SetAll(LPARAM value, int count) {
  if (value == 0) {
    m_values.clear();
    return;
  }
  m_values.assign(static_cast<std::size_t>(count), value);
}

void ListItemData::LineInserted(int index) {
  if (!m_values.empty()) m_values.insert(m_values.begin() + index, 0);
}

void ListItemData::LineRemoved(int index) {
  if (!m_values.empty()) m_values.erase(m_values.begin() + index);
}

}  // namespace ui
