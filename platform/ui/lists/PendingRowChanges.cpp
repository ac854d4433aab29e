#include "platform/ui/lists/PendingRowChanges.h"

namespace ui {

void PendingRowChanges::Inserted(int row) {
  // Lines that arrive at the end of (or inside) the run just inserted extend it: a burst of lines
  // going to one place stays one change.
  if (!Empty()) {
    Change& last = m_changes.back();
    if (last.inserted && row >= last.first && row <= last.first + last.count) {
      ++last.count;
      return;
    }
  }
  m_changes.push_back({row, 1, true});
}

void PendingRowChanges::Removed(int row) {
  if (!Empty()) {
    Change& last = m_changes.back();
    if (!last.inserted && (row == last.first || row + 1 == last.first)) {
      last.first = row;
      ++last.count;
      return;
    }
  }
  m_changes.push_back({row, 1, false});
}

void PendingRowChanges::Clear() {
  m_changes.clear();
  m_next = 0;
}

PendingRowChanges::Change PendingRowChanges::TakeOldest() {
  const Change change = m_changes[m_next++];
  if (Empty()) Clear();
  return change;
}

int PendingRowChanges::StoreRow(int row) const {
  for (std::size_t i = m_next; i < m_changes.size(); ++i) {
    const Change& change = m_changes[i];
    if (change.inserted) {
      if (row >= change.first) row += change.count;
    } else if (row >= change.first + change.count) {
      row -= change.count;
    } else if (row >= change.first) {
      return -1;
    }
  }
  return row;
}

}  // namespace ui
