#pragma once
// The rows a list's store gained and lost since its view last caught up, in the order they
// happened. Between two catch-ups the view still shows the rows it was told of; this turns one of
// those rows into the store's index of the same line, so that what is drawn, clicked and selected
// is the line that was there. Knows nothing of the toolkit.
#include <cstddef>
#include <vector>

namespace ui {

class PendingRowChanges {
 public:
  // Eight bytes: a flood whose lines go anywhere keeps one for each line between two catch-ups.
  struct Change {
    int first;          // row index in the store as it was just before this change
    int count : 31;     // up to kMostRows
    bool inserted : 1;  // otherwise removed
  };
  static_assert(sizeof(Change) == 8);
  static constexpr int kMostRows = (1 << 30) - 1;  // a change's count; more rows make more changes

  void Inserted(int row);
  void Removed(int row);
  void Clear();

  bool Empty() const { return m_next == m_changes.size(); }
  std::size_t Count() const { return m_changes.size() - m_next; }
  // Whether every pending change inserted rows (none removed any).
  bool OnlyInserts() const { return m_inserts == Count(); }

  // When only inserts are pending: the rows the inserted lines stand at once all of them are in,
  // as runs of neighbours, first rows ascending. Told to a view in that order, each run's first
  // row is where it goes, and every row before it is already where it ends up: a flood whose
  // lines go to a few places becomes a few runs, however the lines took turns.
  std::vector<Change> InsertedRuns() const;
  // When only inserts are pending, makes those runs the pending changes: the same rows in the end,
  // in fewer steps.
  void CoalesceInserts();
  // Hands the oldest change on (to the view); later lookups then start from the rows it made.
  Change TakeOldest();

  // The store's index now of the line at the given row before the pending changes; -1 when that
  // line has been removed since.
  int StoreRow(int row) const;

 private:
  std::vector<Change> m_changes;
  std::size_t m_next = 0;
  std::size_t m_inserts = 0;  // of the pending changes, those that inserted
};

}  // namespace ui
