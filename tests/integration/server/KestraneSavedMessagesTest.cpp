// Saved messages in Kestrane: saved from the send field with the choices in force, sent by the
// submenu or Alt+1 to Alt+9 through the one road Send takes, edited in their dialog, and kept.
#include <filesystem>
#include <fstream>
#include <optional>

#include "platform/testing/Testing.h"
#include "platform/ui/CommandLine.h"
#include "server/KestraneApp.h"
#include "tests/integration/server/KestraneFixture.h"
#include "tests/support/SendFieldFolders.h"
#include "shared/profile/ProfileReader.h"
#include "tests/support/Waits.h"

using ::testing::ElementsAre;
using ::testing::IsEmpty;
using testing_support::SavedMessagesSteps;
using testing_support::SavedMessageTextAnswer;

namespace {

// Before the window: it reads the saved messages as it opens.
struct FreshFolders {
  // A member of its own base, because a class's bases are constructed before its members; held
  // directly by the test class, the folders would come after the window.
  SendFieldFolders folders;
};

}  // namespace

// Base order matters here: FreshFolders is listed first, so its folders are made before
// KestraneTest and go after it. The tests share one window, reached through dialog and driver, and
// answer its dialogs through handlers set by free functions. Those handlers outlive a statement
// and often hold references to a test's locals, so each helper or test sets the handler before the
// menu choice that opens the dialog.
class KestraneSavedMessagesTest : public FreshFolders, public KestraneTest {
 protected:
  // The handlers belong to the process, not to the fixture. One left in place would answer the
  // next test's dialogs through references to locals that are gone.
  void TearDown() override {
    testing_support::SetMessageNameHandler(nullptr);
    testing_support::SetSavedMessageTextHandler(nullptr);
    testing_support::SetSavedMessagesHandler(nullptr);
    testing_support::SetRepeatSendHandler(nullptr);
    testing_support::SetFileDialogHandler(nullptr);
  }

  // Types the text with the choices given (a run with those options) and saves it by that name.
  void Save(const std::string& text, const std::string& name, const std::vector<std::string>& options = {}) {
    // The options stay in force after Save returns, so a second Save without options goes back to
    // none, and a test that wants other choices in the field afterwards has to call NextRun again.
    folders.NextRun(KestraneResources().commandLine, options);
    driver.Type(IDC_SEND_TEXT, text);
    // An optional tells "not asked yet" from "asked with an empty name shown", which is what the
    // first question shows.
    std::optional<std::string> asked;
    testing_support::SetMessageNameHandler([&](const std::string& shown) {
      asked = shown;
      return name;
    });
    // A failed ASSERT leaves only this helper, not the test that called it, so the test's next
    // checks still run and may fail too.
    ASSERT_TRUE(testing_support::ChooseFromContextMenu(driver.Item(IDC_SEND_TEXT), {"Save Message\u2026"}));
    ASSERT_TRUE(testing_support::WaitFor("the name to be asked", [&] { return asked.has_value(); }));
    // The handler refers to asked and to the name parameter, so it has to go before they do.
    testing_support::SetMessageNameHandler(nullptr);
  }

  // The submenu's items as the send field's menu lists them.
  std::vector<std::string> SavedMessagesItems() { return SavedMessagesItems(driver.Item(IDC_SEND_TEXT)); }
  // Takes any send field, so that a test which opens a second window can list that window's
  // submenu instead of the fixture's.
  static std::vector<std::string> SavedMessagesItems(HWND field) {
    std::vector<std::string> items;
    bool inside = false;
    // The menu comes as one flat list in which a submenu's items follow its title, indented by two
    // blanks. From "Saved Messages", "  greeting", "Save Message…" the loop takes "greeting" and
    // stops at the first item without the indent, so that indented items of a later submenu are
    // not taken. With nothing saved the result is empty.
    for (const std::string& item : testing_support::ContextMenuItems(field)) {
      if (item == "Saved Messages") {
        inside = true;
      } else if (inside && item.rfind("  ", 0) == 0) {
        // Cuts only the two blanks of the indent, so blanks that begin the name itself would stay.
        items.push_back(item.substr(2));
      } else if (inside) {
        break;
      }
    }
    return items;
  }

