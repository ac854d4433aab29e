// Connecting, receiving, the kinds of close, and connecting again after each.
#include "tests/integration/client/DorvelFixture.h"
#include "tests/support/StreamPieces.h"
#include "tests/support/Waits.h"

using testing_support::WaitFor;

using ::testing::ElementsAre;
using ::testing::IsEmpty;
using ::testing::StartsWith;

namespace {

// Keeps just the rows that begin with the 16-character prefix and cuts it off, so "Server message:
// hello" gives "hello". The texts come in the list's order, which the callers below do not take as
// the order of arrival.
std::vector<std::string> ServerTexts(const DialogDriver& driver) {
  std::vector<std::string> texts;
  const std::string head = "Server message: ";
  // rfind with position 0 can match only at the start of a line, so a message that merely contains
  // the prefix further on is cut once, at its head.
  for (const std::string& line : driver.UntimedLines(IDC_RECV_LIST))
    if (line.rfind(head, 0) == 0) texts.push_back(line.substr(head.size()));
  return texts;
}

// A port on which nobody listens: bound once by the system, then released.
std::uint16_t RefusingPort() {
  TestListener probe;
  return probe.Port();
}

}  // namespace

TEST_F(DorvelTest, ConnectDisablesTheButtonThenReadsDisconnect) {
  driver.Type(IDC_PORT, std::to_string(server.Port()));
  driver.Click(IDC_CONNECT);
  // Checked before any wait: the click itself must disable the button, while the caption changes
  // only once the connection is made.
  EXPECT_TRUE(ButtonReads("Connect", false));
  ASSERT_TRUE(driver.WaitForLine(IDC_LOG_LIST, "Connect server successfully!"));
  EXPECT_TRUE(ButtonReads("Disconnect"));
  EXPECT_THAT(driver.boxes, IsEmpty());
}

TEST_F(DorvelTest, RefusedAttemptShowsTheBoxThenTheLogAndConnectsAgainLater) {
  driver.Type(IDC_PORT, std::to_string(RefusingPort()));
  driver.Click(IDC_CONNECT);
  // The refusal arrives through the message loop, so the box has to be waited for.
  ASSERT_TRUE(WaitFor("!driver.boxes.empty()", [&] { return !driver.boxes.empty(); }));
  ASSERT_EQ(driver.boxes.size(), 1u);
  const std::string text = ToUtf8(driver.boxes[0].text.view());
  // 10061 is Winsock's WSAECONNREFUSED. The system's wording after the colon is left open, but the
  // log must repeat the whole box text.
  EXPECT_THAT(text, StartsWith(" Client connect failed with error id 10061: "));
  // The type also carries the button bits; the mask leaves only the icon to compare.
  EXPECT_EQ(driver.boxes[0].type & MB_ICONMASK, MB_ICONEXCLAMATION);
  EXPECT_TRUE(driver.WaitForLine(IDC_LOG_LIST, text));
  EXPECT_TRUE(ButtonReads("Connect"));
  EXPECT_EQ(dialog.m_clientSocket.m_hSocket, INVALID_SOCKET);

  TestPeer accepted = ConnectToServer();
  EXPECT_TRUE(accepted.IsOpen());
}

TEST_F(DorvelTest, AttemptThatFailsAtOnceIsReportedAndGivesTheButtonBack) {
  // 127.255.255.255 is the loopback network's broadcast address: connect fails at once.
  dialog.m_ipAddress.SetAddress(0x7FFFFFFF);
  driver.Click(IDC_CONNECT);
  // No wait here, unlike the refused attempt: the box must already be recorded when the click
  // returns.
  ASSERT_EQ(driver.boxes.size(), 1u);
  const std::string text = ToUtf8(driver.boxes[0].text.view());
  EXPECT_THAT(text, StartsWith(" Client connect failed with error id "));
  EXPECT_EQ(driver.boxes[0].type & MB_ICONMASK, MB_ICONEXCLAMATION);
  // ElementsAre allows no other log line, so the failure is logged once and no success is logged
  // beside it.
  EXPECT_THAT(driver.UntimedLines(IDC_LOG_LIST), ElementsAre(text));
  EXPECT_TRUE(ButtonReads("Connect"));
  EXPECT_EQ(dialog.m_clientSocket.m_hSocket, INVALID_SOCKET);

  // Back to 127.0.0.1. ConnectToServer types only the port, so without this the next attempt would
  // go to the broadcast address again.
  dialog.m_ipAddress.SetAddress(0x7F000001);
  EXPECT_TRUE(ConnectToServer().IsOpen());
}

