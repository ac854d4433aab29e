#pragma once
// Which lines of a list box are selected, by their index in the store, kept right as lines come
// and go. A list of single selection holds one at most; one of extended selection any number.
// Knows nothing of the view: the list box tells the view, and hears from it.
#include <vector>

namespace ui {

class ListSelection {
 public:
  explicit ListSelection(bool extended) : m_extended(extended) {}

  bool Extended() const { return m_extended; }
  bool Empty() const { return m_rows.empty(); }
  int Count() const { return static_cast<int>(m_rows.size()); }
  // In ascending order: the list's order.
  const std::vector<int>& Rows() const { return m_rows; }
  // The selected line of a single selection; in an extended one the first selected. -1 for none.
  int First() const { return m_rows.empty() ? -1 : m_rows.front(); }
  bool Contains(int row) const;

  void SelectOnly(int row);
  void Clear() { m_rows.clear(); }
  // Adds or takes away one line; a single selection only ever holds the last one added.
  void Set(int row, bool selected);
  // Every line of the list (extended only).
  void SelectAll(int count);
  void Assign(std::vector<int> rows);

  // The store gained a line at row, or lost the one there.
  void LineInserted(int row);
  void LineRemoved(int row);

 private:
  const bool m_extended;
  std::vector<int> m_rows;
};

}  // namespace ui