  // Opens Edit Saved Messages… and runs the steps in it.
  void InDialog(const std::function<void(SavedMessagesSteps&)>& steps) {
    bool ran = false;
    testing_support::SetSavedMessagesHandler([&](SavedMessagesSteps& open) {
      // Set before the steps run, so that an ASSERT which leaves the steps early is reported as
      // itself and not also as a dialog that never opened.
      ran = true;
      steps(open);
    });
    ASSERT_TRUE(testing_support::ChooseFromContextMenu(driver.Item(IDC_SEND_TEXT), {"Edit Saved Messages\u2026"}));
    ASSERT_TRUE(testing_support::WaitFor("the dialog to be driven", [&] { return ran; }));
    testing_support::PumpFor(0);
  }

  // Two peers, both selected.
  std::pair<TestPeer, TestPeer> TwoSelectedPeers() {
    const std::uint16_t port = Listen();
    TestPeer first = Connect(port);
    TestPeer second = Connect(port);
    testing_support::ClickListRow(driver.Item(IDC_CLIENT_LIST), 0);
    // The Control click adds the second row to the selection; a plain click would move the
    // selection there and leave only one client selected.
    testing_support::ClickListRow(driver.Item(IDC_CLIENT_LIST), 1, testing_support::RowClick::Control);
    return {std::move(first), std::move(second)};
  }
};

TEST_F(KestraneSavedMessagesTest, TheGroupStandsBetweenTheEditItemsAndLineEndingAndIsDisabledUntilOneIsSaved) {
  const std::vector<std::string> items = testing_support::ContextMenuItems(driver.Item(IDC_SEND_TEXT));
  const auto at = std::find(items.begin(), items.end(), "Saved Messages");
  ASSERT_NE(at, items.end());
  // Makes sure there is an item before the submenu, since the next line reads it.
  ASSERT_GE(at - items.begin(), 1);
  EXPECT_EQ(*(at - 1), "-");
  // Five entries counted from the submenu's title. They are neighbours only because nothing is
  // saved yet: a saved message would stand between the first two.
  EXPECT_EQ(std::vector<std::string>(at, at + 5),
            (std::vector<std::string>{"Saved Messages", "Save Message\u2026", "Edit Saved Messages\u2026", "-",
                                      "Line Ending"}));
  EXPECT_FALSE(testing_support::ContextMenuItemEnabled(driver.Item(IDC_SEND_TEXT), "Saved Messages"));
  // Checked before the first Save, so it is the menu without saved messages that ends this way.
  EXPECT_EQ(items.back(), "Repeat Send\u2026");

  Save("hello", "greeting");
  EXPECT_TRUE(testing_support::ContextMenuItemEnabled(driver.Item(IDC_SEND_TEXT), "Saved Messages"));
  EXPECT_THAT(SavedMessagesItems(), ElementsAre("greeting"));
}

TEST_F(KestraneSavedMessagesTest, AltOneSendsASavedHexMessageExactlyToTwoSelectedClientsWhateverTheFieldHolds) {
  auto [first, second] = TwoSelectedPeers();
  // Hex text and a CR LF ending together show that both choices are kept with the message: 8 bytes
  // from the hex, then 0D 0A.
  Save("10 0C 00 04 4D 51 54 54", "CONNECT", {"--send-hex", "--line-ending", "crlf"});
  // Other text, other choices: the message keeps its own.
  folders.NextRun(KestraneResources().commandLine, {"--escapes"});
  driver.Type(IDC_SEND_TEXT, "typed \\n text");
  // Moves the focus out of the send field, so the key has to work from elsewhere in the window.
  testing_support::Focus(driver.Item(IDC_RECV_LIST));

  testing_support::PressAltDigit(dialog.m_hWnd, 1);
  // The length is given because the string holds a zero byte, which would end it early. The 10 is
  // 4 bytes of header, 4 letters (4D 51 54 54) and CR LF.
  const std::string expected("\x10\x0C\x00\x04MQTT\r\n", 10);
  EXPECT_EQ(first.WaitToReceive(expected.size()), expected);
  EXPECT_EQ(second.WaitToReceive(expected.size()), expected);
  EXPECT_EQ(driver.Text(IDC_SEND_TEXT), "typed \\n text") << "the field is left as it is";
  EXPECT_THAT(driver.boxes, IsEmpty());

  // The same counts as Send's, and the text joins the history.
  EXPECT_THAT(testing_support::ListRowToolTip(driver.Item(IDC_CLIENT_LIST), 0), ::testing::HasSubstr("Sent 10 bytes in 1 send."));
  // The field is emptied first, so what Up brings can only come from the history: the hex text as
  // it was saved, not the bytes sent.
  driver.Type(IDC_SEND_TEXT, "");
  testing_support::PressKey(dialog.m_hWnd, testing_support::Key::Up);
  EXPECT_EQ(driver.Text(IDC_SEND_TEXT), "10 0C 00 04 4D 51 54 54");

  // Alt+2 stands for nothing yet.
  testing_support::PressAltDigit(dialog.m_hWnd, 2);
  // WaitToReceive gives everything received so far. Asking for one byte more than expected makes
  // it wait out the 200 ms, so a send from Alt+2 would show as a longer string.
  EXPECT_EQ(first.WaitToReceive(expected.size() + 1, 200), expected);
}

