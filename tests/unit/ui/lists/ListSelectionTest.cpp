// The selected lines follow the lines they stand for as others come and go above them.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "platform/ui/lists/ListSelection.h"

using ::testing::ElementsAre;
using ::testing::IsEmpty;

TEST(ListSelectionTest, ExtendedSelectionFollowsItsLinesThroughInsertsAndRemovals) {
  ui::ListSelection selection(true);
  selection.Assign({5, 1, 3, 3});
  EXPECT_THAT(selection.Rows(), ElementsAre(1, 3, 5));
  selection.LineInserted(3);  // above line 3: it and line 5 move down
  EXPECT_THAT(selection.Rows(), ElementsAre(1, 4, 6));
  selection.LineRemoved(4);  // a selected line goes: the rest below move up
  EXPECT_THAT(selection.Rows(), ElementsAre(1, 5));
  selection.LineRemoved(0);
  EXPECT_THAT(selection.Rows(), ElementsAre(0, 4));
  selection.Set(2, true);
  selection.Set(0, false);
  EXPECT_THAT(selection.Rows(), ElementsAre(2, 4));
  EXPECT_EQ(selection.First(), 2);
  selection.SelectAll(3);
  EXPECT_THAT(selection.Rows(), ElementsAre(0, 1, 2));
}

TEST(ListSelectionTest, SingleSelectionHoldsOneLineAtMost) {
  ui::ListSelection selection(false);
  selection.Set(4, true);
  selection.Set(2, true);
  EXPECT_THAT(selection.Rows(), ElementsAre(2));
  selection.Assign({7, 3});
  EXPECT_THAT(selection.Rows(), ElementsAre(3));
  selection.SelectAll(5);
  EXPECT_THAT(selection.Rows(), ElementsAre(3)) << "select all is for extended lists";
  selection.LineRemoved(3);
  EXPECT_THAT(selection.Rows(), IsEmpty());
  EXPECT_EQ(selection.First(), -1);
}
