/*
 * Compares the places of a dialog's controls before and after its window is resized. The designed
 * places are recorded first, since both later checks, at double size and after asking for half,
 * measure against them. The dialog must therefore still have its designed size when the check
 * starts.
 */
#include "tests/support/WindowGrowth.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "platform/testing/Testing.h"

namespace {

testing_support::ControlGeometry Place(CDialog& dialog, const Growth& row) {
  return row.id == -1 ? testing_support::LabelGeometry(dialog.m_hWnd, row.control)
                      : testing_support::GetGeometry(GetDlgItem(dialog.m_hWnd, row.id));
}

// Rounds to the nearest pixel, halves away from zero: 301 extra pixels at 0.5 give 151.
int Share(int extra, double fraction) { return static_cast<int>(std::lround(extra * fraction)); }

}  // namespace

void ExpectControlsFollowTheWindow(CDialog& dialog, const std::vector<Growth>& table) {
  const testing_support::ControlGeometry window = testing_support::GetGeometry(dialog.m_hWnd);
  std::vector<testing_support::ControlGeometry> designed;
  for (const Growth& row : table) {
    designed.push_back(Place(dialog, row));
    // A width of 0 is taken as a control not found; the assertion then leaves this function, but
    // not the test that called it.
    ASSERT_GT(designed.back().width, 0) << "no control " << row.control;
  }

  testing_support::ResizeWindow(dialog.m_hWnd, 2 * window.width, 2 * window.height);
  const testing_support::ControlGeometry grown = testing_support::GetGeometry(dialog.m_hWnd);
  // The sums below take the old width and height as the extra space, which is right only if the
  // window exactly doubled.
  ASSERT_EQ(grown.width, 2 * window.width);
  ASSERT_EQ(grown.height, 2 * window.height);
  for (std::size_t i = 0; i < table.size(); ++i) {
    const Growth& row = table[i];
    const testing_support::ControlGeometry was = designed[i];
    const testing_support::ControlGeometry now = Place(dialog, row);
    SCOPED_TRACE(row.control);
    // In a window 400 wide, a control at x 20 with right 0.5 should now be at 220, give or take a
    // pixel.
    EXPECT_NEAR(now.x, was.x + Share(window.width, row.right), 1);
    EXPECT_NEAR(now.width, was.width + Share(window.width, row.wider), 1);
    EXPECT_NEAR(now.y, was.y + Share(window.height, row.down), 1);
    EXPECT_NEAR(now.height, was.height + Share(window.height, row.taller), 1);
  }

  testing_support::ResizeWindow(dialog.m_hWnd, window.width / 2, window.height / 2);
  const testing_support::ControlGeometry shrunk = testing_support::GetGeometry(dialog.m_hWnd);
  EXPECT_EQ(shrunk.width, window.width) << "narrower than designed";
  EXPECT_EQ(shrunk.height, window.height) << "lower than designed";
  for (std::size_t i = 0; i < table.size(); ++i) {
    const testing_support::ControlGeometry now = Place(dialog, table[i]);
    const testing_support::ControlGeometry was = designed[i];
    // No pixel of tolerance here: going back to the designed size must not leave rounding errors
    // behind.
    EXPECT_TRUE(now.x == was.x && now.y == was.y && now.width == was.width && now.height == was.height)
        << table[i].control << " is not back at its designed place";
  }
}