TEST_F(KestraneSavedMessagesTest, WithNoClientSelectedTheSubmenuAndTheKeyGiveTheBoxAndABadTextIsNotSaved) {
  const std::uint16_t port = Listen();
  // Connected but never selected, so the peer can show that neither way of sending reached it.
  TestPeer peer = Connect(port);
  Save("ping", "ping");
  ASSERT_TRUE(testing_support::ChooseFromContextMenu(driver.Item(IDC_SEND_TEXT), {"Saved Messages", "ping"}));
  // Waits for the first box before the key is pressed, so that the two boxes checked below come
  // one from each way.
  ASSERT_TRUE(testing_support::WaitFor("the box", [&] { return driver.boxes.size() == 1; }));
  testing_support::PressAltDigit(dialog.m_hWnd, 1);
  EXPECT_THAT(driver.BoxTexts(), ElementsAre("Please select one client!", "Please select one client!"));
  EXPECT_EQ(peer.WaitToReceive(1, 200), "");

  // A text its choices refuse is refused as Send refuses it, before any name is asked.
  folders.NextRun(KestraneResources().commandLine, {"--send-hex"});
  // The 4 reads as a hex digit and the G does not, so the refusal names character 2; the count
  // starts at 1.
  driver.Type(IDC_SEND_TEXT, "4G");
  bool asked = false;
  testing_support::SetMessageNameHandler([&](const std::string&) {
    asked = true;
    return std::string("bad hex");
  });
  ASSERT_TRUE(testing_support::ChooseFromContextMenu(driver.Item(IDC_SEND_TEXT), {"Save Message\u2026"}));
  // Three because the two boxes about the missing client are still in the list.
  ASSERT_TRUE(testing_support::WaitFor("the refusal", [&] { return driver.boxes.size() == 3; }));
  EXPECT_EQ(driver.BoxTexts().back(), "Bad hex at character 2: G");
  EXPECT_FALSE(asked);
  EXPECT_THAT(SavedMessagesItems(), ElementsAre("ping"));
}

TEST_F(KestraneSavedMessagesTest, ANameInUseIsReplacedOnlyWhenThePersonSaysSo) {
  TestPeer peer = Connect(Listen());
  SelectClient("1: ");
  Save("one", "msg");
  std::vector<std::string> questions;
  // One answer for each question, in order: No to the first, which leads back to the name, then
  // Yes to the second.
  std::vector<int> answers = {IDNO, IDYES};
  testing_support::SetMessageBoxHandler([&](const testing_support::MessageBoxRecord& box) {
    questions.push_back(ToUtf8(box.text.view()));
    if (answers.empty()) return IDNO;
    const int answer = answers.front();
    answers.erase(answers.begin());
    return answer;
  });
  std::vector<std::string> namesShown;
  // The same name is given each time, so the name asked for after the No collides again and brings
  // the second question.
  testing_support::SetMessageNameHandler([&](const std::string& shown) {
    namesShown.push_back(shown);
    return std::string("msg");
  });
  driver.Type(IDC_SEND_TEXT, "two");
  ASSERT_TRUE(testing_support::ChooseFromContextMenu(driver.Item(IDC_SEND_TEXT), {"Save Message\u2026"}));
  ASSERT_TRUE(testing_support::WaitFor("both answers", [&] { return answers.empty(); }));
  // The last answer is taken out before the handler returns, so the wait above can end before the
  // program has acted on the Yes. This gives the replacement time to finish.
  testing_support::PumpFor(50);
  EXPECT_THAT(questions, ElementsAre("A saved message named \"msg\" exists already. Replace it?",
                                     "A saved message named \"msg\" exists already. Replace it?"));
  EXPECT_THAT(namesShown, ElementsAre("", "msg")) << "No asks for the name again, with the one typed";
  EXPECT_THAT(SavedMessagesItems(), ElementsAre("msg"));
  // The submenu looks the same whether the text was replaced or not; only the bytes sent tell
  // "two" from "one".
  testing_support::PressAltDigit(dialog.m_hWnd, 1);
  EXPECT_EQ(peer.WaitToReceive(3), "two");
}

