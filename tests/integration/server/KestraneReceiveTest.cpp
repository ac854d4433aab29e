// Receiving from connections and their removal when they close, whatever the kind of close.
#include <set>

#include "tests/integration/server/KestraneFixture.h"
#include "tests/support/StreamPieces.h"
#include "tests/support/Waits.h"

using testing_support::WaitFor;

using ::testing::Contains;
using ::testing::ElementsAre;
using ::testing::IsEmpty;

namespace {

// The received lines' texts after "ClientN message: ", in list order.
std::vector<std::string> MessageTexts(const DialogDriver& driver, const std::string& client) {
  std::vector<std::string> texts;
  // The space after the client's name keeps "Client1" from matching lines of "Client11".
  const std::string head = client + " message: ";
  for (const std::string& line : driver.UntimedLines(IDC_RECV_LIST))
    if (line.rfind(head, 0) == 0) texts.push_back(line.substr(head.size()));
  return texts;
}

}  // namespace

TEST_F(KestraneTest, HelloBecomesOneLine) {
  TestPeer peer = Connect(Listen());
  ASSERT_TRUE(peer.SendAll("hello"));
  ASSERT_TRUE(driver.WaitForLine(IDC_RECV_LIST, "Client1 message: hello"));
  // Gives a wrongly repeated line time to appear before the count is checked.
  testing_support::PumpFor(50);
  EXPECT_EQ(driver.Count(IDC_RECV_LIST), 1);
}

TEST_F(KestraneTest, ZeroByteEndsTheTextOfItsRead) {
  TestPeer peer = Connect(Listen());
  // The length 7 is spelled out because a std::string made from the bare literal would stop at the
  // zero byte. The window shows "abc", and "def" is dropped since it came after the zero in the
  // same read.
  ASSERT_TRUE(peer.SendAll(std::string("abc\0def", 7)));
  EXPECT_TRUE(driver.WaitForLine(IDC_RECV_LIST, "Client1 message: abc"));
}

TEST_F(KestraneTest, LargeSendArrivesInReadsOfAtMost8192BytesThatJoinUpExactly) {
  TestPeer peer = Connect(Listen());
  std::string sent;
  // The repeating alphabet makes a lost or shifted byte visible when the pieces are joined. 20000
  // bytes need at least three reads, as two reads of 8192 carry only 16384.
  for (int i = 0; i < 20000; ++i) sent += static_cast<char>('a' + i % 26);
  ASSERT_TRUE(peer.SendAll(sent));

  std::size_t total = 0;
  ASSERT_TRUE(testing_support::PumpUntil([&] {
    // The predicate runs again on each poll and sums the whole list anew, so the total must
    // restart from 0.
    total = 0;
    for (const std::string& text : MessageTexts(driver, "Client1")) total += text.size();
    return total >= sent.size();
  }));
  const std::vector<std::string> pieces = MessageTexts(driver, "Client1");
  EXPECT_GE(pieces.size(), 3u);
  for (const std::string& piece : pieces) EXPECT_LE(piece.size(), 8192u);
  // Lines of one second sort by text, so put the pieces back in stream order by where they fit.
  std::string joined;
  std::vector<std::string> left = pieces;
  while (!left.empty()) {
    // A piece fits if it equals the sent text at the position reached so far. One longer than what
    // remains does not match, so surplus or repeated data ends in the ASSERT below.
    auto next = std::find_if(left.begin(), left.end(),
                             [&](const std::string& p) { return sent.compare(joined.size(), p.size(), p) == 0; });
    ASSERT_NE(next, left.end()) << "a piece does not continue the stream";
    joined += *next;
    left.erase(next);
  }
  EXPECT_EQ(joined, sent);
}

TEST_F(KestraneTest, BytesWaitingInOddSizedSendsBecomeTheRowsOfReadsOf8192BytesEach) {
  TestPeer peer = Connect(Listen());
  ASSERT_TRUE(driver.WaitForCount(IDC_CLIENT_LIST, 1));
  // Everything waits in the kernel before the window reads: successive reads of 8192 bytes
  // would cut it at every multiple of 8192, through the characters placed across the cuts.
  const std::string sent = StreamWithCharactersAcross(60001, 8192);
  ASSERT_TRUE(SendInOddPiecesUntilWaiting(peer, sent, dialog.m_listenSocket.FindConnection(1)->m_hSocket));
  const std::vector<std::string> expected = PieceTexts(sent, 8192);
  ASSERT_TRUE(WaitFor("every piece listed", [&] { return MessageTexts(driver, "Client1").size() >= expected.size(); }));
  testing_support::PumpFor(50);
  EXPECT_EQ(SortedByBytes(MessageTexts(driver, "Client1")), expected);
  EXPECT_EQ(dialog.m_listenSocket.FindConnection(1)->m_counts.reads, expected.size());
}

