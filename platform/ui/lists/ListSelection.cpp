#include "platform/ui/lists/ListSelection.h"

#include <algorithm>

namespace ui {

bool ListSelection::Contains(int row) const { return std::binary_search(m_rows.begin(), m_rows.end(), row); }

void ListSelection::SelectOnly(int row) { m_rows.assign(1, row); }

void ListSelection::Set(int row, bool selected) {
  const auto at = std::lower_bound(m_rows.begin(), m_rows.end(), row);
  const bool present = at != m_rows.end() && *at == row;
  if (selected && !present) {
    if (!m_extended) {
      SelectOnly(row);
      return;
    }
    m_rows.insert(at, row);
  } else if (!selected && present) {
    m_rows.erase(at);
  }
}

void ListSelection::SelectAll(int count) {
  if (!m_extended) return;
  m_rows.resize(static_cast<std::size_t>(std::max(count, 0)));
  for (int i = 0; i < count; ++i) m_rows[static_cast<std::size_t>(i)] = i;
}

void ListSelection::Assign(std::vector<int> rows) {
  std::sort(rows.begin(), rows.end());
  rows.erase(std::unique(rows.begin(), rows.end()), rows.end());
  // erase rather than resize: GCC 12 at -O3 takes resize's growing path for a write out of bounds.
  if (!m_extended && rows.size() > 1) rows.erase(rows.begin() + 1, rows.end());
  m_rows = std::move(rows);
}

void ListSelection::LineInserted(int row) {
  // Runs once per line a flood adds: a single selection has one row at most to move.
  for (auto it = std::lower_bound(m_rows.begin(), m_rows.end(), row); it != m_rows.end(); ++it) ++*it;
}

void ListSelection::LineRemoved(int row) {
  auto it = std::lower_bound(m_rows.begin(), m_rows.end(), row);
  if (it != m_rows.end() && *it == row) it = m_rows.erase(it);
  for (; it != m_rows.end(); ++it) --*it;
}

}  // namespace ui
