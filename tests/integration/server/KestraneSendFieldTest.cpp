// The send field's additions: escapes, line endings, the history on Up and Down, Enter Sends and
// the context menu whose choices are remembered across runs.
#include <sys/stat.h>

#include <algorithm>
#include <filesystem>
#include <fstream>

#include "platform/ui/CommandLine.h"
#include "platform/testing/Testing.h"
#include "server/KestraneApp.h"
#include "tests/integration/server/KestraneFixture.h"
#include "tests/support/SendFieldFolders.h"
#include "tests/support/Waits.h"

using testing_support::Key;
using testing_support::PressKey;
using ::testing::ElementsAre;
using ::testing::IsEmpty;

namespace {

// A run of the program started with these options.
void RunWithOptions(const std::vector<std::string>& options, const SendFieldFolders& folders) {
  // The window and its connected peer stay as they are across this call, so a test can connect
  // once and then go through several runs.
  folders.NextRun(KestraneResources().commandLine, options);
}

// googletest builds a new fixture for each test, so each one has its own folders object and shares
// it between its runs.
class KestraneSendFieldTest : public KestraneTest {
 protected:
  // A listening window with one peer, selected.
  TestPeer Peer() {
    TestPeer peer = Connect(Listen());
    // The first client of a new window has number 1. It must be selected, since Send goes to the
    // selected client.
    SelectClient("1: ");
    return peer;
  }

  void Press(Key key) {
    // The key is meant for the control that has the focus, and clicking Send or typing in another
    // field may have moved it.
    testing_support::Focus(driver.Item(IDC_SEND_TEXT));
    PressKey(driver.Item(IDC_SEND_TEXT), key);
  }

