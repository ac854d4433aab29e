// Bytes, exactly: reads shown as hex rows, and the send field read as hex pairs.
#include <QSettings>

#include "platform/testing/Testing.h"
#include "platform/ui/SettingsFile.h"
#include "server/KestraneApp.h"
#include "tests/integration/server/KestraneFixture.h"
#include "tests/support/SendFieldFolders.h"

using ::testing::Contains;
using ::testing::ElementsAre;
using ::testing::IsEmpty;
using ::testing::IsSupersetOf;
using ::testing::Not;
using ::testing::UnorderedElementsAre;

namespace {

// Joins the window fixture with settings folders that outlast a simulated restart, so a test can
// make a choice, begin another run and see what was remembered.
class KestraneHexTest : public KestraneTest {
 protected:
  // The options go through Kestrane's own option table. The window and its connections stay, so a
  // peer connected before the call can still be sent to after it.
  void RunWithOptions(const std::vector<std::string>& options) {
    folders.NextRun(KestraneResources().commandLine, options);
  }

  // Meant for one call per test: it selects the entry numbered 1, which is the first connection of
  // the window. The selection is what Send needs to have a target.
  TestPeer Peer() {
    TestPeer peer = Connect(Listen());
    SelectClient("1: ");
    return peer;
  }

  // Declared in the derived class, so it is built after the dialog and its driver and destroyed
  // before them.
  SendFieldFolders folders;
};

TEST_F(KestraneHexTest, ShowAsHexIsAGroupOfItsOwnInReceiveMessageAlone) {
  // Two leading spaces mark the entries of a submenu, "[x]" a checked one and "-" a separator.
  EXPECT_THAT(testing_support::ContextMenuItems(driver.Item(IDC_RECV_LIST)),
              ElementsAre("Copy", "Copy All", "Save As\u2026", "Show Message\u2026", "-", "Show as Hex",
                          "Split Into Messages", "  [x] By Read", "  At Delimiter\u2026", "  By Length Field\u2026",
                          "  By Fixed Length\u2026", "  After a Pause\u2026", "-", "Reply Automatically",
                          "Edit Replies\u2026", "-", "Clear"));
  EXPECT_THAT(testing_support::ContextMenuItems(driver.Item(IDC_LOG_LIST)), Not(Contains("Show as Hex")));
  EXPECT_THAT(testing_support::ContextMenuItems(driver.Item(IDC_CLIENT_LIST)), Not(Contains("Show as Hex")));
}

TEST_F(KestraneHexTest, ReadsAfterTheChoiceAreListedWholeAsHexAndTheChoiceIsSaid) {
  TestPeer peer = Peer();
  // The length is given because a plain literal would end at the zero byte. Shown as text, the row
  // stops there too and reads "ab".
  peer.SendAll(std::string("ab\0c", 4));
  // The read has to be listed before the choice changes, or it might be shown as hex as well.
  ASSERT_TRUE(driver.WaitForCount(IDC_RECV_LIST, 1));

  ASSERT_TRUE(testing_support::ChooseFromContextMenu(driver.Item(IDC_RECV_LIST), {"Show as Hex"}));
  // None of the four bytes is printable, so the text column after the two spaces is four dots, and
  // the zero byte no longer cuts the row short.
  peer.SendAll(std::string("\0\xff\r\n", 4));
  ASSERT_TRUE(driver.WaitForCount(IDC_RECV_LIST, 2));
  // The row listed before the choice stays as it was (rows of one second sort by their text).
  EXPECT_THAT(driver.UntimedLines(IDC_RECV_LIST),
              UnorderedElementsAre("Client1 message: ab", "Client1 message: 00 FF 0D 0A  ...."));
  EXPECT_THAT(driver.UntimedLines(IDC_LOG_LIST), Contains("Received bytes are shown as hex."));

  ASSERT_TRUE(testing_support::ChooseFromContextMenu(driver.Item(IDC_RECV_LIST), {"Show as Hex"}));
  EXPECT_THAT(driver.UntimedLines(IDC_LOG_LIST), Contains("Received bytes are shown as text."));
  peer.SendAll("z");
  ASSERT_TRUE(driver.WaitForCount(IDC_RECV_LIST, 3));
  EXPECT_THAT(driver.UntimedLines(IDC_RECV_LIST), Contains("Client1 message: z"));
}

TEST_F(KestraneHexTest, ChoiceIsRememberedAndTheOptionWinsForItsRunOnly) {
  ASSERT_TRUE(testing_support::ChooseFromContextMenu(driver.Item(IDC_RECV_LIST), {"Show as Hex"}));
  folders.NextRun();
  EXPECT_THAT(testing_support::ContextMenuItems(driver.Item(IDC_RECV_LIST)), Contains("[x] Show as Hex"));
  // Turns the remembered choice off, so that the next check mark can come only from --hex, and its
  // absence in the last run shows that the option was not saved.
  ASSERT_TRUE(testing_support::ChooseFromContextMenu(driver.Item(IDC_RECV_LIST), {"Show as Hex"}));

  RunWithOptions({"--hex"});
  EXPECT_THAT(testing_support::ContextMenuItems(driver.Item(IDC_RECV_LIST)), Contains("[x] Show as Hex"));
  TestPeer peer = Peer();
  peer.SendAll("A");
  ASSERT_TRUE(driver.WaitForCount(IDC_RECV_LIST, 1));
  EXPECT_THAT(driver.UntimedLines(IDC_RECV_LIST), ElementsAre("Client1 message: 41  A"));
  RunWithOptions({});
  // Contains compares whole entries, so a checked "[x] Show as Hex" would not match here.
  EXPECT_THAT(testing_support::ContextMenuItems(driver.Item(IDC_RECV_LIST)), Contains("Show as Hex"));
}

TEST_F(KestraneHexTest, TheChoiceIsKeptUnderReceiveApartFromTheSendFieldsChoices) {
  // Reads the settings file's value instead of asking the window. A key that was never written
  // gives an empty string, which differs from "false".
  const auto saved = [](const char* key) {
    return QSettings(ui::SettingsFilePath(), QSettings::IniFormat).value(QString::fromLatin1(key)).toString().toStdString();
  };
  ASSERT_TRUE(testing_support::ChooseFromContextMenu(driver.Item(IDC_RECV_LIST), {"Show as Hex"}));
  ASSERT_TRUE(testing_support::ChooseFromContextMenu(driver.Item(IDC_SEND_TEXT), {"Escapes"}));
  EXPECT_EQ(saved("receive/showAsHex"), "true");
  EXPECT_EQ(saved("send/escapes"), "true");
  // Each choice writes its own key and leaves the other's as it was.
  ASSERT_TRUE(testing_support::ChooseFromContextMenu(driver.Item(IDC_RECV_LIST), {"Show as Hex"}));
  EXPECT_EQ(saved("receive/showAsHex"), "false");
  EXPECT_EQ(saved("send/escapes"), "true");
  // The opposite case: hex goes back on and escapes go off, so each key has been seen false while
  // the other one was true.
  ASSERT_TRUE(testing_support::ChooseFromContextMenu(driver.Item(IDC_RECV_LIST), {"Show as Hex"}));
  ASSERT_TRUE(testing_support::ChooseFromContextMenu(driver.Item(IDC_SEND_TEXT), {"Escapes"}));
  EXPECT_EQ(saved("receive/showAsHex"), "true");
  EXPECT_EQ(saved("send/escapes"), "false");
}

TEST_F(KestraneHexTest, HexSendingPutsTheTypedBytesOnTheWire) {
  TestPeer peer = Peer();
  EXPECT_THAT(testing_support::ContextMenuItems(driver.Item(IDC_SEND_TEXT)),
              IsSupersetOf({"Escapes", "Hex", "Enter Sends"}));
  ASSERT_TRUE(testing_support::ChooseFromContextMenu(driver.Item(IDC_SEND_TEXT), {"Hex"}));
  // Mixes spaces, a tab, both letter cases and pairs run together; 4D 51 54 54 are the letters
  // MQTT, which makes 8 bytes in all.
  driver.Type(IDC_SEND_TEXT, " 10 0c 00 04\t4D515454 ");
  driver.Click(IDC_SEND);
  EXPECT_EQ(peer.WaitToReceive(8), std::string("\x10\x0c\x00\x04MQTT", 8));
  EXPECT_THAT(driver.boxes, IsEmpty());

  // Remembered, and the line ending follows the bytes.
  RunWithOptions({"--line-ending", "lf"});
  EXPECT_THAT(testing_support::ContextMenuItems(driver.Item(IDC_SEND_TEXT)), Contains("[x] Hex"));
  driver.Type(IDC_SEND_TEXT, "00");
  driver.Click(IDC_SEND);
  // The peer still holds the 8 bytes of the first Send, so only what follows them is compared: the
  // typed zero byte and the line feed.
  EXPECT_EQ(peer.WaitToReceive(10).substr(8), std::string("\0\n", 2));
}

TEST_F(KestraneHexTest, BadHexShowsItsBoxSendsNothingAndKeepsTheText) {
  TestPeer peer = Peer();
  RunWithOptions({"--send-hex", "--line-ending", "crlf"});
  // The 0 without a partner is the fourth character, counting from 1 and including the space, and
  // that is the position the box names.
  driver.Type(IDC_SEND_TEXT, "01 0");
  driver.Click(IDC_SEND);
  ASSERT_EQ(driver.boxes.size(), 1u);
  EXPECT_EQ(driver.boxes[0].text, u"Bad hex at character 4: 0");
  EXPECT_EQ(driver.boxes[0].caption, CString(u"kestrane_integration_tests"));
  // Waits for even a single byte: neither the valid 01 in front of the mistake nor the line ending
  // may go out.
  EXPECT_EQ(peer.WaitToReceive(1, 200), "");
  EXPECT_EQ(driver.Text(IDC_SEND_TEXT), "01 0");
}

}  // namespace
