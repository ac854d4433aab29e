// Dorvel's message lists under the memory limit: the paused line goes to its log list without
// touching the Connect button, and Clear lets the rest of the server's data in.
#include "platform/ui/capture/MemoryLimit.h"
#include "platform/ui/capture/LineBudget.h"
#include "tests/integration/client/DorvelFixture.h"
#include "tests/support/Waits.h"

namespace {

TEST_F(DorvelTest, AtTheLimitReadingPausesTheConnectionStaysAndClearLetsTheRestIn) {
  ui::LineBudget budget(16 * kMiB);
  TestPeer accepted = ConnectToServer();
  const std::string sent(17 * kMiB, 'x');
  std::size_t offered = 0;
  const std::string paused = "Reading paused: the lists hold their limit of 16 MB. Save and clear a list to go on.";
  ASSERT_TRUE(testing_support::WaitFor("the paused line", [&] {
    offered = accepted.SendWhatFits(sent, offered);
    return driver.CountLines(IDC_LOG_LIST, paused) == 1;
  }, 30000));
  EXPECT_TRUE(ButtonReads("Disconnect"));

  const std::string head = "Server message: ";
  std::size_t listed = 0;
  const auto listedNow = [&] {
    std::size_t bytes = 0;
    for (const std::string& line : driver.UntimedLines(IDC_RECV_LIST)) bytes += line.size() - head.size();
    return bytes;
  };
  listed = listedNow();
  SendMessageW(driver.Item(IDC_RECV_LIST), LB_RESETCONTENT, 0, 0);
  ASSERT_TRUE(driver.WaitForLine(IDC_LOG_LIST, "Reading resumed."));
  ASSERT_TRUE(testing_support::WaitFor("every byte listed", [&] {
    offered = accepted.SendWhatFits(sent, offered);
    return offered == sent.size() && listed + listedNow() == sent.size();
  }, 30000));
  EXPECT_TRUE(ButtonReads("Disconnect"));
}

}  // namespace
