// The window as it opens, its private messages, and how it closes.
#include "platform/ui/Gdi.h"
#include "platform/testing/Testing.h"
#include "platform/ui/Wnd.h"
#include "server/KestraneApp.h"
#include "server/KestraneMessages.h"
#include "tests/integration/server/KestraneFixture.h"
#include "tests/support/Waits.h"
#include "tests/support/WindowGrowth.h"

using testing_support::WaitFor;

using ::testing::ElementsAre;
using ::testing::IsEmpty;

namespace {

// Checks the Kestrane dialog without any network client: its first state, the private messages
// that fill its lists, the keys that close it or are refused, its minimised painting and its
// layout. Most tests use the fixture's open dialog and driver, while the start-up test builds the
// application object itself because there no window may appear. Send passes the address of a local
// CString, which works because SendMessageW returns only after the window has handled the message;
// a posted message would outlive the string.
void Send(HWND window, UINT message, const char16_t* text) {
  CString line(text);
  SendMessageW(window, message, reinterpret_cast<WPARAM>(&line), 0);
}

}  // namespace

TEST_F(KestraneTest, FreshWindowShowsDefaultsWithFocusOnListen) {
  EXPECT_EQ(driver.Text(IDC_IPADDRESS), "127.0.0.1");
  EXPECT_EQ(driver.Text(IDC_PORT), "6868");
  EXPECT_EQ(driver.Text(IDC_SEND_TEXT), "");
  EXPECT_EQ(driver.Count(IDC_CLIENT_LIST), 0);
  EXPECT_EQ(driver.Count(IDC_RECV_LIST), 0);
  EXPECT_EQ(driver.Count(IDC_LOG_LIST), 0);
  // Focus is waited for instead of read once, since it may settle only after the window is shown.
  EXPECT_TRUE(WaitFor("testing_support::HasFocus(driver.Item(IDC_LISTEN))", [&] { return testing_support::HasFocus(driver.Item(IDC_LISTEN)); }));
  CString caption;
  dialog.GetWindowText(caption);
  EXPECT_EQ(ToUtf8(caption.view()), "Kestrane version 0.8.0");
}

TEST_F(KestraneTest, EachPrivateMessageLandsInItsList) {
  Send(dialog.m_hWnd, WM_LOG_MESSAGE, u"log text");
  Send(dialog.m_hWnd, WM_ADD_CLIENT, u"1: Client1 IP: 127.0.0.1");
  Send(dialog.m_hWnd, WM_RECV_MESSAGE, u"Client1 message: hi");

  const std::vector<std::string> log = driver.Lines(IDC_LOG_LIST);
  ASSERT_EQ(log.size(), 1u);
  // The time in the stamp changes from run to run, so its form is checked first and the text is
  // then compared without it.
  EXPECT_TRUE(HasStamp(log[0])) << log[0];
  EXPECT_EQ(WithoutStamp(log[0]), "log text");
  EXPECT_THAT(driver.Lines(IDC_CLIENT_LIST), ElementsAre("1: Client1 IP: 127.0.0.1"));  // no stamp
  const std::vector<std::string> received = driver.Lines(IDC_RECV_LIST);
  ASSERT_EQ(received.size(), 1u);
  EXPECT_TRUE(HasStamp(received[0]));
  EXPECT_EQ(WithoutStamp(received[0]), "Client1 message: hi");
}

TEST_F(KestraneTest, EmptyTextsGiveTheStampAloneOrAnEmptyEntry) {
  Send(dialog.m_hWnd, WM_LOG_MESSAGE, u"");
  Send(dialog.m_hWnd, WM_ADD_CLIENT, u"");
  ASSERT_EQ(driver.Lines(IDC_LOG_LIST).size(), 1u);
  // The stamp "[HH:MM:SS] - " is 10 characters with its brackets plus 3 for " - ", and nothing
  // follows it.
  EXPECT_EQ(driver.Lines(IDC_LOG_LIST)[0].size(), 13u);
  EXPECT_THAT(driver.Lines(IDC_CLIENT_LIST), ElementsAre(""));
}

