// Repeat Send in Dorvel: it ends when the connection does, and without one it sends nothing.
#include "platform/testing/Testing.h"
#include "tests/integration/client/DorvelFixture.h"
#include "tests/support/Waits.h"

using ::testing::IsEmpty;
using testing_support::RepeatSendAnswer;

// Runs Repeat Send with a handler that answers its questions in place of a user, always with an
// interval of 10 ms and OK. ChooseRepeat returns once the log announces the repeat, so the text to
// send must be typed before it. Each test then waits for the repeat to end and for the send button
// to read "Send" again.
class DorvelRepeatSendTest : public DorvelTest {
 protected:
  void SetUp() override {
    testing_support::SetRepeatSendHandler([](const RepeatSendAnswer&) { return RepeatSendAnswer{"10", "0", IDOK}; });
  }
  // The handler is set through a free function, not held by the fixture, so it is taken out again
  // after each test.
  void TearDown() override { testing_support::SetRepeatSendHandler(nullptr); }

  void ChooseRepeat() {
    ASSERT_TRUE(testing_support::ChooseFromContextMenu(driver.Item(IDC_SEND_TEXT), {"Repeat Send\u2026"}));
    ASSERT_TRUE(driver.WaitForLine(IDC_LOG_LIST, "Repeating every 10 ms."));
  }
};

TEST_F(DorvelRepeatSendTest, TheServerClosingEndsTheRepeat) {
  TestPeer peer = ConnectToServer();
  driver.Type(IDC_SEND_TEXT, "y");
  ChooseRepeat();
  // Each send carries one 'y', so three bytes mean three sends: the repeat is really running
  // before the server closes.
  ASSERT_GE(peer.WaitToReceive(3).size(), 3u);

  peer.Close();
  ASSERT_TRUE(driver.WaitForLine(IDC_LOG_LIST, "Close client socket successfully!"));
  ASSERT_TRUE(testing_support::WaitFor("the repeat to end", [&] { return driver.Text(IDC_SEND) == "Send"; }));
  const std::vector<std::string> log = driver.UntimedLines(IDC_LOG_LIST);
  // How many sends fit in before the close depends on timing, so only the start of the line is
  // compared; it must appear exactly once.
  EXPECT_EQ(std::count_if(log.begin(), log.end(), [](const std::string& line) {
              return line.rfind("Repeat stopped after ", 0) == 0;
            }),
            1);
  EXPECT_THAT(driver.boxes, IsEmpty());
}

TEST_F(DorvelRepeatSendTest, WithoutAConnectionTheFirstSendIsRefusedQuietly) {
  driver.Type(IDC_SEND_TEXT, "y");
  // The repeat is announced even without a connection; it ends at its first send, which is not
  // counted, hence "0 sends".
  ChooseRepeat();
  ASSERT_TRUE(driver.WaitForLine(IDC_LOG_LIST, "Repeat stopped after 0 sends."));
  EXPECT_EQ(driver.Text(IDC_SEND), "Send");
  EXPECT_THAT(driver.boxes, IsEmpty());
}