TEST_F(KestraneSavedMessagesTest, TheDialogListsBytesAndEditsRenamesMovesAndRemoves) {
  TestPeer peer = Connect(Listen());
  SelectClient("1: ");
  // The escape becomes one tab byte and the ending adds LF, so the dialog has 61 09 62 0A to show:
  // the bytes that would be sent, not the text typed.
  Save("a\\tb", "escaped", {"--escapes", "--line-ending", "lf"});
  Save(std::string(40, 'x'), "long");
  Save("third", "third");

  // The steps run while the dialog is open, with the handlers for the inner boxes set as they are
  // needed. The fatal checks in here leave only the steps; the checks after InDialog still run.
  InDialog([&](SavedMessagesSteps& steps) {
    const auto rows = steps.Rows();
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_EQ(rows[0][0], "escaped");
    EXPECT_EQ(rows[0][1], "61 09 62 0A");
    std::string first32 = "78";
    // The string starts with one 78, so 31 more make the 32 shown.
    for (int i = 1; i < 32; ++i) first32 += " 78";
    EXPECT_EQ(rows[1][1], first32 + " \u2026") << "40 bytes: the first 32, then the mark";
    EXPECT_TRUE(steps.BytesInFixedFont());

    // Send, from the dialog.
    steps.Select(0);
    EXPECT_TRUE(steps.Press("Send"));
    EXPECT_EQ(peer.WaitToReceive(4), "a\tb\n");

    // Edit… refuses bad text as the send field does, then takes good text and its choices.
    std::vector<SavedMessageTextAnswer> shown;
    // The fields are the text, hex, escapes and the line ending. The first answer ends in half a
    // byte and is refused; the second is complete and gives 41 42 with 0D 0A after it.
    std::vector<SavedMessageTextAnswer> answers = {{"41 4", true, false, "CR LF"}, {"41 42", true, false, "CR LF"}};
    testing_support::SetSavedMessageTextHandler([&](const SavedMessageTextAnswer& fields) {
      shown.push_back(fields);
      // Cancels any box beyond the two answers planned, so a third one would end the editing and
      // be seen in the size of shown.
      if (answers.empty()) return SavedMessageTextAnswer{"", false, false, "None", IDCANCEL};
      const SavedMessageTextAnswer answer = answers.front();
      answers.erase(answers.begin());
      return answer;
    });
    steps.Select(0);
    EXPECT_TRUE(steps.Press("Edit\u2026"));
    ASSERT_EQ(shown.size(), 2u) << "a refused text keeps the box open";
    EXPECT_EQ(shown[0].text, "a\\tb");
    EXPECT_TRUE(shown[0].escapes);
    EXPECT_EQ(shown[0].lineEnding, "LF");
    EXPECT_EQ(shown[1].text, "41 4") << "the text as typed, refused";
    EXPECT_EQ(steps.Rows()[0][1], "41 42 0D 0A");

    // Rename… and Move Down, Remove.
    testing_support::SetMessageNameHandler([](const std::string&) { return std::string("renamed"); });
    EXPECT_TRUE(steps.Press("Rename\u2026"));
    // Nothing is selected again after the rename, so this also checks that the selection stayed on
    // the message. It goes from row 0 to row 1, which leaves long, renamed, third.
    EXPECT_TRUE(steps.Press("Move Down"));
    EXPECT_EQ(steps.Rows()[1][0], "renamed");
    steps.Select(2);
    EXPECT_FALSE(steps.Enabled("Move Down")) << "the last";
    EXPECT_TRUE(steps.Press("Remove"));
    EXPECT_EQ(steps.Rows().size(), 2u);
  });
  // The blank counts as a character: in "41 4" the lone digit is the fourth. It is also the only
  // box, so the rename, move and removal asked nothing.
  EXPECT_THAT(driver.BoxTexts(), ElementsAre("Bad hex at character 4: 4"));
  EXPECT_THAT(SavedMessagesItems(), ElementsAre("long", "renamed"));
  // The digit follows the place in the list, not the order of saving: the message saved first now
  // stands second and answers to Alt+2.
  testing_support::PressAltDigit(dialog.m_hWnd, 2);
  // The 4 bytes sent from the dialog are still counted, then come the 4 of the edited message.
  EXPECT_EQ(peer.WaitToReceive(8), "a\tb\nAB\r\n");
}

