// The client's Send command in each connection state.
#include "tests/integration/client/DorvelFixture.h"

using ::testing::ElementsAre;
using ::testing::IsEmpty;

// Clicks Send with and without a connection and with too long a text, then looks at both ends: the
// bytes at the peer, and the boxes, log and field in the window.
TEST_F(DorvelTest, HelloPutsExactlyItsFiveBytesOnTheWire) {
  TestPeer peer = ConnectToServer();
  driver.Type(IDC_SEND_TEXT, "hello");
  driver.Click(IDC_SEND);
  EXPECT_EQ(peer.WaitToReceive(5), "hello");
  EXPECT_EQ(driver.Text(IDC_SEND_TEXT), "hello");
}

TEST_F(DorvelTest, SendBeforeConnectingDoesNothingAndSaysNothing) {
  driver.Type(IDC_SEND_TEXT, "hello");
  driver.Click(IDC_SEND);
  EXPECT_THAT(driver.boxes, IsEmpty());
  EXPECT_THAT(driver.Lines(IDC_LOG_LIST), IsEmpty());
}

TEST_F(DorvelTest, OverlongTextShowsItsBoxAndSendsNothing) {
  TestPeer peer = ConnectToServer();
  driver.Type(IDC_SEND_TEXT, std::string(8192, 'x'));
  driver.Click(IDC_SEND);
  EXPECT_THAT(driver.BoxTexts(), ElementsAre("Send data is over send buffer!"));
  // No icon bits are set: this box is a plain one.
  EXPECT_EQ(driver.boxes[0].type & MB_ICONMASK, 0u);
  // Asking for a single byte makes even a partial send show up.
  EXPECT_EQ(peer.WaitToReceive(1, 200), "");
}

TEST_F(DorvelTest, BadPortFieldReportsAndConnectUsesTheLastGoodPort) {
  driver.Type(IDC_PORT, std::to_string(server.Port()));
  driver.Type(IDC_SEND_TEXT, "x");
  driver.Click(IDC_SEND);  // exchanges the good port
  driver.Type(IDC_PORT, "letters");
  driver.Click(IDC_CONNECT);
  EXPECT_THAT(driver.BoxTexts(), ElementsAre("Enter a positive integer."));
  TestPeer accepted;
  // The connection can be accepted before the client has handled its own connect, so the loop
  // waits for both. The IsOpen check keeps the peer already accepted from being replaced.
  EXPECT_TRUE(testing_support::PumpUntil([&] {
    if (!accepted.IsOpen()) accepted = server.TryAccept();
    return accepted.IsOpen() && driver.Text(IDC_CONNECT) == "Disconnect";
  }));
}