// A row's handler fails and its error box's loop delivers the connection's end, which deletes
// the connection: the rest of that receive is not listed, and nothing touches the connection.
TEST_F(KestraneTest, ConnectionEndedInsideARowsErrorBoxListsNothingMoreOfItsReceive) {
  const std::uint16_t port = Listen();
  TestPeer peer = Connect(port);
  ASSERT_TRUE(driver.WaitForCount(IDC_CLIENT_LIST, 1));
  testing_support::SetMessageBoxHandler([&](const testing_support::MessageBoxRecord& box) {
    driver.boxes.push_back(box);
    peer.Reset();
    testing_support::PumpUntil([&] { return driver.Count(IDC_CLIENT_LIST) == 0; });
    return IDOK;
  });
  // Every row fails to be stored; the first one's copy aside fails too, which the handler throws.
  testing_support::FailLineStores(true, 1);
  struct StoresWorkAgain {
    ~StoresWorkAgain() { testing_support::FailLineStores(false); }
  } storesWorkAgain;
  const std::string sent(3 * 8192, 'x');
  ASSERT_TRUE(SendInOddPiecesUntilWaiting(peer, sent, dialog.m_listenSocket.FindConnection(1)->m_hSocket));
  ASSERT_TRUE(WaitFor("the error box", [&] { return !driver.boxes.empty(); }));
  EXPECT_EQ(driver.Count(IDC_CLIENT_LIST), 0);
  testing_support::FailLineStores(false);
  // Lines kept aside while stores failed are listed before the next one.
  TestPeer next = Connect(port);
  ASSERT_TRUE(next.SendAll("after"));
  ASSERT_TRUE(driver.WaitForLine(IDC_RECV_LIST, "Client2 message: after"));
  testing_support::PumpFor(50);
  EXPECT_EQ(driver.boxes.size(), 1u);
  EXPECT_EQ(driver.UntimedLines(IDC_RECV_LIST), std::vector<std::string>{"Client2 message: after"})
      << "rows after the first of a receive whose connection ended were listed";
}

TEST_F(KestraneTest, GracefulCloseResetAndHalfCloseEachRemoveTheConnectionOnce) {
  const std::uint16_t port = Listen();
  TestPeer graceful = Connect(port);
  TestPeer reset = Connect(port);
  TestPeer halfClosed = Connect(port);
  ASSERT_TRUE(reset.SendAll("hello"));
  ASSERT_TRUE(driver.WaitForLine(IDC_RECV_LIST, "Client2 message: hello"));

  graceful.Close();
  reset.Reset();
  // The peer ends only its sending side here and could still read, yet the server is expected to
  // treat the end of the stream as a departure.
  halfClosed.ShutdownWrite();
  ASSERT_TRUE(driver.WaitForCount(IDC_CLIENT_LIST, 0));
  // The list is already empty, so this extra time is for a second disconnect line, should a close
  // be handled twice.
  testing_support::PumpFor(200);

  // A multiset keeps equal lines apart, where a set would hide a client reported twice.
  std::multiset<std::string> disconnects;
  for (const std::string& line : driver.UntimedLines(IDC_LOG_LIST))
    if (line.find("disconnected!") != std::string::npos) disconnects.insert(line);
  EXPECT_EQ(disconnects, (std::multiset<std::string>{"Client1 disconnected!", "Client2 disconnected!",
                                                      "Client3 disconnected!"}));
  EXPECT_TRUE(dialog.m_listenSocket.m_connections.empty());
}

TEST_F(KestraneTest, ResetAfterDataShowsTheDataThenRemovesTheConnection) {
  TestPeer peer = Connect(Listen());
  ASSERT_TRUE(peer.SendAll("last words"));
  peer.Reset();
  ASSERT_TRUE(driver.WaitForLine(IDC_LOG_LIST, "Client1 disconnected!"));
  // Checked without waiting: once the disconnect is logged, the data that came before the reset
  // must already be in the list.
  EXPECT_THAT(MessageTexts(driver, "Client1"), Contains("last words"));
}

