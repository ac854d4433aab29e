// Split Into Messages in Dorvel: the server's stream one row a message, and the unfinished
// message listed however the connection ends.
#include "client/DorvelApp.h"
#include "platform/testing/Testing.h"
#include "tests/integration/client/DorvelFixture.h"
#include "tests/support/SendFieldFolders.h"

using ::testing::Contains;
using ::testing::UnorderedElementsAre;

class DorvelSplitTest : public DorvelTest {
 protected:
  // Called before each connection is made, so that the connection's stream is split by these
  // options from its first byte.
  void RunWithOptions(const std::vector<std::string>& options) {
    folders.NextRun(DorvelResources().commandLine, options);
  }
  // Waits for the expected number of rows, then pumps 150 ms more so that a surplus row would be
  // in the returned list too.
  std::vector<std::string> RowsOnceSettled(int count) {
    EXPECT_TRUE(driver.WaitForCount(IDC_RECV_LIST, count));
    testing_support::PumpFor(150);
    return driver.UntimedLines(IDC_RECV_LIST);
  }

  SendFieldFolders folders;
};

TEST_F(DorvelSplitTest, ALineInTwoWritesIsOneRowAndTheRestIsListedWhenTheServerCloses) {
  RunWithOptions({"--split", "delimiter:0a"});
  TestPeer server = ConnectToServer();
  server.SendAll("hel");
  // Lets the window read "hel" on its own; sent without a pause, both writes could arrive in one
  // read and the joining would go untested.
  testing_support::PumpFor(300);
  server.SendAll("lo\nwor");
  ASSERT_TRUE(driver.WaitForCount(IDC_RECV_LIST, 1));
  server.Close();
  // The delimiter stays in its row. "wor" never got one and is listed only because the connection
  // ended.
  EXPECT_THAT(RowsOnceSettled(2), UnorderedElementsAre("Server message: hello\n", "Server message: wor"));
  EXPECT_TRUE(testing_support::PumpUntil([&] { return ButtonReads("Connect"); }));
}

TEST_F(DorvelSplitTest, DisconnectListsTheUnfinishedMessageAndByReadIsAsBefore) {
  RunWithOptions({"--split", "fixed:4"});
  TestPeer server = ConnectToServer();
  server.SendAll("abcdef");
  // Of the six bytes "abcd" fills a message and "ef" waits; the click must come after that first
  // row.
  ASSERT_TRUE(driver.WaitForCount(IDC_RECV_LIST, 1));
  driver.Click(IDC_CONNECT);
  EXPECT_THAT(RowsOnceSettled(2), UnorderedElementsAre("Server message: abcd", "Server message: ef"));

  RunWithOptions({});
  server = ConnectToServer();
  server.SendAll("ghijkl");
  // Three rows, because the two from the first connection stay in the list.
  EXPECT_THAT(RowsOnceSettled(3), Contains("Server message: ghijkl")) << "by read, a read is a row";
}

TEST_F(DorvelSplitTest, AnImpossibleLengthIsLoggedOnceAndLeavesTheTypedTextAlone) {
  RunWithOptions({"--split", "length:0:1:be:-2"});
  TestPeer server = ConnectToServer();
  driver.Type(IDC_SEND_TEXT, "being typed");
  server.SendAll(std::string("\x00xy", 3));
  // Waiting for this row keeps the two sends in separate reads, so the bad length is met twice.
  ASSERT_TRUE(driver.WaitForCount(IDC_RECV_LIST, 1));
  server.SendAll(std::string("\x00z", 2));
  RowsOnceSettled(2);
  // One log line for two bad messages, while both are still listed as rows.
  EXPECT_EQ(driver.CountLines(IDC_LOG_LIST, "Server: length field gives -1 bytes; listed as received."), 1);
  EXPECT_EQ(driver.Text(IDC_SEND_TEXT), "being typed");
}