TEST_F(DorvelTest, ServerTextBecomesServerMessageLines) {
  TestPeer peer = ConnectToServer();
  ASSERT_TRUE(peer.SendAll("hello"));
  EXPECT_TRUE(driver.WaitForLine(IDC_RECV_LIST, "Server message: hello"));
}

TEST_F(DorvelTest, ReadsAreAtMost1024BytesAndJoinUpExactly) {
  TestPeer peer = ConnectToServer();
  std::string sent;
  for (int i = 0; i < 3000; ++i) sent += static_cast<char>('A' + i % 26);
  ASSERT_TRUE(peer.SendAll(sent));
  ASSERT_TRUE(testing_support::PumpUntil([&] {
    // Counts bytes and not rows, because TCP may deliver the 3000 bytes in more reads than the
    // fewest possible.
    std::size_t total = 0;
    for (const std::string& text : ServerTexts(driver)) total += text.size();
    return total >= sent.size();
  }));
  std::vector<std::string> left = ServerTexts(driver);
  // Two reads of at most 1024 bytes carry 2048, so 3000 bytes need three or more.
  EXPECT_GE(left.size(), 3u);
  std::string joined;
  // Rebuilds the stream without trusting the row order: each round looks for a piece that matches
  // sent at the point reached so far, then removes it so that it counts once. With cuts at 1024
  // and 2048 the pieces start with A, K and U (1024 % 26 is 10, 2048 % 26 is 20), so they cannot
  // be confused.
  while (!left.empty()) {
    auto next = std::find_if(left.begin(), left.end(),
                             [&](const std::string& p) { return sent.compare(joined.size(), p.size(), p) == 0; });
    // Must stop the test here, since the lines below dereference next.
    ASSERT_NE(next, left.end()) << "a piece does not continue the stream";
    EXPECT_LE(next->size(), 1024u);
    joined += *next;
    left.erase(next);
  }
  EXPECT_EQ(joined, sent);
}

TEST_F(DorvelTest, BytesWaitingInOddSizedSendsBecomeTheRowsOfReadsOf1024BytesEach) {
  TestPeer peer = ConnectToServer();
  // Everything waits in the kernel before the window reads: successive reads of 1024 bytes
  // would cut it at every multiple of 1024, through the characters placed across the cuts.
  const std::string sent = StreamWithCharactersAcross(60001, 1024);
  // Takes the client's own socket handle to know when the bytes have arrived there. Pumping
  // messages before this returns would let the window read early and move the cuts.
  ASSERT_TRUE(SendInOddPiecesUntilWaiting(peer, sent, dialog.m_clientSocket.m_hSocket));
  const std::vector<std::string> expected = PieceTexts(sent, 1024);
  ASSERT_TRUE(WaitFor("every piece listed", [&] { return ServerTexts(driver).size() >= expected.size(); }));
  // The wait above ends as soon as there are enough rows; this gives a surplus row time to appear
  // and fail the comparison.
  testing_support::PumpFor(50);
  // Only the listed rows are sorted here, so PieceTexts has to return its pieces in that same byte
  // order.
  EXPECT_EQ(SortedByBytes(ServerTexts(driver)), expected);
}