TEST_F(KestraneTest, ClientOneLeavingKeepsClientEleven) {
  const std::uint16_t port = Listen();
  std::vector<TestPeer> peers;
  for (int i = 0; i < 11; ++i) peers.push_back(Connect(port));
  // peers[0] is Client1, so indexes 1 to 9 close Client2 to Client10 and leave only 1 and 11.
  for (int i = 1; i < 10; ++i) peers[static_cast<std::size_t>(i)].Close();
  ASSERT_TRUE(driver.WaitForCount(IDC_CLIENT_LIST, 2));
  // Removing Client1 must match its whole number, since a search for text that merely starts with
  // "1" would also find "11: Client11".
  peers[0].Close();
  ASSERT_TRUE(driver.WaitForCount(IDC_CLIENT_LIST, 1));
  EXPECT_THAT(driver.Lines(IDC_CLIENT_LIST), ElementsAre("11: Client11 IP: 127.0.0.1"));
  EXPECT_NE(dialog.m_listenSocket.FindConnection(11), nullptr);
}

TEST_F(KestraneTest, NumbersAreNeverGivenTwice) {
  const std::uint16_t port = Listen();
  TestPeer first = Connect(port);
  first.Close();
  // The list is empty before the next peer connects, which is when a number taken from the list's
  // size would come out as 1 again.
  ASSERT_TRUE(driver.WaitForCount(IDC_CLIENT_LIST, 0));
  TestPeer second = Connect(port);
  EXPECT_THAT(driver.Lines(IDC_CLIENT_LIST), ElementsAre("2: Client2 IP: 127.0.0.1"));
}

TEST_F(KestraneTest, InvalidBytesShowAsReplacementCharacters) {
  TestPeer peer = Connect(Listen());
  // 0xFF is not valid in any charset the locale may name here (UTF-8 or ASCII).
  ASSERT_TRUE(peer.SendAll("a\xFF" "b"));
  // EF BF BD is U+FFFD in UTF-8. The literals are split before "b" because b is a hex digit and
  // would be read as part of the escape.
  EXPECT_TRUE(driver.WaitForLine(IDC_RECV_LIST, "Client1 message: a\xEF\xBF\xBD" "b"));
}

TEST_F(KestraneTest, TwoHundredShortLivedClientsLeaveNothingBehind) {
  const std::uint16_t port = Listen();
  // A first client warms up what the toolkit opens lazily when lines are first shown.
  {
    TestPeer warmUp = Connect(port);
    ASSERT_TRUE(warmUp.SendAll("x"));
    ASSERT_TRUE(driver.WaitForLine(IDC_RECV_LIST, "Client1 message: x"));
  }
  // warmUp closed at the end of its block. Its socket must be gone on the server's side too before
  // the baseline is counted.
  ASSERT_TRUE(driver.WaitForCount(IDC_CLIENT_LIST, 0));
  testing_support::PumpFor(100);
  const int socketsBefore = OpenSocketCount();
  const std::string descriptorsBeforeText = DescribeDescriptors();
  // The warm-up client was number 1, so these 200 get the numbers 2 to 201 and i equals the
  // accepted count after each turn.
  for (int i = 2; i <= 201; ++i) {
    TestPeer peer = TestPeer::ConnectTo(port);
    ASSERT_TRUE(peer.SendAll("x"));
    peer.Close();
    // One at a time, so that the backlog of 5 never overflows.
    ASSERT_TRUE(WaitFor("dialog.m_listenSocket.m_nClientCount == i", [&] { return dialog.m_listenSocket.m_nClientCount == i; }));
  }
  // Both the list and the connections must be empty before sockets are counted, or ones still
  // closing would look like leaks.
  ASSERT_TRUE(driver.WaitForCount(IDC_CLIENT_LIST, 0, 20000));
  ASSERT_TRUE(WaitFor("dialog.m_listenSocket.m_connections.empty()", [&] { return dialog.m_listenSocket.m_connections.empty(); }));

  std::set<std::string> connected;
  // The suffix is 11 characters with its leading space, and that space keeps "disconnected!" lines
  // out.
  for (const std::string& line : driver.UntimedLines(IDC_LOG_LIST))
    if (line.size() > 11 && line.compare(line.size() - 11, 11, " connected!") == 0) connected.insert(line);
  // 200 clients and the warm-up one, each with a distinct line because the number is part of it.
  EXPECT_EQ(connected.size(), 201u);
  EXPECT_TRUE(connected.count("2: Client2 IP: 127.0.0.1 connected!"));
  EXPECT_TRUE(connected.count("201: Client201 IP: 127.0.0.1 connected!"));
  EXPECT_EQ(dialog.m_listenSocket.m_nClientCount, 201);
  EXPECT_EQ(OpenSocketCount(), socketsBefore)
      << "before:\n" << descriptorsBeforeText << "after:\n" << DescribeDescriptors();
}
