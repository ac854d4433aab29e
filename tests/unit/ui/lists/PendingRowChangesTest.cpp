// Which line a row the view still shows stands for, while the store has moved on.
#include <gtest/gtest.h>

#include <random>
#include <vector>

#include "platform/ui/lists/PendingRowChanges.h"

namespace {

// The store's row, after the changes, of each of the rows 0..shown-1 of before them.
std::vector<int> StoreRows(const ui::PendingRowChanges& changes, int shown) {
  std::vector<int> rows;
  for (int row = 0; row < shown; ++row) rows.push_back(changes.StoreRow(row));
  return rows;
}

TEST(PendingRowChangesTest, ARowFollowsItsLineThroughInsertsAndRemovals) {
  ui::PendingRowChanges changes;
  EXPECT_EQ(StoreRows(changes, 3), (std::vector<int>{0, 1, 2})) << "nothing pending";

  changes.Inserted(0);  // above every row
  changes.Inserted(3);  // between the old rows 1 and 2
  EXPECT_EQ(StoreRows(changes, 3), (std::vector<int>{1, 2, 4}));

  changes.Removed(2);  // the old row 1
  EXPECT_EQ(StoreRows(changes, 3), (std::vector<int>{1, -1, 3}));
  changes.Inserted(5);  // below them all
  EXPECT_EQ(StoreRows(changes, 3), (std::vector<int>{1, -1, 3}));
}

TEST(PendingRowChangesTest, HandingChangesOnOneByOneKeepsTheRowsOfEachStep) {
  ui::PendingRowChanges changes;
  changes.Inserted(0);
  changes.Removed(3);
  ASSERT_EQ(changes.Count(), 2u);

  const auto first = changes.TakeOldest();
  EXPECT_TRUE(first.inserted);
  EXPECT_EQ(first.first, 0);
  // The view now has the inserted row: its rows are the store's up to the removal.
  EXPECT_EQ(StoreRows(changes, 5), (std::vector<int>{0, 1, 2, -1, 3}));

  const auto second = changes.TakeOldest();
  EXPECT_FALSE(second.inserted);
  EXPECT_EQ(second.first, 3);
  EXPECT_TRUE(changes.Empty());
  EXPECT_EQ(StoreRows(changes, 2), (std::vector<int>{0, 1}));
}

TEST(PendingRowChangesTest, LinesArrivingTogetherAreOneChange) {
  ui::PendingRowChanges changes;
  for (int row : {10, 11, 11, 13}) changes.Inserted(row);  // each inside or at the end of the run
  ASSERT_EQ(changes.Count(), 1u);
  changes.Inserted(2);  // elsewhere
  changes.Removed(0);
  changes.Removed(0);  // the next line, now at the same place
  ASSERT_EQ(changes.Count(), 3u);
  // Old rows 0 and 1 went; the rest moved down one for the line at 2 and up two for the removals,
  // and those from 10 on down four more for the run.
  EXPECT_EQ(StoreRows(changes, 12), (std::vector<int>{-1, -1, 1, 2, 3, 4, 5, 6, 7, 8, 13, 14}));

  const auto run = changes.TakeOldest();
  EXPECT_EQ(run.first, 10);
  EXPECT_EQ(run.count, 4);
}

// What a view ends with when told the pending changes one by one: its rows 0..shown-1 of before
// them by number, each inserted row as -1.
std::vector<int> Told(ui::PendingRowChanges changes, int shown) {
  std::vector<int> rows;
  for (int row = 0; row < shown; ++row) rows.push_back(row);
  while (!changes.Empty()) {
    const auto change = changes.TakeOldest();
    if (change.inserted) {
      rows.insert(rows.begin() + change.first, static_cast<std::size_t>(change.count), -1);
    } else {
      rows.erase(rows.begin() + change.first, rows.begin() + change.first + change.count);
    }
  }
  return rows;
}

TEST(PendingRowChangesTest, LinesTakingTurnsBetweenPlacesAreToldAsOneRunAPlace) {
  // Three places (after old rows 0, 2 and 4, each the end of its own group), lines taking turns.
  ui::PendingRowChanges changes;
  const int shown = 5;
  int ends[] = {1, 3, 5};
  for (int line = 0; line < 12; ++line) {
    const int place = line % 3;
    changes.Inserted(ends[place]);
    for (int& end : ends) end += &end >= &ends[place] ? 1 : 0;
  }
  ASSERT_EQ(changes.Count(), 12u) << "each line a change of its own";
  const std::vector<int> expected = Told(changes, shown);

  changes.CoalesceInserts();
  ASSERT_EQ(changes.Count(), 3u);
  EXPECT_EQ(Told(changes, shown), expected);
  const auto first = changes.TakeOldest();
  EXPECT_EQ(first.first, 1);
  EXPECT_EQ(first.count, 4);
}

TEST(PendingRowChangesTest, CoalescedInsertsEndWithTheSameRowsAndMapRowsAlike) {
  std::mt19937 random(36);
  for (int round = 0; round < 300; ++round) {
    SCOPED_TRACE(round);
    // Now and then rows over many words of bits, as a flood spreads them over a long list.
    const bool many = round % 10 == 0;
    const int shown = static_cast<int>(random() % (many ? 3000 : 20));
    ui::PendingRowChanges changes;
    int count = shown;
    const int inserts = 1 + static_cast<int>(random() % (many ? 700 : 60));
    for (int i = 0; i < inserts; ++i) changes.Inserted(static_cast<int>(random() % static_cast<unsigned>(count + 1))), ++count;
    const std::vector<int> expected = Told(changes, shown);
    const std::vector<int> mapped = StoreRows(changes, shown);

    ui::PendingRowChanges coalesced = changes;
    coalesced.CoalesceInserts();
    EXPECT_EQ(Told(coalesced, shown), expected);
    EXPECT_EQ(StoreRows(coalesced, shown), mapped) << "a click between batches finds the same line";
    // Runs ascending, never touching: each is as long as it can be.
    ui::PendingRowChanges runs = coalesced;
    int end = -1;
    while (!runs.Empty()) {
      const auto run = runs.TakeOldest();
      EXPECT_TRUE(run.inserted);
      EXPECT_GT(run.first, end);
      end = run.first + run.count;
    }
  }
}

TEST(PendingRowChangesTest, ChangesThatRemoveAreNotCoalesced) {
  ui::PendingRowChanges changes;
  changes.Inserted(0);
  changes.Inserted(5);
  changes.Removed(2);
  changes.CoalesceInserts();
  EXPECT_EQ(changes.Count(), 3u);
  EXPECT_TRUE(changes.InsertedRuns().empty());
}

}  // namespace
