// The Send command: exactly the typed text's bytes to the selected connection, and nowhere else.
#include "tests/integration/server/KestraneFixture.h"

using ::testing::ElementsAre;
using ::testing::IsEmpty;

// Both peers are connected before the click, so text sent to the wrong connection would have
// somewhere to arrive.
TEST_F(KestraneTest, HelloGoesOnlyToTheSelectedConnection) {
  const std::uint16_t port = Listen();
  TestPeer first = Connect(port);
  TestPeer second = Connect(port);
  SelectClient("2: ");
  driver.Type(IDC_SEND_TEXT, "hello");
  driver.Click(IDC_SEND);
  EXPECT_EQ(second.WaitToReceive(5), "hello");
  // The text has already reached second here, so draining first collects anything sent to it as
  // well before the check for nothing.
  first.Drain();
  EXPECT_EQ(first.Received(), "");
  EXPECT_THAT(driver.boxes, IsEmpty());

  // The field and the selection stay: Send again sends again.
  driver.Click(IDC_SEND);
  EXPECT_EQ(second.WaitToReceive(10), "hellohello");
  EXPECT_EQ(driver.Text(IDC_SEND_TEXT), "hello");
}

TEST_F(KestraneTest, EntryNumberChoosesTheConnectionWhereverItSorts) {
  const std::uint16_t port = Listen();
  std::vector<TestPeer> peers;
  for (int i = 0; i < 10; ++i) peers.push_back(Connect(port));
  // "10: ..." sorts above "2: ...", so list position and number differ.
  SelectClient("10: ");
  driver.Type(IDC_SEND_TEXT, "to ten");
  driver.Click(IDC_SEND);
  // Entry numbers start at 1 and the vector at 0, so entry 10 is peers[9], and the loop below
  // covers entries 1 to 9.
  EXPECT_EQ(peers[9].WaitToReceive(6), "to ten");
  for (int i = 0; i < 9; ++i) {
    peers[static_cast<std::size_t>(i)].Drain();
    EXPECT_EQ(peers[static_cast<std::size_t>(i)].Received(), "") << "peer " << i + 1;
  }
}

TEST_F(KestraneTest, NothingSelectedShowsOneBoxAndSendsNothing) {
  TestPeer peer = Connect(Listen());
  driver.Type(IDC_SEND_TEXT, "hello");
  driver.Click(IDC_SEND);
  EXPECT_THAT(driver.BoxTexts(), ElementsAre("Please select one client!"));
  // Asks for a single byte that must not come, so an empty result means nothing was sent.
  EXPECT_EQ(peer.WaitToReceive(1, 200), "");
}

TEST_F(KestraneTest, OverlongTextShowsItsBoxAndSendsNothing) {
  TestPeer peer = Connect(Listen());
  SelectClient("1: ");
  // 8192 characters is the shortest length refused here and 8191, tried below, the longest
  // accepted, so the two sends pin the limit from both sides.
  driver.Type(IDC_SEND_TEXT, std::string(8192, 'x'));
  driver.Click(IDC_SEND);
  EXPECT_THAT(driver.BoxTexts(), ElementsAre("Send data is over send buffer!"));
  EXPECT_EQ(peer.WaitToReceive(1, 200), "");

  // Boxes accumulate in the driver. Without the clear, the box from the refused send would fail
  // the IsEmpty check below.
  driver.boxes.clear();
  driver.Type(IDC_SEND_TEXT, std::string(8191, 'y'));
  driver.Click(IDC_SEND);
  EXPECT_THAT(driver.boxes, IsEmpty());
  EXPECT_EQ(peer.WaitToReceive(8191), std::string(8191, 'y'));
}

TEST_F(KestraneTest, EmptyTextSendsNothingAndSaysNothing) {
  TestPeer peer = Connect(Listen());
  SelectClient("1: ");
  // Nothing is typed first because the send field is empty in a fresh window.
  driver.Click(IDC_SEND);
  EXPECT_THAT(driver.boxes, IsEmpty());
  EXPECT_EQ(peer.WaitToReceive(1, 200), "");
}

TEST_F(KestraneTest, BadPortFieldReportsThenSendsThePreviouslyExchangedText) {
  TestPeer peer = Connect(Listen());
  SelectClient("1: ");
  driver.Type(IDC_SEND_TEXT, "first");
  driver.Click(IDC_SEND);
  // The rest of the test relies on "first" having gone through, since that is the text the later
  // click sends again.
  ASSERT_EQ(peer.WaitToReceive(5), "first");

  driver.Type(IDC_PORT, "bad");
  driver.Type(IDC_SEND_TEXT, "second");
  driver.Click(IDC_SEND);
  EXPECT_THAT(driver.BoxTexts(), ElementsAre("Enter a positive integer."));
  // The bad port ends the exchange before the send field is read, so "second" never reaches the
  // program's copy. The ten bytes are "first" from each click.
  EXPECT_EQ(peer.WaitToReceive(10), "firstfirst");
}

TEST_F(KestraneTest, SendingToAPeerThatHasGoneKeepsTheProgramRunning) {
  TestPeer peer = Connect(Listen());
  SelectClient("1: ");
  driver.Type(IDC_SEND_TEXT, "anyone there?");
  peer.Reset();
  // Until the close is handled the entry stays selectable; sends to a reset peer must just fail.
  for (int i = 0; i < 3; ++i) driver.Click(IDC_SEND);
  EXPECT_TRUE(driver.WaitForLine(IDC_LOG_LIST, "Client1 disconnected!"));
  driver.Click(IDC_SEND);
  // The single box belongs to the last click, made after the entry had gone. The three clicks
  // before that showed none.
  EXPECT_THAT(driver.BoxTexts(), ElementsAre("Please select one client!"));
}