TEST_F(KestraneTest, NewLineIsScrolledToTheTopWhereverItSorts) {
  // Fills the list with "50" to "59", four of each, so that it is long enough to scroll. The array
  // needs its closing zero because it is passed on as a string.
  for (int i = 0; i < 40; ++i) {
    const char16_t entry[] = {u'5', static_cast<char16_t>(u'0' + i % 10), u'\0'};
    Send(dialog.m_hWnd, WM_ADD_CLIENT, entry);
  }
  Send(dialog.m_hWnd, WM_ADD_CLIENT, u"10: Client10 IP: 1.2.3.4");
  // "10: ..." sorts above "50".."59": it is the first entry, and the list shows it at the top.
  EXPECT_EQ(driver.Lines(IDC_CLIENT_LIST).front(), "10: Client10 IP: 1.2.3.4");
  EXPECT_EQ(testing_support::ListTopIndex(driver.Item(IDC_CLIENT_LIST)), 0);
  // "55x" sorts after the four "55" entries and before "56": one "10: ..." entry and 24 entries
  // from "50" to "55" come first, which puts it at index 25 of 42.
  Send(dialog.m_hWnd, WM_ADD_CLIENT, u"55x");
  const std::vector<std::string> lines = driver.Lines(IDC_CLIENT_LIST);
  const int index = static_cast<int>(std::find(lines.begin(), lines.end(), "55x") - lines.begin());
  const int top = testing_support::ListTopIndex(driver.Item(IDC_CLIENT_LIST));
  // The top row is the new line, or as close to it as the list can scroll.
  EXPECT_LE(top, index);
  // The previous insertion left the top index at 0, so a larger value proves that this one
  // scrolled the list.
  EXPECT_GT(top, 0);
}

TEST_F(KestraneTest, EnterWithABadPortShowsTheParseMessageAndKeepsTheWindowOpen) {
  driver.Type(IDC_PORT, "68x");
  // Enter is pressed in the send field, so finding the focus on the port afterwards shows that the
  // refusal moved it there.
  testing_support::PressKey(driver.Item(IDC_SEND_TEXT), testing_support::Key::Enter);
  testing_support::PumpFor(50);
  // ElementsAre also rules out a second box for the same mistake.
  EXPECT_THAT(driver.BoxTexts(), ElementsAre("Enter a positive integer."));
  EXPECT_TRUE(testing_support::IsVisible(dialog.m_hWnd));
  EXPECT_TRUE(testing_support::HasFocus(driver.Item(IDC_PORT)));
}

// Covers Enter with a valid port; Escape is exercised in the next test. Enter in the send field
// closes the window here, and no box may appear on the way.
TEST_F(KestraneTest, EnterWithAGoodPortAndEscapeWithABadOneCloseTheWindow) {
  driver.Type(IDC_PORT, "7000");
  testing_support::PressKey(driver.Item(IDC_SEND_TEXT), testing_support::Key::Enter);
  EXPECT_TRUE(WaitFor("!testing_support::IsVisible(dialog.m_hWnd)", [&] { return !testing_support::IsVisible(dialog.m_hWnd); }));
  EXPECT_THAT(driver.boxes, IsEmpty());
}

TEST_F(KestraneTest, EscapeClosesAtOnceEvenWithABadPort) {
  driver.Type(IDC_PORT, "not a port");
  // Pressed in the port field itself, with text that Enter would refuse: closing without a box
  // shows that Escape skips the port check.
  testing_support::PressKey(driver.Item(IDC_PORT), testing_support::Key::Escape);
  EXPECT_TRUE(WaitFor("!testing_support::IsVisible(dialog.m_hWnd)", [&] { return !testing_support::IsVisible(dialog.m_hWnd); }));
  EXPECT_THAT(driver.boxes, IsEmpty());
}

