// Split Into Messages in Kestrane, over real sockets: one row a message however the reads come,
// each connection's unfinished message its own and listed when it ends, the choice and its log
// line, and the counts with messages.
#include <chrono>
#include <thread>

#include "platform/testing/Testing.h"
#include "server/KestraneApp.h"
#include "shared/Timestamp.h"
#include "tests/integration/server/KestraneFixture.h"
#include "tests/support/SendFieldFolders.h"

using ::testing::Contains;
using ::testing::ElementsAre;
using ::testing::IsEmpty;
using ::testing::UnorderedElementsAre;

namespace {

// Each test puts a split in force, by command line or from the submenu, writes from real peers and
// compares the rows of the receive list. Timing is part of the input: where a test needs two reads
// it runs the loop between the writes, as the system may otherwise hand both over at once.
class KestraneSplitTest : public KestraneTest {
 protected:
  // The handler set by Choose stays after the call, so it is taken away here before another test
  // can meet it.
  ~KestraneSplitTest() override { testing_support::SetSplitDialogHandler(nullptr); }

  void RunWithOptions(const std::vector<std::string>& options) {
    folders.NextRun(KestraneResources().commandLine, options);
  }

  // Rows listed, checked a little longer for any that should not come.
  std::vector<std::string> RowsOnceSettled(int count) {
    // An EXPECT because a function that returns a value cannot use ASSERT. On failure the rows
    // there are still come back and appear in the caller's message.
    EXPECT_TRUE(driver.WaitForCount(IDC_RECV_LIST, count));
    // The wait above ends as soon as the count is reached, so a row too many would be missed
    // without this.
    testing_support::PumpFor(150);
    return driver.UntimedLines(IDC_RECV_LIST);
  }

  // The split a person picks from the submenu, with the dialog's fields answered as given.
  void Choose(const std::string& item, std::map<std::string, std::string> fields = {}) {
    // The fields are copied into the handler because it outlives this call. By Read is chosen with
    // none.
    testing_support::SetSplitDialogHandler([fields](const testing_support::SplitDialogAnswer&) {
      return testing_support::SplitDialogAnswer{fields, IDOK};
    });
    ASSERT_TRUE(testing_support::ChooseFromContextMenu(driver.Item(IDC_RECV_LIST), {"Split Into Messages", item}));
  }

