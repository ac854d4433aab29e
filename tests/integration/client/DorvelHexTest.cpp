// Dorvel's bytes, exactly: a read shown as a hex row, and hex sending.
#include "client/DorvelApp.h"
#include "platform/testing/Testing.h"
#include "tests/integration/client/DorvelFixture.h"
#include "tests/support/SendFieldFolders.h"

using ::testing::Contains;
using ::testing::ElementsAre;

class DorvelHexTest : public DorvelTest {
 protected:
  // A member of the derived class, so it is built after the fixture's dialog and destroyed before
  // it. Options given through it reach a window that already exists.
  SendFieldFolders folders;
};

TEST_F(DorvelHexTest, ReadHoldingAZeroByteIsListedWholeAsHex) {
  TestPeer peer = ConnectToServer();
  // The starting state: By Read is ticked and Show as Hex is not, so the choice below turns hex
  // on.
  EXPECT_THAT(testing_support::ContextMenuItems(driver.Item(IDC_RECV_LIST)),
              ElementsAre("Copy", "Copy All", "Save As\u2026", "Show Message\u2026", "-", "Show as Hex",
                          "Split Into Messages", "  [x] By Read", "  At Delimiter\u2026", "  By Length Field\u2026",
                          "  By Fixed Length\u2026", "  After a Pause\u2026", "-", "Reply Automatically",
                          "Edit Replies\u2026", "-", "Clear"));
  ASSERT_TRUE(testing_support::ChooseFromContextMenu(driver.Item(IDC_RECV_LIST), {"Show as Hex"}));
  EXPECT_THAT(driver.UntimedLines(IDC_LOG_LIST), Contains("Received bytes are shown as hex."));
  peer.SendAll(std::string("\0\xff\r\n", 4));
  ASSERT_TRUE(driver.WaitForCount(IDC_RECV_LIST, 1));
  // Two digits a byte, then two spaces and a text column with a dot for each of these four
  // unprintable bytes. The zero does not cut the row, as it does when reads are shown as text.
  EXPECT_THAT(driver.UntimedLines(IDC_RECV_LIST), ElementsAre("Server message: 00 FF 0D 0A  ...."));
}

TEST_F(DorvelHexTest, HexSendingPutsTheTypedBytesOnTheWireAndBadHexNothing) {
  TestPeer peer = ConnectToServer();
  // Both options together show that hex wins: 5c 6E goes out as a backslash and an n, not as the
  // newline that the escape would mean.
  folders.NextRun(DorvelResources().commandLine, {"--send-hex", "--escapes"});
  driver.Type(IDC_SEND_TEXT, "5c 6E ff");
  driver.Click(IDC_SEND);
  EXPECT_EQ(peer.WaitToReceive(3), "\\n\xff");

  driver.Type(IDC_SEND_TEXT, "0g");
  driver.Click(IDC_SEND);
  ASSERT_EQ(driver.boxes.size(), 1u);
  // Characters are counted from 1, so in "0g" the g is number 2.
  EXPECT_EQ(driver.boxes[0].text, u"Bad hex at character 2: g");
  // WaitToReceive returns what has arrived since the connection began. Asking for a fourth byte
  // for 200 ms and still getting the first three shows that nothing of the bad text was sent.
  EXPECT_EQ(peer.WaitToReceive(4, 200), "\\n\xff");
}
