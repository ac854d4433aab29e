// Window timers: WM_TIMER comes on its period until KillTimer, a new SetTimer replaces the old
// one, and a timer whose window is gone stops without reaching anything.
#include <gtest/gtest.h>

#include <vector>

#include "platform/testing/Testing.h"
#include "platform/ui/Dialog.h"
#include "platform/ui/Timers.h"
#include "tests/support/TestResources.h"
#include "tests/support/Waits.h"

namespace {

class TimedDialog : public CDialog {
 public:
  TimedDialog() : CDialog(IDD_TEST_DIALOG) {}
  std::vector<UINT_PTR> ticks;

 protected:
  void OnTimer(UINT_PTR id) { ticks.push_back(id); }
  DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(TimedDialog, CDialog)
  ON_WM_TIMER()
END_MESSAGE_MAP()

}  // namespace

TEST(TimersTest, TicksComeUntilKilledAndANewSetTimerReplacesTheOld) {
  TimedDialog dialog;
  ASSERT_TRUE(dialog.Create());
  ASSERT_EQ(SetTimer(dialog.m_hWnd, 7, 1000), 7u);
  ASSERT_EQ(SetTimer(dialog.m_hWnd, 7, 10), 7u);  // the same timer, now every 10 ms
  EXPECT_TRUE(testing_support::WaitFor("three ticks", [&] { return dialog.ticks.size() >= 3; }, 2000));
  EXPECT_EQ(dialog.ticks, std::vector<UINT_PTR>(dialog.ticks.size(), 7));

  EXPECT_TRUE(KillTimer(dialog.m_hWnd, 7));
  const std::size_t ticked = dialog.ticks.size();
  testing_support::PumpFor(50);
  EXPECT_EQ(dialog.ticks.size(), ticked) << "a tick after KillTimer";
  EXPECT_FALSE(KillTimer(dialog.m_hWnd, 7));
  dialog.DestroyWindow();
}

TEST(TimersTest, ATimerOfAWindowThatIsGoneStopsByItself) {
  TimedDialog dialog;
  ASSERT_TRUE(dialog.Create());
  const HWND window = dialog.m_hWnd;
  ASSERT_NE(SetTimer(window, 1, 10), 0u);
  dialog.DestroyWindow();
  testing_support::PumpFor(50);
  EXPECT_TRUE(dialog.ticks.empty());
  EXPECT_FALSE(KillTimer(window, 1)) << "the timer outlived its window";
  EXPECT_EQ(SetTimer(window, 1, 10), 0u) << "a timer for a window that is gone";
}
