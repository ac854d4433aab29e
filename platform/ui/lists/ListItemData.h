#pragma once
// The value each line of a list box carries beside its text (LB_SETITEMDATA), kept by the line's
// index in the store and moved with it as lines come and go. Holds nothing until a line is given
// a value other than 0, so a list that never uses it (a flood of received lines) pays nothing.
#include <vector>

#include "platform/text/WinTypes.h"

namespace ui {

class ListItemData {
 public:
  // The line's value; 0 for one never given any.
  LPARAM Get(int index) const;
  // Gives the line at index, of a list of count lines, its value.
  void Set(int index, LPARAM value, int count);
  void SetAll(LPARAM value, int count);
  void Clear() { m_values.clear(); }

  // The store gained a line at index (valued 0), or lost the one there.
  void LineInserted(int index);
  void LineRemoved(int index);

 private:
  void Fill(int count);

  std::vector<LPARAM> m_values;  // empty, or one for each line of the store
};

}  // namespace ui