  SendFieldFolders folders;
};

TEST_F(KestraneSplitTest, AtADelimiterEachLineIsOneRowWhateverTheWrites) {
  RunWithOptions({"--split", "delimiter:0a"});
  TestPeer peer = Connect(Listen());
  // Three lines in one write: the reads do not decide the rows, the delimiter does, and it stays
  // at the end of each row.
  peer.SendAll("one\ntwo\nthree\n");
  EXPECT_THAT(RowsOnceSettled(3), UnorderedElementsAre("Client1 message: one\n", "Client1 message: two\n",
                                                       "Client1 message: three\n"));
  peer.SendAll("fo");
  // Two separate reads for certain: the first is in the window's hands before the second leaves.
  testing_support::PumpFor(300);
  EXPECT_EQ(driver.Count(IDC_RECV_LIST), 3) << "half a line waits";
  peer.SendAll("ur\n");
  EXPECT_THAT(RowsOnceSettled(4), Contains("Client1 message: four\n"));
}

TEST_F(KestraneSplitTest, ByALengthFieldTwoModbusRequestsInOneWriteAreTwoRows) {
  // The length stands at offset 4 in 2 big-endian bytes and nothing is added. Here it is 00 06, so
  // a message is 4 + 2 + 6 = 12 bytes, and the 24 written make two.
  RunWithOptions({"--hex", "--split", "length:4:2:be:0"});
  TestPeer peer = Connect(Listen());
  peer.SendAll(std::string("\x00\x01\x00\x00\x00\x06\x11\x03\x00\x6B\x00\x03"
                           "\x00\x02\x00\x00\x00\x06\x11\x06\x00\x01\x00\x03", 24));
  // In the text column only 6B is printable, as k; each other byte shows as a dot.
  EXPECT_THAT(RowsOnceSettled(2),
              UnorderedElementsAre("Client1 message: 00 01 00 00 00 06 11 03 00 6B 00 03  .........k..",
                                   "Client1 message: 00 02 00 00 00 06 11 06 00 01 00 03  ............"));
}

TEST_F(KestraneSplitTest, AfterAPauseTheBytesUntilTheQuietAreOneRowStampedWhenTheLastCame) {
  RunWithOptions({"--split", "pause:100"});
  // As --milliseconds does when the window is made.
  UseMillisecondStamps(true);
  // Puts the setting back however the test ends, also when an ASSERT returns early; it is shared
  // by the whole process.
  struct Back {
    ~Back() { UseMillisecondStamps(false); }
  } back;
  TestPeer peer = Connect(Listen());
  peer.SendAll("ab");
  // Much shorter than the pause of 100, so the second write joins the message instead of starting
  // another.
  testing_support::PumpFor(20);
  peer.SendAll("cd");
  ASSERT_TRUE(driver.WaitForCount(IDC_RECV_LIST, 1));
  // Taken before the settling wait, which would otherwise add its 150 ms to the difference
  // measured below.
  const auto listed = std::chrono::system_clock::now();
  RowsOnceSettled(1);
  ASSERT_EQ(driver.Count(IDC_RECV_LIST), 1);
  // "[HH:MM:SS.mmm] - ": the stamp is the last read's, about 100 ms before the row came.
  const std::string line = driver.Lines(IDC_RECV_LIST).at(0);
  // The bracket and HH:MM:SS.mmm take 13 characters, so the rest starts at the closing bracket.
  ASSERT_EQ(line.substr(13), "] - Client1 message: abcd");
  const std::time_t now = std::chrono::system_clock::to_time_t(listed);
  std::tm local{};
  localtime_r(&now, &local);
  // Both times become milliseconds since local midnight, as the stamp carries no date:
  // 12:00:01.250 is 43201250.
  const int listedMs = ((local.tm_hour * 60 + local.tm_min) * 60 + local.tm_sec) * 1000 +
                       static_cast<int>(std::chrono::duration_cast<std::chrono::milliseconds>(
                                            listed.time_since_epoch()).count() % 1000);
  const int stampedMs = ((std::stoi(line.substr(1, 2)) * 60 + std::stoi(line.substr(4, 2))) * 60 +
                         std::stoi(line.substr(7, 2))) * 1000 + std::stoi(line.substr(10, 3));
  // A stamp taken when the row was listed would differ by almost nothing. The 80 leaves the timer
  // some room below 100, and the 5000 leaves room for a slow machine.
  EXPECT_GE(listedMs - stampedMs, 80) << line;
  EXPECT_LT(listedMs - stampedMs, 5000) << line;
}

TEST_F(KestraneSplitTest, EachConnectionKeepsItsOwnUnfinishedMessage) {
  RunWithOptions({"--split", "delimiter:0a"});
  const std::uint16_t port = Listen();
  TestPeer first = Connect(port);
  TestPeer second = Connect(port);
  first.SendAll("ab");
  second.SendAll("xy");
  // Both halves are in before either message is finished. With one store for both connections the
  // first row would read abxyc.
  testing_support::PumpFor(100);
  first.SendAll("c\n");
  second.SendAll("z\n");
  EXPECT_THAT(RowsOnceSettled(2), UnorderedElementsAre("Client1 message: abc\n", "Client2 message: xyz\n"));
}

TEST_F(KestraneSplitTest, AnUnfinishedMessageIsListedAsItIsWhenTheConnectionEnds) {
  RunWithOptions({"--split", "delimiter:0d0a"});
  const std::uint16_t port = Listen();
  TestPeer closing = Connect(port);
  TestPeer resetting = Connect(port);
  TestPeer disconnected = Connect(port);
  // Ends in the first half of the delimiter, which must be listed with the rest and not dropped.
  closing.SendAll("closes\r");
  resetting.SendAll("resets");
  disconnected.SendAll("is disconnected");
  // Lets the window read all three texts first. A reset may throw away bytes not read yet, and
  // then there would be nothing to list.
  testing_support::PumpFor(100);
  EXPECT_THAT(driver.UntimedLines(IDC_RECV_LIST), IsEmpty());

  closing.Close();
  resetting.Reset();
  // Waits until the closed and the reset connection have left the list, so that only the third is
  // there to select.
  ASSERT_TRUE(driver.WaitForCount(IDC_CLIENT_LIST, 1));
  SelectClient("3: ");
  ASSERT_TRUE(testing_support::ChooseFromContextMenu(driver.Item(IDC_CLIENT_LIST), {"Disconnect"}));
  EXPECT_THAT(RowsOnceSettled(3), UnorderedElementsAre("Client1 message: closes\r", "Client2 message: resets",
                                                       "Client3 message: is disconnected"));
}

TEST_F(KestraneSplitTest, AMessageNeverHoldsMoreThan65536Bytes) {
  RunWithOptions({"--split", "delimiter:0a"});
  TestPeer peer = Connect(Listen());
  peer.SendAll(std::string(70000, 'x') + "\n");
  const std::vector<std::string> rows = RowsOnceSettled(2);
  std::vector<std::size_t> sizes;
  for (const std::string& row : rows) sizes.push_back(row.size() - std::string("Client1 message: ").size());
  // 70000 letters and the line feed are 70001 bytes: one row at the limit, and 4465 bytes in the
  // other.
  EXPECT_THAT(sizes, UnorderedElementsAre(65536u, 70001u - 65536u));
}

TEST_F(KestraneSplitTest, ALengthThatCanNeverBeRightIsListedAsReceivedAndSaidOnce) {
  RunWithOptions({"--split", "length:0:4:be:-8"});
  TestPeer peer = Connect(Listen());
  // The field's own 4 bytes, plus its value 2, less 8, give -2, which no message can have.
  peer.SendAll(std::string("\0\0\0\2ok", 6));
  ASSERT_TRUE(driver.WaitForCount(IDC_RECV_LIST, 1));
  peer.SendAll(std::string("\0\0\0\3abc", 7));
  EXPECT_EQ(RowsOnceSettled(2).size(), 2u);
  // The second write would give 4 + 3 - 8 = -1. It is listed too, but that line must not appear,
  // as the connection has had its notice.
  EXPECT_EQ(driver.CountLines(IDC_LOG_LIST, "Client1: length field gives -2 bytes; listed as received."), 1);
  EXPECT_EQ(driver.CountLines(IDC_LOG_LIST, "Client1: length field gives -1 bytes; listed as received."), 0);
}

TEST_F(KestraneSplitTest, ANewChoiceListsTheUnfinishedMessageFirstIsSaidAndRemembered) {
  TestPeer peer = Connect(Listen());
  // With Hex off the field takes escapes: the four characters typed become the two bytes 0D 0A.
  Choose("At Delimiter\u2026", {{"Hex", "false"}, {"Delimiter", "\\r\\n"}});
  EXPECT_THAT(driver.UntimedLines(IDC_LOG_LIST), Contains("Received bytes are split at delimiter 0D 0A."));
  peer.SendAll("ab\r\ncd");
  ASSERT_TRUE(driver.WaitForCount(IDC_RECV_LIST, 1));

  Choose("By Read");
  EXPECT_THAT(driver.UntimedLines(IDC_LOG_LIST), Contains("Received bytes are split by read."));
  EXPECT_THAT(RowsOnceSettled(2), UnorderedElementsAre("Client1 message: ab\r\n", "Client1 message: cd"))
      << "the unfinished message is listed at the change";
  peer.SendAll("e\r\nf");
  // The same delimiter inside the bytes no longer cuts them: one read, one row.
  EXPECT_THAT(RowsOnceSettled(3), Contains("Client1 message: e\r\nf"));

  Choose("By Length Field\u2026", {{"Offset", "1"}, {"Size", "varint"}, {"Adjust", "0"}});
  Choose("By Fixed Length\u2026", {{"Length (bytes)", "16"}});
  // The last choice made, and so the one the runs below have to remember.
  Choose("After a Pause\u2026", {{"Pause (ms)", "5"}});
  EXPECT_THAT(driver.UntimedLines(IDC_LOG_LIST),
              testing::IsSupersetOf({"Received bytes are split by a varint length field at offset 1, adjusted by 0.",
                                     "Received bytes are split every 16 bytes.",
                                     "Received bytes are split after a pause of 10 ms."}))
      << "a pause below the least becomes the least, as Repeat Send's fields do";

  folders.NextRun();
  EXPECT_THAT(testing_support::ContextMenuItems(driver.Item(IDC_RECV_LIST)), Contains("  [x] After a Pause\u2026"));
  RunWithOptions({"--split", "fixed:4"});
  EXPECT_THAT(testing_support::ContextMenuItems(driver.Item(IDC_RECV_LIST)), Contains("  [x] By Fixed Length\u2026"));
  // Without --split the saved choice is back, so fixed:4 did not overwrite it.
  RunWithOptions({});
  EXPECT_THAT(testing_support::ContextMenuItems(driver.Item(IDC_RECV_LIST)), Contains("  [x] After a Pause\u2026"))
      << "--split holds for its run and is not saved";
}

TEST_F(KestraneSplitTest, TheDialogsShowTheChoiceAndADelimiterThatDoesNotReadKeepsOkOff) {
  RunWithOptions({"--split", "length:4:2:le:-3"});
  std::vector<testing_support::SplitDialogAnswer> shown;
  testing_support::SetSplitDialogHandler([&](const testing_support::SplitDialogAnswer& fields) {
    shown.push_back(fields);
    // One answer serves both dialogs. It holds only a delimiter, and "0D 0" ends in half a byte,
    // so it does not read.
    return testing_support::SplitDialogAnswer{{{"Delimiter", "0D 0"}}, IDOK};
  });
  ASSERT_TRUE(testing_support::ChooseFromContextMenu(driver.Item(IDC_RECV_LIST), {"Split Into Messages", "By Length Field\u2026"}));
  ASSERT_TRUE(testing_support::ChooseFromContextMenu(driver.Item(IDC_RECV_LIST), {"Split Into Messages", "At Delimiter\u2026"}));
  ASSERT_EQ(shown.size(), 2u);
  EXPECT_EQ(shown[0].fields["title"], "By Length Field");
  EXPECT_EQ(shown[0].fields["Offset"], "4");
  EXPECT_EQ(shown[0].fields["Size"], "2");
  EXPECT_EQ(shown[0].fields["Byte order"], "little-endian");
  EXPECT_EQ(shown[0].fields["Adjust"], "-3");
  // The fields are noted as the dialog opens, before the answer is put in, so this is the default
  // and its OK is still on.
  EXPECT_EQ(shown[1].fields["Delimiter"], "0A") << "a kind not chosen yet starts from its default";
  EXPECT_EQ(shown[1].fields["ok"], "true");
  // The bad delimiter was refused: the dialog was left by Cancel, and the choice stands.
  EXPECT_THAT(testing_support::ContextMenuItems(driver.Item(IDC_RECV_LIST)), Contains("  [x] By Length Field\u2026"));
  EXPECT_THAT(driver.UntimedLines(IDC_LOG_LIST), Contains("Received bytes are split by a 2-byte little-endian length field at offset 4, adjusted by -3."));
}

TEST_F(KestraneSplitTest, TheCountsAddMessagesOnlyWhileASplitIsChosen) {
  RunWithOptions({"--split", "delimiter:0a"});
  TestPeer peer = Connect(Listen());
  peer.SendAll("a\nb\nc");
  ASSERT_TRUE(driver.WaitForCount(IDC_RECV_LIST, 2));
  const std::string tip = testing_support::ListRowToolTip(driver.Item(IDC_CLIENT_LIST), 0);
  // Two lines are complete; the c is among the 5 bytes but is not a message yet. The tip is cut
  // before its part about sending.
  EXPECT_EQ(tip.substr(0, tip.find(" Sent")), "Received 5 bytes in 1 read, 2 messages.");
  Choose("By Read");
  const std::string byRead = testing_support::ListRowToolTip(driver.Item(IDC_CLIENT_LIST), 0);
  // The bytes and reads stay as they were through the change; only the part about messages goes.
  EXPECT_EQ(byRead.substr(0, byRead.find(" Sent")), "Received 5 bytes in 1 read.");
}

}  // namespace
