// The client's window as it opens, and its log handler's rule for the button.
#include "client/DorvelApp.h"
#include "client/DorvelMessages.h"
#include "platform/ui/Wnd.h"
#include "tests/integration/client/DorvelFixture.h"
#include "tests/support/Waits.h"
#include "tests/support/WindowGrowth.h"

using testing_support::WaitFor;

using ::testing::ElementsAre;

// Checks the window as it opens, then sends it the program's own messages directly, so the log and
// receive handlers run without a socket. Further tests start the program with sockets unavailable
// and resize the window to see how its controls follow.
TEST_F(DorvelTest, FreshWindowShowsDefaultsWithFocusOnConnect) {
  EXPECT_EQ(driver.Text(IDC_IPADDRESS), "127.0.0.1");
  EXPECT_EQ(driver.Text(IDC_PORT), "6868");
  EXPECT_EQ(driver.Text(IDC_SEND_TEXT), "");
  EXPECT_EQ(driver.Count(IDC_RECV_LIST), 0);
  EXPECT_EQ(driver.Count(IDC_LOG_LIST), 0);
  EXPECT_TRUE(ButtonReads("Connect"));
  EXPECT_TRUE(WaitFor("testing_support::HasFocus(driver.Item(IDC_CONNECT))", [&] { return testing_support::HasFocus(driver.Item(IDC_CONNECT)); }));
  CString caption;
  dialog.GetWindowText(caption);
  EXPECT_EQ(ToUtf8(caption.view()), "Dorvel version 0.8.0");
}

TEST_F(DorvelTest, LogMessageSetsTheCaptionFromLParamAndRewritesTheFields) {
  struct Row {
    LPARAM lParam;
    const char* caption;
  };
  // Only 1 gives "Disconnect". The rows 2 and -1 show that the handler does not treat every
  // nonzero value as connected.
  for (const Row& row : {Row{1, "Disconnect"}, Row{0, "Connect"}, Row{2, "Connect"}, Row{-1, "Connect"}}) {
    dialog.m_connectButton.EnableWindow(FALSE);
    driver.Type(IDC_SEND_TEXT, "typed, not exchanged");
    CString text(u"line");
    // SendMessageW returns only after the handler has run, so a pointer to the local string is
    // good for the whole call.
    SendMessageW(dialog.m_hWnd, WM_LOG_MESSAGE, reinterpret_cast<WPARAM>(&text), row.lParam);
    EXPECT_TRUE(ButtonReads(row.caption)) << "lParam " << row.lParam;
    EXPECT_EQ(driver.Text(IDC_SEND_TEXT), "") << "the field is rewritten from its member";
    EXPECT_EQ(driver.Text(IDC_PORT), "6868");
  }
  EXPECT_EQ(driver.Count(IDC_LOG_LIST), 4);
}

TEST_F(DorvelTest, ReceivedLineIsStamped) {
  CString text(u"Server message: x");
  SendMessageW(dialog.m_hWnd, WM_RECV_MESSAGE, reinterpret_cast<WPARAM>(&text), 0);
  // An ASSERT, because the next line indexes the first element.
  ASSERT_EQ(driver.Lines(IDC_RECV_LIST).size(), 1u);
  EXPECT_TRUE(HasStamp(driver.Lines(IDC_RECV_LIST)[0]));
  EXPECT_THAT(driver.UntimedLines(IDC_RECV_LIST), ElementsAre("Server message: x"));
}

TEST(DorvelStartUp, SocketsInitFailureShowsTheMessageAndOpensNoWindow) {
  std::vector<std::string> boxes;
  testing_support::SetMessageBoxHandler([&](const testing_support::MessageBoxRecord& box) {
    boxes.push_back(ToUtf8(box.text.view()));
    return IDOK;
  });
  CDorvelApp app;
  {
    const testing_support::SocketsUnavailable noSockets;
    EXPECT_EQ(app.InitInstance(), FALSE);
  }
  // The handler holds a reference to the local boxes, so it is removed before they go out of
  // scope.
  testing_support::SetMessageBoxHandler(nullptr);
  EXPECT_THAT(boxes, ElementsAre("Windows sockets initialization failed."));
}

// Each number is the share of the window's growth that a control takes. With 90 extra pixels of
// height the receive list grows by 60, while the log moves down 60 and grows 30, so its bottom
// edge moves the full 90 and keeps its distance from the window's edge. A share of 0.5 to the
// right keeps a control centred.
TEST_F(DorvelTest, ControlsFollowTheWindowAndTheListsShareTheExtraHeight) {
  // Receive Message takes two thirds of the extra height, the log one third.
  ExpectControlsFollowTheWindow(dialog, {
      // control             id              right  wider  down    taller
      {"Connect",            IDC_CONNECT,    1,     0,     0,      0},
      {"Port",               IDC_PORT,       0,     0,     0,      0},
      {"IP address",         IDC_IPADDRESS,  0,     0,     0,      0},
      {"send field",         IDC_SEND_TEXT,  0,     1,     0,      0},
      {"Send",               IDC_SEND,       1,     0,     0,      0},
      {"Receive Message",    IDC_RECV_LIST,  0,     1,     0,      2.0 / 3},
      {"log",                IDC_LOG_LIST,   0,     1,     2.0 / 3, 1.0 / 3},
      {"IP:",                -1,             0,     0,     0,      0},
      {"Port:",              -1,             0,     0,     0,      0},
      {"Send Message:",      -1,             0,     0,     0,      0},
      {"Receive Message:",   -1,             0,     0,     0,      0},
      {"log:",               -1,             0,     0,     2.0 / 3, 0},
      {"dorvel.example.org", -1,             0.5,   0,     1,      0},
  });
}
