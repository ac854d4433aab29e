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
    if (last.inserted && row >= last.first && row <= last.first + last.count && last.count < kMostRows) {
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
    if (!last.inserted && (row == last.first || row + 1 == last.first) && last.count < kMostRows) {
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

// The rows from some first one on, as free or taken: a bit each, and the free ones of each word
// of bits counted in a Fenwick tree. Finding the k-th free row and taking it cost a logarithm of
// the words each, in a tree a 64th of the rows' size, which stays in the cache even when a flood
// has inserted its rows all over a long list.
class FreeRows {
 public:
  explicit FreeRows(std::size_t rows)
      : m_rows(rows), m_free((rows + 63) / 64, ~std::uint64_t{0}), m_tree(m_free.size() + 1) {
    m_free.back() &= InRows(m_free.size() - 1);
    for (std::size_t i = 1; i <= m_free.size(); ++i) {
      m_tree[i] += Ones(m_free[i - 1]);
      const std::size_t parent = i + (i & (~i + 1));
      if (parent <= m_free.size()) m_tree[parent] += m_tree[i];
    }
    m_top = 1;
    while (m_top * 2 <= m_free.size()) m_top *= 2;
  }
  // Takes the k-th free row (from 0).
  void TakeKth(int k) {
    // Without a branch on the counts: a flood's rows go anywhere, and such a branch would be
    // mispredicted every other step.
    std::size_t word = 0;
    for (std::size_t step = m_top; step > 0; step /= 2) {
      const std::size_t next = word + step;
      if (next >= m_tree.size()) continue;
      const int count = m_tree[next];
      // All ones when the k-th free row lies beyond these words; a mask, as the compiler
      // would branch on a plain condition here.
      const std::size_t beyond = std::size_t{0} - static_cast<std::size_t>(count <= k);
      word += step & beyond;
      k -= count & static_cast<int>(beyond);
    }
    m_free[word] &= ~(std::uint64_t{1} << KthBit(m_free[word], k));
    for (std::size_t i = word + 1; i < m_tree.size(); i += i & (~i + 1)) --m_tree[i];
  }
  // The taken rows, a bit each, from the first.
  std::uint64_t Taken(std::size_t word) const { return ~m_free[word] & InRows(word); }
  std::size_t Words() const { return m_free.size(); }

 private:
  // The bits of a word that stand for rows: all but the last word's are.
  std::uint64_t InRows(std::size_t word) const {
    const std::size_t rowsFromHere = m_rows - 64 * word;
    return rowsFromHere >= 64 ? ~std::uint64_t{0} : (std::uint64_t{1} << rowsFromHere) - 1;
  }
  // Counted without a call: std::popcount is one, to a routine of the run-time library, on a
  // processor not assumed to count bits itself.
  static int Ones(std::uint64_t bits) {
    bits -= (bits >> 1) & 0x5555555555555555u;
    bits = (bits & 0x3333333333333333u) + ((bits >> 2) & 0x3333333333333333u);
    bits = (bits + (bits >> 4)) & 0x0F0F0F0F0F0F0F0Fu;
    return static_cast<int>((bits * 0x0101010101010101u) >> 56);
  }
  // The place of a word's k-th set bit (from 0), halving the word while k is beyond its lower half.
  static int KthBit(std::uint64_t bits, int k) {
    int at = 0;
    for (int width = 32; width >= 8; width /= 2) {
      const int low = Ones(bits & ((std::uint64_t{1} << width) - 1));
      if (k >= low) {
        k -= low;
        bits >>= width;
        at += width;
      }
    }
    for (; k > 0; --k) bits &= bits - 1;
    return at + std::countr_zero(bits);
  }

  std::size_t m_rows;
  std::vector<std::uint64_t> m_free;
  std::vector<int> m_tree;  // over the words, by their free rows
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
  for (std::size_t i = m_changes.size(); i-- > m_next;) {
    const Change& change = m_changes[i];
    for (int n = 0; n < change.count; ++n) free.TakeKth(change.first - low);
  }
  // Read in order, the rows taken give the runs without a sort.
  for (std::size_t word = 0; word < free.Words(); ++word) {
    for (std::uint64_t bits = free.Taken(word); bits != 0; bits &= bits - 1) {
      const int row = low + static_cast<int>(word * 64 + static_cast<std::size_t>(std::countr_zero(bits)));
      if (!runs.empty() && runs.back().first + runs.back().count == row && runs.back().count < kMostRows) {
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
