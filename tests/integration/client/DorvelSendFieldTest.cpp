// Dorvel's send field: the same escapes, line ending, history and Enter Sends as Kestrane's.
#include "client/DorvelApp.h"
#include "platform/testing/Testing.h"
#include "tests/integration/client/DorvelFixture.h"
#include "tests/support/SendFieldFolders.h"

using testing_support::Key;
using ::testing::IsEmpty;

// Drives the send field from the keyboard and compares the bytes a local peer receives with what
// the field shows afterwards. Press focuses the field before each key, so Enter and the arrows go
// to it and not to another control.
class DorvelSendFieldTest : public DorvelTest {
 protected:
  void Press(Key key) {
    testing_support::Focus(driver.Item(IDC_SEND_TEXT));
    testing_support::PressKey(driver.Item(IDC_SEND_TEXT), key);
  }

  SendFieldFolders folders;
};

TEST_F(DorvelSendFieldTest, EscapesLineEndingAndEnterSendsPutTheExactBytesOnTheWire) {
  TestPeer peer = ConnectToServer();
  folders.NextRun(DorvelResources().commandLine, {"--escapes", "--line-ending", "crlf", "--enter-sends"});
  // The field gets six characters, a\x00b. The escape turns four of them into one NUL byte, so
  // three bytes and CR LF make the five expected.
  driver.Type(IDC_SEND_TEXT, "a\\x00b");
  Press(Key::Enter);
  EXPECT_EQ(peer.WaitToReceive(5), std::string("a\0b\r\n", 5));
  EXPECT_THAT(driver.boxes, IsEmpty());
  EXPECT_TRUE(testing_support::IsVisible(dialog.m_hWnd));
}

TEST_F(DorvelSendFieldTest, OnlyTextsHandedToASocketJoinTheHistory) {
  driver.Type(IDC_SEND_TEXT, "before connecting");
  driver.Click(IDC_SEND);
  TestPeer peer = ConnectToServer();
  driver.Type(IDC_SEND_TEXT, "sent");
  driver.Click(IDC_SEND);
  ASSERT_EQ(peer.WaitToReceive(4), "sent");

  // Emptied first, so that "sent" can only come back out of the history.
  driver.Type(IDC_SEND_TEXT, "");
  Press(Key::Up);
  EXPECT_EQ(driver.Text(IDC_SEND_TEXT), "sent");
  Press(Key::Up);
  EXPECT_EQ(driver.Text(IDC_SEND_TEXT), "sent") << "the text sent before connecting is not in the history";
  Press(Key::Down);
  EXPECT_EQ(driver.Text(IDC_SEND_TEXT), "");
}