// A row's handler fails and its error box's loop delivers the connection's end: the rest of that
// receive is not listed.
TEST_F(DorvelTest, ConnectionEndedInsideARowsErrorBoxListsNothingMoreOfItsReceive) {
  TestPeer peer = ConnectToServer();
  // Replaces the handler that records boxes, so it must add the box to driver.boxes itself. It
  // then pumps until the reset has closed the socket, all while the failed row's handler is still
  // waiting for the box to return.
  testing_support::SetMessageBoxHandler([&](const testing_support::MessageBoxRecord& box) {
    driver.boxes.push_back(box);
    peer.Reset();
    testing_support::PumpUntil([&] { return dialog.m_clientSocket.m_hSocket == INVALID_SOCKET; });
    return IDOK;
  });
  // Every row fails to be stored; the first one's copy aside fails too, which the handler throws.
  testing_support::FailLineStores(true, 1);
  // Ends the failing stores even when an ASSERT leaves the test early; otherwise the setting would
  // carry over into later tests.
  struct StoresWorkAgain {
    ~StoresWorkAgain() { testing_support::FailLineStores(false); }
  } storesWorkAgain;
  // 3072 bytes make three rows of 1024, so there are rows left to list after the first one fails.
  ASSERT_TRUE(SendInOddPiecesUntilWaiting(peer, std::string(3 * 1024, 'x'), dialog.m_clientSocket.m_hSocket));
  ASSERT_TRUE(WaitFor("the error box", [&] { return !driver.boxes.empty(); }));
  EXPECT_EQ(dialog.m_clientSocket.m_hSocket, INVALID_SOCKET);
  // Needed before the next connection, whose row must be stored to be seen.
  testing_support::FailLineStores(false);
  // Lines kept aside while stores failed are listed before the next one.
  TestPeer next = ConnectToServer();
  ASSERT_TRUE(next.SendAll("after"));
  ASSERT_TRUE(driver.WaitForLine(IDC_RECV_LIST, "Server message: after"));
  testing_support::PumpFor(50);
  EXPECT_EQ(driver.boxes.size(), 1u);
  // Exact equality, because rows wrongly kept from the ended receive would be listed ahead of
  // "after".
  EXPECT_EQ(ServerTexts(driver), std::vector<std::string>{"after"})
      << "rows after the first of a receive whose connection ended were listed";
}

TEST_F(DorvelTest, ZeroByteEndsTheTextOfItsRead) {
  TestPeer peer = ConnectToServer();
  // The explicit length keeps all seven bytes; built from the literal alone, the string would stop
  // at the zero.
  ASSERT_TRUE(peer.SendAll(std::string("abc\0def", 7)));
  EXPECT_TRUE(driver.WaitForLine(IDC_RECV_LIST, "Server message: abc"));
}

TEST_F(DorvelTest, GracefulCloseAndResetAreReportedAndConnectWorksAgain) {
  TestPeer peer = ConnectToServer();
  peer.Close();
  ASSERT_TRUE(driver.WaitForLine(IDC_LOG_LIST, "Close client socket successfully!"));
  EXPECT_TRUE(ButtonReads("Connect"));
  EXPECT_EQ(dialog.m_clientSocket.m_hSocket, INVALID_SOCKET);

  peer = ConnectToServer();
  peer.Reset();
  // 10054 is Winsock's WSAECONNRESET: a reset is logged as an error, where the orderly close above
  // is logged as a success.
  ASSERT_TRUE(driver.WaitForLine(IDC_LOG_LIST, "Client socket close error, error code:10054."));
  EXPECT_TRUE(ButtonReads("Connect"));

  peer = ConnectToServer();
  EXPECT_TRUE(peer.IsOpen());
}

TEST_F(DorvelTest, DisconnectLogsAndTheServerSeesTheEnd) {
  TestPeer peer = ConnectToServer();
  // The same button connects and disconnects; ConnectToServer returns once it reads Disconnect, so
  // this click ends the connection.
  driver.Click(IDC_CONNECT);
  EXPECT_TRUE(driver.WaitForLine(IDC_LOG_LIST, "Client socket closed"));
  EXPECT_TRUE(ButtonReads("Connect"));
  EXPECT_EQ(dialog.m_clientSocket.m_hNotifyWnd, nullptr);
  // The peer learns of the end only by reading up to it, so each round drains it while the pump
  // lets the window work.
  EXPECT_TRUE(testing_support::PumpUntil([&] {
    peer.Drain();
    return peer.PeerClosed();
  }));
  EXPECT_TRUE(ConnectToServer().IsOpen());
}
