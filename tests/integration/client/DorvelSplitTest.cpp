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
  void RunWithOptions(const std::vector<std::string>& options) {
    folders.NextRun(DorvelResources().commandLine, options);
  }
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
  testing_support::PumpFor(300);
  server.SendAll("lo\nwor");
  ASSERT_TRUE(driver.WaitForCount(IDC_RECV_LIST, 1));
  server.Close();
  EXPECT_THAT(RowsOnceSettled(2), UnorderedElementsAre("Server message: hello\n", "Server message: wor"));
  EXPECT_TRUE(testing_support::PumpUntil([&] { return ButtonReads("Connect"); }));
}

TEST_F(DorvelSplitTest, DisconnectListsTheUnfinishedMessageAndByReadIsAsBefore) {
  RunWithOptions({"--split", "fixed:4"});
  TestPeer server = ConnectToServer();
  server.SendAll("abcdef");
  ASSERT_TRUE(driver.WaitForCount(IDC_RECV_LIST, 1));
  driver.Click(IDC_CONNECT);
  EXPECT_THAT(RowsOnceSettled(2), UnorderedElementsAre("Server message: abcd", "Server message: ef"));

  RunWithOptions({});
  server = ConnectToServer();
  server.SendAll("ghijkl");
  EXPECT_THAT(RowsOnceSettled(3), Contains("Server message: ghijkl")) << "by read, a read is a row";
}

TEST_F(DorvelSplitTest, AnImpossibleLengthIsLoggedOnceAndLeavesTheTypedTextAlone) {
  RunWithOptions({"--split", "length:0:1:be:-2"});
  TestPeer server = ConnectToServer();
  driver.Type(IDC_SEND_TEXT, "being typed");
  server.SendAll(std::string("\x00xy", 3));
  ASSERT_TRUE(driver.WaitForCount(IDC_RECV_LIST, 1));
  server.SendAll(std::string("\x00z", 2));
  RowsOnceSettled(2);
  EXPECT_EQ(driver.CountLines(IDC_LOG_LIST, "Server: length field gives -1 bytes; listed as received."), 1);
  EXPECT_EQ(driver.Text(IDC_SEND_TEXT), "being typed");
}

// A row's handler fails and its error box's loop brings the server's next bytes: they wait until
// the framer is done with the read under way, then come in order, and nothing is listed twice.
TEST_F(DorvelSplitTest, BytesThatComeInsideARowsErrorBoxWaitForTheReadUnderWay) {
  RunWithOptions({"--split", "delimiter:0a"});
  TestPeer server = ConnectToServer();
  testing_support::SetMessageBoxHandler([&](const testing_support::MessageBoxRecord& box) {
    driver.boxes.push_back(box);
    testing_support::FailLineStores(false);
    server.SendAll("later\n");
    testing_support::PumpFor(200);
    return IDOK;
  });
  struct StoresWorkAgain {
    ~StoresWorkAgain() {
      testing_support::FailLineStores(false);
      testing_support::SetMessageBoxHandler(nullptr);
    }
  } storesWorkAgain;
  // The read under way holds what waited before it: the framer works on its own copy then.
  server.SendAll("a");
  testing_support::PumpFor(100);
  // The first row fails to be stored and so does its copy aside, which the handler throws.
  testing_support::FailLineStores(true, 1);
  server.SendAll("\nb\nc\n");
  ASSERT_TRUE(testing_support::PumpUntil([&] { return !driver.boxes.empty(); }));
  const std::vector<std::string> rows = RowsOnceSettled(3);
  EXPECT_THAT(rows, UnorderedElementsAre("Server message: b\n", "Server message: c\n", "Server message: later\n"))
      << "the row whose storing failed is the one lost";
  EXPECT_EQ(driver.boxes.size(), 1u);
}

// The same box's loop delivers the end of the connection: the read under way stops, and the
// next connection of the same window starts with nothing left over.
TEST_F(DorvelSplitTest, AnEndInsideARowsErrorBoxLeavesNothingForTheNextConnection) {
  RunWithOptions({"--split", "delimiter:0a"});
  TestPeer server = ConnectToServer();
  testing_support::SetMessageBoxHandler([&](const testing_support::MessageBoxRecord& box) {
    driver.boxes.push_back(box);
    testing_support::FailLineStores(false);
    server.Close();
    testing_support::PumpUntil([&] { return ButtonReads("Connect"); });
    return IDOK;
  });
  struct StoresWorkAgain {
    ~StoresWorkAgain() {
      testing_support::FailLineStores(false);
      testing_support::SetMessageBoxHandler(nullptr);
    }
  } storesWorkAgain;
  testing_support::FailLineStores(true, 1);
  server.SendAll("a\nb\nunfinished");
  ASSERT_TRUE(testing_support::PumpUntil([&] { return !driver.boxes.empty() && ButtonReads("Connect"); }));
  const int before = driver.Count(IDC_RECV_LIST);
  TestPeer next = ConnectToServer();
  next.SendAll("fresh\n");
  ASSERT_TRUE(driver.WaitForLine(IDC_RECV_LIST, "Server message: fresh\n"));
  testing_support::PumpFor(100);
  EXPECT_EQ(driver.Count(IDC_RECV_LIST), before + 1) << "nothing of the first connection came with the second";
}