TEST_F(KestraneSavedMessagesTest, RepeatInTheDialogRepeatsTheSelectedMessageNotTheField) {
  TestPeer peer = Connect(Listen());
  SelectClient("1: ");
  Save("one", "one");
  // Text and name differ on purpose, so that sending the name by mistake would show.
  Save("tw", "two");
  driver.Type(IDC_SEND_TEXT, "field");
  testing_support::SetRepeatSendHandler([](const testing_support::RepeatSendAnswer&) {
    return testing_support::RepeatSendAnswer{"10", "3", IDOK};
  });
  InDialog([](SavedMessagesSteps& steps) {
    steps.Select(1);
    EXPECT_TRUE(steps.Press("Repeat\u2026"));
  });
  ASSERT_TRUE(driver.WaitForLine(IDC_LOG_LIST, "Repeat stopped after 3 sends."));
  // Three sends of 2 bytes make 6. The seventh byte is asked for only to wait 200 ms for a send
  // too many.
  EXPECT_EQ(peer.WaitToReceive(7, 200), "twtwtw");
  EXPECT_EQ(driver.Text(IDC_SEND), "Send");
}

TEST_F(KestraneSavedMessagesTest, ARestartKeepsTheMessagesTheirOrderAndChoices) {
  Save("68 69", "hex hi", {"--send-hex", "--line-ending", "cr"});
  Save("  blanks  ", "blanks & more \u00e9");
  // The first window is gone before the next one opens, so what the second shows can only come
  // from what was kept.
  dialog.DestroyWindow();
  // No options this time, so the hex and CR choices seen below come from the saved message and not
  // from the command line.
  folders.NextRun();

  // The program started again.
  CKestraneDlg next;
  DialogDriver nextDriver(next);
  EXPECT_THAT(SavedMessagesItems(nextDriver.Item(IDC_SEND_TEXT)), ElementsAre("hex hi", "blanks & more \u00e9"));
  // In menu text a single & marks the access key and is not shown, so this name proves that it
  // comes through whole; the é does the same for text beyond ASCII.
  EXPECT_THAT(testing_support::SubmenuAccessibleItems(nextDriver.Item(IDC_SEND_TEXT), "Saved Messages"),
              ElementsAre("hex hi\tAlt+1", "blanks & more \u00e9\tAlt+2"))
      << "named by the message names, with their keys";
  // The fixture's Listen and Connect work on its own window, so the steps are done by hand for
  // this one. Port 0 lets the system pick a free port, which GetSockName then reads back.
  nextDriver.Type(IDC_PORT, "0");
  nextDriver.Click(IDC_LISTEN);
  CString address;
  UINT port = 0;
  ASSERT_TRUE(next.m_listenSocket.GetSockName(address, port));
  TestPeer peer = TestPeer::ConnectTo(static_cast<std::uint16_t>(port));
  ASSERT_TRUE(nextDriver.WaitForCount(IDC_CLIENT_LIST, 1));
  testing_support::SelectListRow(nextDriver.Item(IDC_CLIENT_LIST), 0);
  testing_support::PressAltDigit(next.m_hWnd, 1);
  testing_support::PressAltDigit(next.m_hWnd, 2);
  // 3 bytes of "hi" and CR, then 10 of the second text, whose blanks at both ends have to survive
  // the restart.
  EXPECT_EQ(peer.WaitToReceive(13), "hi\r  blanks  ");
}