TEST_F(KestraneTest, MinimisedWindowDrawsItsIconCentred) {
  testing_support::Minimise(dialog.m_hWnd);
  ASSERT_TRUE(WaitFor("dialog.IsIconic() != FALSE", [&] { return dialog.IsIconic() != FALSE; }));
  // SendMessageW runs the paint handler before it returns, so the drawing happens while the
  // recorder is active.
  const testing_support::PaintRecord drawn =
      testing_support::RecordPainting(dialog.m_hWnd, [&] { SendMessageW(dialog.m_hWnd, WM_PAINT, 0, 0); });

  RECT client;
  dialog.GetClientRect(&client);
  ASSERT_TRUE(drawn.drawn);
  EXPECT_TRUE(drawn.ShowsIcon(dialog.m_hIcon));
  // The 1 rounds an odd remainder up: with a 32-pixel icon, a width of 100 gives 69 / 2 = 34 and a
  // width of 101 gives 70 / 2 = 35.
  EXPECT_EQ(drawn.x, (client.right - client.left - GetSystemMetrics(SM_CXICON) + 1) / 2);
  EXPECT_EQ(drawn.y, (client.bottom - client.top - GetSystemMetrics(SM_CYICON) + 1) / 2);
  EXPECT_EQ(reinterpret_cast<HICON>(SendMessageW(dialog.m_hWnd, WM_QUERYDRAGICON, 0, 0)), dialog.m_hIcon);
}

TEST(KestraneStartUp, SocketsInitFailureShowsTheMessageAndOpensNoWindow) {
  std::vector<testing_support::MessageBoxRecord> boxes;
  // Records each box and answers OK at once, so that no modal box holds up the test.
  testing_support::SetMessageBoxHandler([&](const testing_support::MessageBoxRecord& box) {
    boxes.push_back(box);
    return IDOK;
  });
  CKestraneApp app;
  {
    // Sockets are unavailable only while this object lives, so InitInstance has to run inside the
    // same block.
    const testing_support::SocketsUnavailable noSockets;
    EXPECT_EQ(app.InitInstance(), FALSE);
  }
  // The handler refers to the local boxes vector and must be removed before that goes out of
  // scope.
  testing_support::SetMessageBoxHandler(nullptr);
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(ToUtf8(boxes[0].text.view()), "Windows sockets initialization failed.");
  // The type also carries the button flags; the mask leaves just the icon.
  EXPECT_EQ(boxes[0].type & MB_ICONMASK, MB_ICONEXCLAMATION);
  EXPECT_EQ(app.m_pMainWnd, nullptr);
}

// Each figure is the share of the window's growth that a control takes. For 100 extra pixels of
// height, Connected Clients grows by 25, the send row moves down 25, Receive Message moves down 25
// and grows by 50, and the log moves down 75 and grows by 25. The three "taller" shares must add
// up to 1, and each "down" share must equal the growth above it. Rows with id -1 share that id, so
// only their text tells them apart.
TEST_F(KestraneTest, ControlsFollowTheWindowAndTheListsShareTheExtraHeight) {
  // Receive Message takes half of the extra height, Connected Clients and the log a quarter each.
  ExpectControlsFollowTheWindow(dialog, {
      // control               id               right  wider  down  taller
      {"Listen",               IDC_LISTEN,      1,     0,     0,    0},
      {"Port",                 IDC_PORT,        0,     0,     0,    0},
      {"IP address",           IDC_IPADDRESS,   0,     0,     0,    0},
      {"Connected Clients",    IDC_CLIENT_LIST, 0,     1,     0,    0.25},
      {"send field",           IDC_SEND_TEXT,   0,     1,     0.25, 0},
      {"Send",                 IDC_SEND,        1,     0,     0.25, 0},
      {"Receive Message",      IDC_RECV_LIST,   0,     1,     0.25, 0.5},
      {"log",                  IDC_LOG_LIST,    0,     1,     0.75, 0.25},
      {"IP:",                  -1,              0,     0,     0,    0},
      {"Port:",                -1,              0,     0,     0,    0},
      {"Connected Clients:",   -1,              0,     0,     0,    0},
      {"Send Message:",        -1,              0,     0,     0.25, 0},
      {"Receive Message:",     -1,              0,     0,     0.25, 0},
      {"log:",                 -1,              0,     0,     0.75, 0},
      {"kestrane.example.org", -1,              0.5,   0,     1,    0},
  });
}
