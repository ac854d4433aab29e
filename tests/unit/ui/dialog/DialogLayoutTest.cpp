// The controls' places in a window larger than designed, from the template's coordinates alone.
#include <gtest/gtest.h>

#include <iterator>

#include "platform/ui/dialog/DialogLayout.h"

namespace {

// Base units of 4 by 8 pixels: a dialog unit is one pixel, so designed places read as pixels.
constexpr ui::BaseUnits kOnePixelUnits{4, 8};

// Three lists sharing the extra height 2:1:1 with a field and labels between them, a button kept
// at the right and a label kept in the middle at the bottom.
constexpr DialogItem kItems[] = {
    {ControlKind::ListBox, 1, u"", 10, 10, 100, 20, 0, {Across::Stretch, 1}},
    {ControlKind::Static, -1, u"b:", 10, 35, 30, 8, 0},
    {ControlKind::Edit, 2, u"", 10, 45, 60, 10, 0, {Across::Stretch}},
    {ControlKind::PushButton, 3, u"Go", 80, 45, 30, 10, 0, {Across::KeepRight}},
    {ControlKind::ListBox, 4, u"", 10, 60, 100, 30, 0, {Across::Stretch, 2}},
    {ControlKind::ListBox, 5, u"", 10, 95, 100, 20, 0, {Across::Stretch, 1}},
    {ControlKind::Static, -1, u"site", 45, 120, 30, 8, 0, {Across::Centre}},
};
constexpr DialogTemplate kTemplate = {1, u"t", 0, 0, 120, 135, 0, 8, kItems, std::size(kItems)};

TEST(DialogLayoutTest, TheDesignedSizeAndAnythingBelowItPlaceEachControlAsDesigned) {
  const ui::DialogLayout layout(kTemplate, kOnePixelUnits);
  EXPECT_EQ(layout.DesignedSize(), QSize(120, 135));
  for (const QSize client : {QSize(120, 135), QSize(60, 70), QSize(0, 0), QSize(120, 20)}) {
    const std::vector<QRect> placed = layout.Place(client);
    ASSERT_EQ(placed.size(), std::size(kItems));
    for (std::size_t i = 0; i < placed.size(); ++i) {
      EXPECT_EQ(placed[i], QRect(kItems[i].x, kItems[i].y, kItems[i].cx, kItems[i].cy)) << "control " << i;
    }
  }
}

TEST(DialogLayoutTest, ExtraHeightOfAnySizeIsSharedWithoutGapsOrOverlaps) {
  const ui::DialogLayout layout(kTemplate, kOnePixelUnits);
  // Extra heights that do not divide by the shares: every pixel goes to exactly one list, and the
  // distances between neighbours stay as designed.
  for (const int extra : {1, 2, 3, 5, 7, 401, 1002}) {
    SCOPED_TRACE(extra);
    const std::vector<QRect> p = layout.Place(QSize(120 + 13, 135 + extra));
    const int grown = (p[0].height() - 20) + (p[4].height() - 30) + (p[5].height() - 20);
    EXPECT_EQ(grown, extra);
    EXPECT_EQ(p[1].top() - p[0].bottom(), 35 - 29);   // the label keeps its distance from the list above
    EXPECT_EQ(p[2].top(), p[1].top() + 10);            // and the field from the label
    EXPECT_EQ(p[3].top(), p[2].top());                 // the button beside the field
    EXPECT_EQ(p[4].top() - p[2].bottom(), 60 - 54);
    EXPECT_EQ(p[5].top() - p[4].bottom(), 95 - 89);
    EXPECT_EQ(p[6].top() - p[5].bottom(), 120 - 114);  // the bottom label stays at the bottom
    EXPECT_EQ(135 + extra - p[6].top(), 135 - 120);
    EXPECT_NEAR(p[4].height() - 30, extra / 2.0, 1);
  }
}

TEST(DialogLayoutTest, ExtraWidthWidensStretchedControlsAndMovesTheOthersAsTheirEntriesSay) {
  const ui::DialogLayout layout(kTemplate, kOnePixelUnits);
  const std::vector<QRect> p = layout.Place(QSize(120 + 41, 135));
  EXPECT_EQ(p[0], QRect(10, 10, 141, 20));  // stretched: the right margin is kept
  EXPECT_EQ(p[1], QRect(10, 35, 30, 8));    // stays
  EXPECT_EQ(p[2], QRect(10, 45, 101, 10));
  EXPECT_EQ(p[3], QRect(121, 45, 30, 10));  // its distance from the right edge is kept
  EXPECT_EQ(p[6], QRect(65, 120, 30, 8));   // centred
}

}  // namespace
