#include "platform/ui/lists/PendingRowChanges.h"

#include <algorithm>
#include <bit>
#include <cstdint>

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
  ++m_inserts;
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
  m_inserts = 0;
}

PendingRowChanges::Change PendingRowChanges::TakeOldest() {
  const Change change = m_changes[m_next++];
  if (change.inserted) --m_inserts;
  if (Empty()) Clear();
  return change;
}

namespace {

// The rows from some first one on, as free or taken, counted in a Fenwick tree: finding the k-th
// free row and taking it cost a logarithm each.
class FreeRows {
 public:
  explicit FreeRows(std::size_t rows) : m_tree(rows + 1) {
    for (std::size_t i = 1; i <= rows; ++i) m_tree[i] = static_cast<int>(i & (~i + 1));  // all free
    m_top = 1;
    while (m_top * 2 <= rows) m_top *= 2;
  }
  // Takes the k-th free row (from 0) and returns it.
  std::size_t TakeKth(int k) {
    std::size_t at = 0;
    for (std::size_t step = m_top; step > 0; step /= 2) {
      if (at + step < m_tree.size() && m_tree[at + step] <= k) {
        at += step;
        k -= m_tree[at];
      }
    }
    for (std::size_t i = at + 1; i < m_tree.size(); i += i & (~i + 1)) --m_tree[i];
    return at;
  }

 private:
  std::vector<int> m_tree;
  std::size_t m_top = 0;
};

}  // namespace

std::vector<PendingRowChanges::Change> PendingRowChanges::InsertedRuns() const {
  std::vector<Change> runs;
  if (Empty() || !OnlyInserts()) return runs;
  // Rows before the lowest insert never move; from there on, the rows that later changes
  // inserted are taken, and a change's rows are the free ones at its places. So, newest first,
  // each change takes the free rows its own rows were at.
  int low = m_changes[m_next].first;
  std::size_t inserted = 0;
  for (std::size_t i = m_next; i < m_changes.size(); ++i) {
    low = std::min(low, m_changes[i].first);
    inserted += static_cast<std::size_t>(m_changes[i].count);
  }
  int highest = 0;  // rows from `low` up to the end of the inserted ones
  for (std::size_t i = m_next; i < m_changes.size(); ++i)
    highest = std::max(highest, m_changes[i].first + m_changes[i].count - low);
  const std::size_t span = static_cast<std::size_t>(highest) + inserted;
  FreeRows free(span);
  // The rows taken, a bit each: read in order afterwards, they give the runs without a sort.
  std::vector<std::uint64_t> taken((span + 63) / 64);
  for (std::size_t i = m_changes.size(); i-- > m_next;) {
    const Change& change = m_changes[i];
    for (int n = 0; n < change.count; ++n) {
      const std::size_t row = free.TakeKth(change.first - low);
      taken[row / 64] |= std::uint64_t{1} << (row % 64);
    }
  }
  for (std::size_t word = 0; word < taken.size(); ++word) {
    for (std::uint64_t bits = taken[word]; bits != 0; bits &= bits - 1) {
      const int row = low + static_cast<int>(word * 64 + static_cast<std::size_t>(std::countr_zero(bits)));
      if (!runs.empty() && runs.back().first + runs.back().count == row) {
        ++runs.back().count;
      } else {
        runs.push_back({row, 1, true});
      }
    }
  }
  return runs;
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

void PendingRowChanges::CoalesceInserts() {
  if (Count() < 2 || !OnlyInserts()) return;
  m_changes = InsertedRuns();
  m_next = 0;
  m_inserts = m_changes.size();
}

}  // namespace ui