namespace {

std::string ProfilePath(const char* name) {
  // Found from this source file, so the folder the tests run in does not matter: three steps up
  // from tests/integration/server is the root that holds profiles.
  return (std::filesystem::path(__FILE__).parent_path() / "../../../profiles" / name).lexically_normal().string();
}

std::string WriteFile(const std::string& path, const std::string& text) {
  // Opening a stream for writing does not create missing folders, so they are made first.
  std::filesystem::create_directories(std::filesystem::path(path).parent_path());
  // The stream is a temporary, closed at the end of this statement, so the file is complete when
  // the path is returned.
  std::ofstream(path) << text;
  return path;
}

}  // namespace

TEST_F(KestraneSavedMessagesTest, AProfilesMessagesComeAfterTheOwnUnderItsNameForThatRunOnly) {
  Save("own", "own");
  dialog.DestroyWindow();
  folders.NextRun(KestraneResources().commandLine, {"--profile", ProfilePath("mqtt-broker.json")});
  {
    CKestraneDlg run;
    DialogDriver runDriver(run);
    // The profile's name stands in the submenu as a heading of its own, between the own messages
    // and the profile's.
    EXPECT_THAT(SavedMessagesItems(runDriver.Item(IDC_SEND_TEXT)),
                ElementsAre("own", "- MQTT broker stub", "PUBLISH hello to test"));
    runDriver.Type(IDC_PORT, "0");
    runDriver.Click(IDC_LISTEN);
    CString address;
    UINT port = 0;
    ASSERT_TRUE(run.m_listenSocket.GetSockName(address, port));
    TestPeer peer = TestPeer::ConnectTo(static_cast<std::uint16_t>(port));
    ASSERT_TRUE(runDriver.WaitForCount(IDC_CLIENT_LIST, 1));
    testing_support::SelectListRow(runDriver.Item(IDC_CLIENT_LIST), 0);
    // The heading takes no number: the profile's message is the third item in the submenu but the
    // second message, so it is Alt+2.
    testing_support::PressAltDigit(run.m_hWnd, 2);
    EXPECT_EQ(peer.WaitToReceive(13), std::string("\x30\x0B\x00\x04testhello", 13));

    bool ran = false;
    testing_support::SetSavedMessagesHandler([&](SavedMessagesSteps& steps) {
      ran = true;
      const auto rows = steps.Rows();
      // The dialog has no row for the heading; the profile's name stands in the third column of
      // its message instead.
      ASSERT_EQ(rows.size(), 2u);
      EXPECT_EQ(rows[1], (std::vector<std::string>{"PUBLISH hello to test", "30 0B 00 04 74 65 73 74 68 65 6C 6C 6F",
                                                   "MQTT broker stub"}));
      steps.Select(1);
      EXPECT_TRUE(steps.Enabled("Send"));
      EXPECT_TRUE(steps.Enabled("Repeat\u2026"));
      for (const char* own : {"Edit\u2026", "Rename\u2026", "Remove", "Move Up", "Move Down"}) {
        EXPECT_FALSE(steps.Enabled(own)) << own << ": the profile's are the run's";
      }
    });
    ASSERT_TRUE(testing_support::ChooseFromContextMenu(runDriver.Item(IDC_SEND_TEXT), {"Edit Saved Messages\u2026"}));
    ASSERT_TRUE(testing_support::WaitFor("the dialog", [&] { return ran; }));
  }
  // A run without the profile, started after the block above has closed the window that used it.
  folders.NextRun(KestraneResources().commandLine, {});
  CKestraneDlg later;
  DialogDriver laterDriver(later);
  EXPECT_THAT(SavedMessagesItems(laterDriver.Item(IDC_SEND_TEXT)), ElementsAre("own")) << "nothing of it is kept";
}