  SendFieldFolders folders;
};

TEST_F(KestraneSendFieldTest, EscapesAndLineEndingsPutTheExactBytesOnTheWire) {
  TestPeer peer = Peer();
  RunWithOptions({"--escapes"}, folders);
  // The doubled backslashes are C++ quoting: the field holds the ten characters a\x00b\r\n, which
  // become five bytes on the wire. The expected string gives its length because it contains a zero
  // byte.
  driver.Type(IDC_SEND_TEXT, "a\\x00b\\r\\n");
  driver.Click(IDC_SEND);
  EXPECT_EQ(peer.WaitToReceive(5), std::string("a\0b\r\n", 5));

  RunWithOptions({"--line-ending", "crlf"}, folders);
  driver.Type(IDC_SEND_TEXT, "hello");
  driver.Click(IDC_SEND);
  // WaitToReceive returns all that has arrived since the connection began, so the expected text
  // grows: the first 5 bytes, then "hello" and CR LF make 12.
  EXPECT_EQ(peer.WaitToReceive(12), std::string("a\0b\r\nhello\r\n", 12));

  // An empty field sends the ending alone: the blank line that ends HTTP headers.
  driver.Type(IDC_SEND_TEXT, "");
  driver.Click(IDC_SEND);
  EXPECT_EQ(peer.WaitToReceive(14).substr(12), "\r\n");
  EXPECT_THAT(driver.boxes, IsEmpty());
}

TEST_F(KestraneSendFieldTest, BadEscapeShowsItsBoxSendsNothingAndKeepsTheText) {
  TestPeer peer = Peer();
  RunWithOptions({"--escapes", "--line-ending=lf"}, folders);
  // C3 A9 is one character in two UTF-8 bytes. The position counts characters: that one is 1, \t
  // takes 2 and 3, and \q starts at 4, where a count of bytes would say 5.
  driver.Type(IDC_SEND_TEXT, "\xC3\xA9\\t\\q");
  driver.Click(IDC_SEND);
  ASSERT_EQ(driver.boxes.size(), 1u);
  EXPECT_EQ(driver.boxes[0].text, u"Bad escape at character 4: \\q");
  EXPECT_EQ(driver.boxes[0].caption, CString(u"kestrane_integration_tests"));
  // Waits 200 ms for a single byte, so even a partial send of the valid start of the text would be
  // noticed.
  EXPECT_EQ(peer.WaitToReceive(1, 200), "");
  EXPECT_EQ(driver.Text(IDC_SEND_TEXT), "\xC3\xA9\\t\\q");
  // Nothing was sent, so nothing joined the history.
  Press(Key::Up);
  EXPECT_EQ(driver.Text(IDC_SEND_TEXT), "\xC3\xA9\\t\\q");
}

TEST_F(KestraneSendFieldTest, UpAndDownRecallSentTextsAndSendAgainKeptAcrossRuns) {
  TestPeer peer = Peer();
  // All three texts go out, 9 bytes in total, although the repeated "two" adds just one entry to
  // the history.
  for (const char* text : {"one", "two", "two"}) {
    driver.Type(IDC_SEND_TEXT, text);
    driver.Click(IDC_SEND);
  }
  ASSERT_EQ(peer.WaitToReceive(9), "onetwotwo");

  // Typed but not sent, so it is no history entry. The walk has to set it aside and bring it back
  // when Down passes the newest entry.
  driver.Type(IDC_SEND_TEXT, "draft");
  std::vector<std::string> shown;
  // The third Up and the third Down press against the two ends. The last two Ups start again from
  // the newest entry, so the field is left on "one", which is then sent.
  for (const Key key : {Key::Up, Key::Up, Key::Up, Key::Down, Key::Down, Key::Down, Key::Up, Key::Up}) {
    Press(key);
    shown.push_back(driver.Text(IDC_SEND_TEXT));
  }
  // "two" twice in a row is one entry; Up stops at the oldest, Down at the typed text.
  EXPECT_THAT(shown, ElementsAre("two", "one", "one", "two", "draft", "draft", "two", "one"));
  driver.Click(IDC_SEND);
  EXPECT_EQ(peer.WaitToReceive(12).substr(9), "one");

  // The file is the owner's alone, and the next run walks the same history.
  const std::string file = folders.StateFolder() + "/" + "kestrane_integration_tests/history";
  // The word struct is needed because the function stat() has the same name as the type.
  struct stat status {};
  ASSERT_EQ(stat(file.c_str(), &status), 0) << file;
  // The mask drops the file type bits and leaves the permissions: read and write for the owner,
  // nothing for group and others.
  EXPECT_EQ(status.st_mode & 0777, 0600u);
  folders.NextRun();
  driver.Type(IDC_SEND_TEXT, "");
  // Sending "one" again made the history one, two, one: only neighbouring repeats are merged.
  // Going up gives one, two, one, and the fourth press stays on the oldest.
  for (const char* expected : {"one", "two", "one", "one"}) {
    Press(Key::Up);
    EXPECT_EQ(driver.Text(IDC_SEND_TEXT), expected);
  }
}

TEST_F(KestraneSendFieldTest, HistoryFileKeepsAnyTextExactly) {
  TestPeer peer = Peer();
  RunWithOptions({"--escapes"}, folders);
  // The field gets a doubled backslash, a typed \n, the Unicode line separator U+2028, a real tab
  // and a doubled backslash before an n. A history file that mixed up typed escapes with its own
  // line breaks would change one of these. Each escape is valid, so the text is sent and can join
  // the history.
  const std::string tricky = "back\\\\slash \\n\xE2\x80\xA8 tab\t end\\\\n";
  driver.Type(IDC_SEND_TEXT, tricky);
  driver.Click(IDC_SEND);
  // Something must have arrived before the next run starts, as proof that the text was sent and
  // not refused.
  ASSERT_FALSE(peer.WaitToReceive(1).empty());
  folders.NextRun();
  driver.Type(IDC_SEND_TEXT, "");
  Press(Key::Up);
  // What comes back is the text as typed, not the bytes its escapes stood for.
  EXPECT_EQ(driver.Text(IDC_SEND_TEXT), tricky);
}

TEST_F(KestraneSendFieldTest, EnterSendsOnlyWhenChosenAndOnlyInTheSendField) {
  TestPeer peer = Peer();
  RunWithOptions({"--enter-sends"}, folders);
  driver.Type(IDC_SEND_TEXT, "by enter");
  Press(Key::Enter);
  EXPECT_EQ(peer.WaitToReceive(8), "by enter");
  // Enter must have been used up by the send field. Had it also acted as OK, the window would be
  // closed by now.
  EXPECT_TRUE(testing_support::IsVisible(dialog.m_hWnd));

  // Enter anywhere else is still OK, which closes the window.
  testing_support::Focus(driver.Item(IDC_PORT));
  PressKey(driver.Item(IDC_PORT), Key::Enter);
  EXPECT_TRUE(testing_support::WaitFor("!testing_support::IsVisible(dialog.m_hWnd)",
                                       [&] { return !testing_support::IsVisible(dialog.m_hWnd); }));
  // Asks for a ninth byte and gets the same eight, so the Enter that closed the window did not
  // send the text again.
  EXPECT_EQ(peer.WaitToReceive(9, 200), "by enter");
}

TEST_F(KestraneSendFieldTest, WithoutEnterSendsEnterInTheSendFieldIsOk) {
  TestPeer peer = Peer();
  driver.Type(IDC_SEND_TEXT, "not sent");
  Press(Key::Enter);
  EXPECT_TRUE(testing_support::WaitFor("!testing_support::IsVisible(dialog.m_hWnd)",
                                       [&] { return !testing_support::IsVisible(dialog.m_hWnd); }));
  // The window closed through OK, and the text left in the field must not have gone out on the
  // way.
  EXPECT_EQ(peer.WaitToReceive(1, 200), "");
}

TEST_F(KestraneSendFieldTest, ContextMenuIsTheEditMenuThenTheSendSettings) {
  const std::vector<std::string> items = testing_support::ContextMenuItems(driver.Item(IDC_SEND_TEXT));
  const std::vector<std::string> settings = {"-",        "Line Ending", "  [x] None", "  LF", "  CR LF", "  CR",
                                             "Escapes", "Hex",         "Enter Sends", "Repeat Send\u2026"};
  // Without this check, end() minus the number of settings could point before the beginning of a
  // shorter list.
  ASSERT_GE(items.size(), settings.size());
  // Only the tail is compared in order. The edit items before it are looked up one by one, so
  // their order and any extra items do not matter.
  EXPECT_EQ(std::vector<std::string>(items.end() - static_cast<long>(settings.size()), items.end()), settings);
  for (const char* edit : {"Undo", "Redo", "Cut", "Copy", "Paste", "Delete", "Select All"}) {
    EXPECT_NE(std::find(items.begin(), items.end(), edit), items.end()) << edit;
  }
}

TEST_F(KestraneSendFieldTest, MenuChoicesApplyAndAreRememberedButOptionsAreNot) {
  TestPeer peer = Peer();
  ASSERT_TRUE(testing_support::ChooseFromContextMenu(driver.Item(IDC_SEND_TEXT), {"Line Ending", "CR LF"}));
  ASSERT_TRUE(testing_support::ChooseFromContextMenu(driver.Item(IDC_SEND_TEXT), {"Escapes"}));
  driver.Type(IDC_SEND_TEXT, "x\\t");
  driver.Click(IDC_SEND);
  // Four bytes show both choices at work: x, the tab made from \t, then CR and LF.
  EXPECT_EQ(peer.WaitToReceive(4), "x\t\r\n");

  // The next run starts with the choices; an option wins for its run and is not remembered.
  RunWithOptions({"--line-ending", "cr"}, folders);
  // The option replaces the remembered line ending, while Escapes, which no option mentions here,
  // still comes from the saved choices.
  EXPECT_THAT(testing_support::ContextMenuItems(driver.Item(IDC_SEND_TEXT)),
              ::testing::IsSupersetOf({"  [x] CR", "[x] Escapes", "Enter Sends"}));
  // A run without options brings CR LF back, which shows that the previous run's "cr" was not
  // saved over it.
  RunWithOptions({}, folders);
  EXPECT_THAT(testing_support::ContextMenuItems(driver.Item(IDC_SEND_TEXT)),
              ::testing::IsSupersetOf({"  [x] CR LF", "[x] Escapes"}));
}

TEST_F(KestraneSendFieldTest, UnreadableSettingsGiveDefaultsAndAnUnwritableHistoryIsSaidOnce) {
  TestPeer peer = Peer();
  std::filesystem::create_directories(folders.ConfigFolder() + "/kestrane_integration_tests");
  std::ofstream(folders.ConfigFolder() + "/kestrane_integration_tests/kestrane_integration_tests.conf")
      << "[send\n\x01\x02 lineEnding=crlf garbage";
  // A file where the history's folder should be: the history cannot be written.
  std::ofstream(folders.StateFolder()) << "in the way";
  // The run starts only after both obstacles are in place, so it meets them when it reads its
  // settings and saves its history.
  folders.NextRun();

  driver.Type(IDC_SEND_TEXT, "first");
  driver.Click(IDC_SEND);
  driver.Type(IDC_SEND_TEXT, "second");
  driver.Click(IDC_SEND);
  // Eleven bytes with nothing between the words: the "crlf" inside the damaged settings was not
  // picked up, and no line ending is added.
  EXPECT_EQ(peer.WaitToReceive(11), "firstsecond");
  const std::vector<std::string> log = driver.UntimedLines(IDC_LOG_LIST);
  // Each of the two sends adds a history entry that cannot be saved, but only one line may say so.
  // The rest of the line is left out of the comparison because it depends on the test's folder.
  const auto said = std::count_if(log.begin(), log.end(), [](const std::string& line) {
    return line.rfind("Cannot save the history in ", 0) == 0;
  });
  EXPECT_EQ(said, 1) << ::testing::PrintToString(log);
  // The history still works for the run.
  Press(Key::Up);
  EXPECT_EQ(driver.Text(IDC_SEND_TEXT), "second");
}

TEST_F(KestraneSendFieldTest, UnwritableSettingsAreSaidOnceAndTheChoiceStillApplies) {
  TestPeer peer = Peer();
  // A plain file takes the folder's place, so no settings file can be created beneath it.
  std::ofstream(folders.ConfigFolder()) << "in the way";
  folders.NextRun();
  ASSERT_TRUE(testing_support::ChooseFromContextMenu(driver.Item(IDC_SEND_TEXT), {"Line Ending", "LF"}));
  // A second choice means a second failed save, which is what puts the single message counted
  // below to the test.
  ASSERT_TRUE(testing_support::ChooseFromContextMenu(driver.Item(IDC_SEND_TEXT), {"Escapes"}));
  driver.Type(IDC_SEND_TEXT, "\\\\x");
  driver.Click(IDC_SEND);
  // The field holds \\x, three characters. Escapes turns the pair into one backslash and the
  // chosen ending adds LF, so both choices apply although neither was saved.
  EXPECT_EQ(peer.WaitToReceive(3), "\\x\n");
  const std::vector<std::string> log = driver.UntimedLines(IDC_LOG_LIST);
  const auto said = std::count_if(log.begin(), log.end(), [](const std::string& line) {
    return line.rfind("Cannot save the send field's settings in ", 0) == 0;
  });
  EXPECT_EQ(said, 1) << ::testing::PrintToString(log);
}

TEST_F(KestraneSendFieldTest, MillisecondStampsOnBothLists) {
  RunWithOptions({"--milliseconds"}, folders);
  CKestraneDlg stamped;  // the option is read when the window is made
  // The fixture's own window was made before the option was set, so this test works on a second
  // window and needs a driver of its own.
  DialogDriver stampedDriver(stamped);
  stampedDriver.Type(IDC_PORT, "0");
  stampedDriver.Click(IDC_LISTEN);
  CString address;
  UINT port = 0;
  ASSERT_TRUE(stamped.m_listenSocket.GetSockName(address, port));
  TestPeer peer = TestPeer::ConnectTo(static_cast<std::uint16_t>(port));
  // The client must be accepted and listed before its text is awaited, and the wait has to go
  // through the second window's driver.
  ASSERT_TRUE(stampedDriver.WaitForCount(IDC_CLIENT_LIST, 1));
  peer.SendAll("hi");
  ASSERT_TRUE(stampedDriver.WaitForCount(IDC_RECV_LIST, 1));
  std::vector<std::string> lines = stampedDriver.Lines(IDC_LOG_LIST);
  // The received line joins the log lines so that the loop checks both lists. It goes in last,
  // which lets lines.back() find it afterwards.
  lines.push_back(stampedDriver.Lines(IDC_RECV_LIST).at(0));
  for (const std::string& line : lines) {
    // A stamp such as "[12:34:56.789] - " is 17 characters long. A longer line has text after it,
    // and the substr calls below stay in range.
    ASSERT_GT(line.size(), 17u) << line;
    // Picks out just the fixed characters, at 0, 3, 6, 9 and 13 to 16, so the check does not
    // depend on the time of day.
    EXPECT_EQ(line.substr(0, 1) + line.substr(3, 1) + line.substr(6, 1) + line.substr(9, 1) + line.substr(13, 4),
              "[::.] - ")
        << line;
  }
  EXPECT_EQ(lines.back().substr(17), "Client1 message: hi");
}

}  // namespace
