// Where a window saved in an earlier run opens: where it was, unless it is off every screen, and
// never larger than the screen it opens on unless its designed size is.
#include <gtest/gtest.h>

#include "platform/ui/dialog/WindowPlacement.h"

namespace {

TEST(RestoredGeometryTest, ASavedPlaceIsKeptWhileAPersonCanReachItAndItsSizeFitsTheScreen) {
  const QRect left(0, 0, 1920, 1080);
  const QRect right(1920, 0, 1280, 1024);
  const QSize designed(460, 520);
  const struct {
    const char* name;
    QRect saved;
    std::vector<QRect> screens;
    QRect expected;
  } cases[] = {
      {"on the first screen", QRect(100, 50, 800, 600), {left, right}, QRect(100, 50, 800, 600)},
      {"on the second screen", QRect(2000, 100, 800, 600), {left, right}, QRect(2000, 100, 800, 600)},
      {"mostly off, a corner on", QRect(1800, 1000, 800, 600), {left}, QRect(1800, 1000, 800, 600)},
      {"smaller than designed", QRect(100, 50, 100, 100), {left}, QRect(100, 50, 460, 520)},
      {"the second screen gone", QRect(2000, 100, 800, 600), {left}, QRect(560, 240, 800, 600)},
      {"a sliver left on", QRect(1900, 100, 800, 600), {left}, QRect(560, 240, 800, 600)},
      {"above every screen", QRect(100, -700, 800, 600), {left, right}, QRect(560, 240, 800, 600)},
      {"off, and wider than home", QRect(5000, 0, 2500, 600), {left}, QRect(0, 240, 1920, 600)},
      {"larger than its screen", QRect(100, 50, 3000, 2000), {left}, QRect(0, 0, 1920, 1080)},
      {"wider than its screen", QRect(100, 50, 2500, 600), {left}, QRect(0, 50, 1920, 600)},
      {"taller than the second screen", QRect(2000, 100, 800, 1900), {left, right},
       QRect(2000, 0, 800, 1024)},
      {"more of it on the smaller screen", QRect(1000, 0, 2200, 1100), {left, right},
       QRect(1920, 0, 1280, 1024)},
      {"a screen smaller than designed", QRect(10, 10, 3000, 2000), {QRect(0, 0, 400, 300)},
       QRect(0, 0, 460, 520)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(ui::RestoredGeometry(c.saved, c.screens, left, designed), c.expected);
  }
}

}  // namespace
