#pragma once
// Which lines of a list box are hex rows, and where each one's hex pairs begin: kept by the
// line's index in the store and moved with it as lines come and go, as item data is. Holds
// nothing until a hex row comes, so a list of text alone pays nothing.
#include <cstdint>
#include <vector>

namespace ui {

class ListHexRows {
 public:
  static constexpr int kNone = -1;

  // Where the hex pairs of the line at index begin; kNone for a text line.
  int HexFrom(int index) const;
  // The store gained a line at index, a hex row when hexFrom is not kNone, in a list of count lines.
  void LineInserted(int index, int hexFrom, int count);
  void LineRemoved(int index);
  void Clear() { m_hexFrom.clear(); }

 private:
  std::vector<std::int32_t> m_hexFrom;  // empty, or one for each line of the store
};

}  // namespace ui