TEST_F(KestraneSavedMessagesTest, ExportWritesTheMessagesSectionAndImportReadsItBackRefusingABadEntryByItsPlace) {
  Save("68 69", "hi", {"--send-hex"});
  Save("a\\r\\n", "line", {"--escapes", "--line-ending", "lf"});
  std::vector<std::string> questions;
  testing_support::SetMessageBoxHandler([&](const testing_support::MessageBoxRecord& box) {
    questions.push_back(ToUtf8(box.text.view()));
    // The low four bits of a box's type say which buttons it has; the icon is in higher bits. A
    // question with an icon, 0x24, gives 4, which is MB_YESNO, and is answered Yes. The others get
    // OK.
    return (box.type & 0x0F) == MB_YESNO ? IDYES : IDOK;
  });
  const std::string exported = folders.ConfigFolder() + "/exported.json";
  std::vector<std::string> paths = {exported};
  testing_support::SetFileDialogHandler([&] {
    // Each file dialog uses up one path, so paths must hold one for every Export or Import
    // pressed. It is held by reference, which lets the test refill it further down for the same
    // handler.
    const std::string path = paths.front();
    paths.erase(paths.begin());
    return path;
  });
  InDialog([](SavedMessagesSteps& steps) { EXPECT_TRUE(steps.Press("Export\u2026")); });
  const ProfileReading written = ReadProfileFile(exported);
  ASSERT_EQ(written.refusal, "");
  ASSERT_TRUE(written.profile.messages.has_value());
  ASSERT_EQ(written.profile.messages->size(), 2u);
  // The text is written as it was typed, backslashes included, with its choices beside it; the
  // bytes are not what is stored.
  EXPECT_EQ((*written.profile.messages)[1].text, u"a\\r\\n");
  EXPECT_TRUE((*written.profile.messages)[1].escapes);
  EXPECT_EQ((*written.profile.messages)[1].lineEnding, LineEnding::Lf);

  // The first entry is good and the second is not, so a reader that took entries one at a time
  // would leave "new" behind.
  const std::string bad = WriteFile(folders.ConfigFolder() + "/bad.json", R"({"profile": 1, "messages": [
      {"name": "new", "text": "x"}, {"name": "broken", "hex": true, "text": "Z1"}]})");
  // One name that exists and one that does not. Had the bad file brought "new" in, this import
  // would ask about it as well.
  const std::string good = WriteFile(folders.ConfigFolder() + "/good.json", R"({"profile": 1, "messages": [
      {"name": "hi", "text": "replaced"}, {"name": "new", "text": "added", "lineEnding": "crlf"}]})");
  paths = {bad, good};
  InDialog([](SavedMessagesSteps& steps) {
    EXPECT_TRUE(steps.Press("Import\u2026"));
    EXPECT_EQ(steps.Rows().size(), 2u) << "a bad entry brings nothing in";
    EXPECT_TRUE(steps.Press("Import\u2026"));
    EXPECT_EQ(steps.Rows().size(), 3u);
  });
  // Two counts in one message: entries are counted from 0, so messages[1] is the second, while
  // characters are counted from 1.
  EXPECT_THAT(questions, ElementsAre("Cannot import " + bad + ": messages[1].text: Bad hex at character 1: Z",
                                     "A saved message named \"hi\" exists already. Replace it?"));
  EXPECT_THAT(SavedMessagesItems(), ElementsAre("hi", "line", "new"));
  testing_support::SetFileDialogHandler(nullptr);

  TestPeer peer = Connect(Listen());
  SelectClient("1: ");
  testing_support::PressAltDigit(dialog.m_hWnd, 1);
  testing_support::PressAltDigit(dialog.m_hWnd, 3);
  // 8 bytes and then 7. The message replaced was hex, and "replaced" could not be read as hex, so
  // the import has to replace the choices along with the text.
  EXPECT_EQ(peer.WaitToReceive(15), "replacedadded\r\n");
}

TEST_F(KestraneSavedMessagesTest, AProfileWithABadMessageIsRefusedAtStartByItsPlace) {
  const std::string bad = WriteFile(folders.ConfigFolder() + "/bad.json",
                                    R"({"profile": 1, "messages": [{"name": "a", "text": "1"}, {"name": "a", "text": "2"}]})");
  std::vector<std::string> words = {"kestrane", "--profile", bad};
  std::vector<char*> argv;
  // A loop of its own, after words is complete: argv points into these strings, which must neither
  // move nor go away before the parsing is done.
  for (std::string& word : words) argv.push_back(word.data());
  const ParsedCommandLine parsed =
      ParseCommandLine(KestraneResources().commandLine, static_cast<int>(argv.size()), argv.data());
  EXPECT_EQ(parsed.request, ParsedCommandLine::Request::Error);
  // The second entry is the one refused, as the name was free when the first took it; counted from
  // 0 it is messages[1].
  EXPECT_EQ(parsed.error, "cannot read profile '" + bad + "': messages[1].name: 'a' is taken already");
}
