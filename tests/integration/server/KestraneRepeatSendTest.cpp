// Repeat Send: chosen from the send field's menu, it sends what Send would, at once and then on a
// beat, until Times, Stop or a refused send ends it.
#include <chrono>

#include "platform/testing/Testing.h"
#include "tests/integration/server/KestraneFixture.h"
#include "tests/support/Waits.h"

using ::testing::ElementsAre;
using ::testing::IsEmpty;
using testing_support::RepeatSendAnswer;

class KestraneRepeatSendTest : public KestraneTest {
 protected:
  void TearDown() override { testing_support::SetRepeatSendHandler(nullptr); }

  // Chooses Repeat Send… and answers its dialog with the texts and button given; the dialog's
  // fields as it showed them land in `shown`.
  void ChooseRepeat(const std::string& every, const std::string& times, int button = IDOK) {
    testing_support::SetRepeatSendHandler([=, this](const RepeatSendAnswer& fields) {
      shown = fields;
      return RepeatSendAnswer{every, times, button};
    });
    ASSERT_TRUE(testing_support::ChooseFromContextMenu(driver.Item(IDC_SEND_TEXT), {"Repeat Send\u2026"}));
    ASSERT_TRUE(testing_support::WaitFor("the dialog to be answered", [&] { return !shown.every.empty(); }));
  }

  TestPeer SelectedPeer() {
    TestPeer peer = Connect(Listen());
    SelectClient("1: ");
    return peer;
  }

  RepeatSendAnswer shown;
};

TEST_F(KestraneRepeatSendTest, FiveAtFiftyMillisecondsSendFiveTimesOnTheBeatThenTheButtonIsSendAgain) {
  TestPeer peer = SelectedPeer();
  driver.Type(IDC_SEND_TEXT, "ping");
  const auto start = std::chrono::steady_clock::now();
  ChooseRepeat("50", "5");
  EXPECT_EQ(shown.every, "1000");
  EXPECT_EQ(shown.times, "0");
  EXPECT_EQ(driver.Text(IDC_SEND), "Stop");

  ASSERT_TRUE(driver.WaitForLine(IDC_LOG_LIST, "Repeat stopped after 5 sends."));
  const auto elapsed = std::chrono::steady_clock::now() - start;
  EXPECT_EQ(peer.WaitToReceive(20), "pingpingpingpingping");
  EXPECT_EQ(peer.WaitToReceive(21, 200), "pingpingpingpingping") << "a sixth send";
  // The first send goes at once, the fifth four beats later.
  EXPECT_GE(elapsed, std::chrono::milliseconds(200));
  EXPECT_EQ(driver.CountLines(IDC_LOG_LIST, "Repeating every 50 ms."), 1);
  EXPECT_EQ(driver.Text(IDC_SEND), "Send");
  EXPECT_THAT(driver.boxes, IsEmpty());
}

TEST_F(KestraneRepeatSendTest, StopEndsTheRepeatAndNothingMoreGoes) {
  TestPeer peer = SelectedPeer();
  driver.Type(IDC_SEND_TEXT, "x");
  ChooseRepeat("10", "0");
  ASSERT_GE(peer.WaitToReceive(3).size(), 3u);

  driver.Click(IDC_SEND);  // reads Stop
  EXPECT_EQ(driver.Text(IDC_SEND), "Send");
  const std::size_t sent = peer.WaitToReceive(100000, 100).size();
  EXPECT_EQ(driver.CountLines(IDC_LOG_LIST, "Repeat stopped after " + std::to_string(sent) + " sends."), 1);
  testing_support::PumpFor(100);
  EXPECT_EQ(peer.WaitToReceive(sent + 1, 100).size(), sent) << "sent after Stop";

  // Pressed again, the button is Send as before: one more text.
  driver.Click(IDC_SEND);
  EXPECT_EQ(peer.WaitToReceive(sent + 1).size(), sent + 1);
}

TEST_F(KestraneRepeatSendTest, ARefusedSendEndsTheRepeatWithItsBoxShownOnce) {
  TestPeer peer = SelectedPeer();
  driver.Type(IDC_SEND_TEXT, "ok");
  ChooseRepeat("10", "0");
  ASSERT_GE(peer.WaitToReceive(4).size(), 4u);

  // Each beat sends what Send would send then: now a text over the limit, refused.
  driver.Type(IDC_SEND_TEXT, std::string(8192, 'x'));
  ASSERT_TRUE(testing_support::WaitFor("the repeat to end", [&] { return driver.Text(IDC_SEND) == "Send"; }));
  testing_support::PumpFor(100);
  EXPECT_THAT(driver.BoxTexts(), ElementsAre("Send data is over send buffer!"));
  const std::size_t sent = peer.WaitToReceive(100000, 100).size();
  EXPECT_EQ(sent % 2, 0u);
  EXPECT_EQ(driver.CountLines(IDC_LOG_LIST, "Repeat stopped after " + std::to_string(sent / 2) + " sends."), 1);
}

TEST_F(KestraneRepeatSendTest, NothingSelectedRefusesTheFirstSendCancelStartsNothingAndTheIntervalKeepsItsRange) {
  TestPeer peer = Connect(Listen());
  driver.Type(IDC_SEND_TEXT, "x");
  const int logLines = driver.Count(IDC_LOG_LIST);
  ChooseRepeat("", "", IDCANCEL);
  testing_support::PumpFor(50);
  EXPECT_EQ(driver.Count(IDC_LOG_LIST), logLines) << "Cancel started something";
  EXPECT_THAT(driver.boxes, IsEmpty());

  // An interval typed below the least (10 ms) becomes the least.
  shown = {};
  ChooseRepeat("5", "3");
  ASSERT_TRUE(driver.WaitForLine(IDC_LOG_LIST, "Repeat stopped after 0 sends."));
  EXPECT_EQ(driver.CountLines(IDC_LOG_LIST, "Repeating every 10 ms."), 1);
  testing_support::PumpFor(50);
  EXPECT_THAT(driver.BoxTexts(), ElementsAre("Please select one client!"));
  EXPECT_EQ(driver.Text(IDC_SEND), "Send");
  EXPECT_EQ(peer.WaitToReceive(1, 100), "");
}
