// Any row seen whole: Show Message… and a double click open the Message window, which shows the
// row, a hex row's dump and its length, and stays as it was opened; hex rows are monospaced.
#include <QClipboard>
#include <QGuiApplication>

#include "platform/testing/Testing.h"
#include "server/KestraneApp.h"
#include "tests/integration/server/KestraneFixture.h"
#include "tests/support/SendFieldFolders.h"

using ::testing::IsEmpty;
using ::testing::SizeIs;

namespace {

// Adds to the shared fixture command-line options for a run and the closing of Message windows a
// test leaves open.
class KestraneMessageWindowTest : public KestraneTest {
 protected:
  ~KestraneMessageWindowTest() override {
    // The count is taken once, before anything closes. Each press removes window 0 and another
    // takes its place, so index 0 stays valid until none is left. This runs before the base
    // fixture is torn down.
    for (std::size_t i = testing_support::MessageWindows().size(); i > 0; --i) testing_support::PressInMessageWindow(0, "Close");
  }

  // Call it before the peer sends, so that the rows under test are received with these options.
  void RunWithOptions(const std::vector<std::string>& options) {
    folders.NextRun(KestraneResources().commandLine, options);
  }

  SendFieldFolders folders;
};

TEST_F(KestraneMessageWindowTest, ADoubleClickOnAHexRowShowsItWholeWithItsDump) {
  RunWithOptions({"--hex"});
  TestPeer peer = Connect(Listen());
  // The explicit length 4 keeps the leading zero byte, which would otherwise end the literal at
  // once. Two equal runs of 16 bytes and these 4 make 36.
  const std::string bytes = "0123456789abcdef0123456789abcdef" + std::string("\x00\xff\r\n", 4);
  peer.SendAll(bytes);
  ASSERT_TRUE(driver.WaitForCount(IDC_RECV_LIST, 1));
  EXPECT_TRUE(testing_support::ListRowFixedPitch(driver.Item(IDC_RECV_LIST), 0)) << "a hex row's columns line up";

  testing_support::ClickListRow(driver.Item(IDC_RECV_LIST), 0, testing_support::RowClick::Double);
  const std::vector<testing_support::MessageWindowRecord> windows = testing_support::MessageWindows();
  ASSERT_THAT(windows, SizeIs(1));
  EXPECT_EQ(windows[0].title, "Message");
  EXPECT_EQ(windows[0].text, driver.Lines(IDC_RECV_LIST).at(0)) << "the row whole, stamp and all";
  EXPECT_TRUE(windows[0].fixedPitch);
  // The second 16 bytes repeat the first, so a single * stands for them and the next offset is
  // 0x20. The closing line is the total, 0x24 = 36.
  EXPECT_EQ(windows[0].dump,
            "00000000  30 31 32 33 34 35 36 37  38 39 61 62 63 64 65 66  |0123456789abcdef|\n"
            "*\n"
            "00000020  00 ff 0d 0a                                       |....|\n"
            "00000024\n");
  EXPECT_EQ(windows[0].length, "36 bytes");
}

TEST_F(KestraneMessageWindowTest, ShowMessageInBothMessageListsAndAWindowThatStaysAsOpened) {
  TestPeer peer = Connect(Listen());
  peer.SendAll("first");
  ASSERT_TRUE(driver.WaitForCount(IDC_RECV_LIST, 1));
  EXPECT_FALSE(testing_support::ListRowFixedPitch(driver.Item(IDC_RECV_LIST), 0)) << "text rows keep the list's font";
  EXPECT_FALSE(testing_support::ContextMenuItemEnabled(driver.Item(IDC_RECV_LIST), "Show Message\u2026"))
      << "nothing selected, nothing to show";

  testing_support::SelectListRow(driver.Item(IDC_RECV_LIST), 0);
  ASSERT_TRUE(testing_support::ChooseFromContextMenu(driver.Item(IDC_RECV_LIST), {"Show Message\u2026"}));
  // Sent while the first window is open, to show that a new row does not alter it.
  peer.SendAll("second");
  ASSERT_TRUE(driver.WaitForCount(IDC_RECV_LIST, 2));
  testing_support::SelectListRow(driver.Item(IDC_LOG_LIST), 0);
  ASSERT_TRUE(testing_support::ChooseFromContextMenu(driver.Item(IDC_LOG_LIST), {"Show Message\u2026"}));

  std::vector<testing_support::MessageWindowRecord> windows = testing_support::MessageWindows();
  ASSERT_THAT(windows, SizeIs(2));
  // Open windows come in no set order.
  if (windows[0].text == driver.Lines(IDC_LOG_LIST).at(0)) std::swap(windows[0], windows[1]);
  EXPECT_EQ(WithoutStamp(windows[0].text), "Client1 message: first") << "rows that came later change nothing";
  EXPECT_THAT(windows[0].dump, IsEmpty());
  // size() counts bytes, which equals characters as long as the row is plain ASCII. The stamp is
  // counted too.
  EXPECT_EQ(windows[0].length, std::to_string(windows[0].text.size()) + " characters");
  EXPECT_EQ(windows[1].text, driver.Lines(IDC_LOG_LIST).at(0));

  // The higher index goes first, so 0 still names an open window afterwards. Either window may be
  // at either index here, as the swap above only reordered the local copy.
  testing_support::PressInMessageWindow(1, "Escape");
  testing_support::PressInMessageWindow(0, "Close");
  EXPECT_THAT(testing_support::MessageWindows(), IsEmpty());
  EXPECT_FALSE(testing_support::ContextMenuItemEnabled(driver.Item(IDC_CLIENT_LIST), "Show Message\u2026"));
  // A disabled entry would also pass the check before this one; this shows that the client list
  // has no such entry at all.
  EXPECT_THAT(testing_support::ContextMenuItems(driver.Item(IDC_CLIENT_LIST)),
              ::testing::Not(::testing::Contains("Show Message\u2026")));
}

TEST_F(KestraneMessageWindowTest, CopyGivesTheRowWhole) {
  // Splitting at 0a makes one row of the 5001 bytes however many reads they arrive in, and the
  // length counts the delimiter.
  RunWithOptions({"--hex", "--split", "delimiter:0a"});
  TestPeer peer = Connect(Listen());
  peer.SendAll(std::string(5000, 'z') + "\n");
  ASSERT_TRUE(driver.WaitForCount(IDC_RECV_LIST, 1));
  testing_support::ClickListRow(driver.Item(IDC_RECV_LIST), 0, testing_support::RowClick::Double);
  ASSERT_THAT(testing_support::MessageWindows(), SizeIs(1));
  EXPECT_EQ(testing_support::MessageWindows()[0].length, "5001 bytes");
  testing_support::PressInMessageWindow(0, "Copy");
  EXPECT_EQ(QGuiApplication::clipboard()->text().toStdString(), driver.Lines(IDC_RECV_LIST).at(0));
}

}  // namespace
