// A dialog from a template, driven as a person would: keys, clicks, typing, the close box.
#include <gtest/gtest.h>

#include <QApplication>
#include <QFocusEvent>
#include <QLineEdit>

#include "platform/ui/Gdi.h"
#include "platform/ui/WinApp.h"
#include "platform/ui/Window.h"
#include "tests/support/TestDialog.h"

namespace {

using testing_support::Key;
using testing_support::PressKey;

// The four number fields of an IP address control, in order.
QList<QLineEdit*> AddressFields(HWND control) {
  // The result of ui::Lookup is dereferenced unchecked, so the handle must belong to a live
  // control. The control keeps ownership of the returned fields, and callers index them as the
  // address reads, with 0 for the leftmost number.
  return ui::Lookup(control)->Widget()->findChildren<QLineEdit*>();
}

class DialogTest : public OpenDialogTest {
 protected:
  CString Text(int id) const {
    CWnd field;
    field.m_hWnd = Item(id);
    CString text;
    field.GetWindowText(text);
    // The wrapper only borrowed the control's handle. Clearing it before the wrapper goes out of
    // scope keeps its destructor away from a control that the dialog still uses.
    field.m_hWnd = nullptr;
    return text;
  }
};

TEST_F(DialogTest, OpensWithTheFirstTabStopFocusedAndTheFieldsLoaded) {
  EXPECT_TRUE(testing_support::IsVisible(m_dialog.m_hWnd));
  EXPECT_TRUE(testing_support::HasFocus(Item(IDC_TEST_PRESS)));
  EXPECT_EQ(Text(IDC_TEST_PORT), u"80");
  EXPECT_EQ(m_dialog.m_list.m_hWnd, Item(IDC_TEST_LIST)) << "DDX_Control attaches the control";

  PressKey(m_dialog.m_hWnd, Key::Tab);
  EXPECT_TRUE(testing_support::HasFocus(Item(IDC_TEST_PORT))) << "tab order is template order";
}

TEST_F(DialogTest, ControlsArePlacedInDialogUnitsOfTheDialogsFont) {
  int baseX = 0, baseY = 0;
  testing_support::DialogBaseUnits(m_dialog.m_hWnd, baseX, baseY);
  ASSERT_GT(baseX, 0);
  ASSERT_GT(baseY, baseX) << "a font is taller than its average letter is wide";

  // Rounded to the nearest pixel, as Windows maps dialog units.
  const auto px = [](int units, int base, int divisor) { return (units * base + divisor / 2) / divisor; };
  const auto list = testing_support::GetGeometry(Item(IDC_TEST_LIST));
  // Horizontal units are quarters of the base width and vertical ones eighths of the base height.
  // Adding half the divisor before the integer division does the rounding: 5 units at a base width
  // of 7 give (35 + 2) / 4 = 9, where plain division of 35 by 4 would give 8.
  EXPECT_EQ(list.x, px(kTestListX, baseX, 4));
  EXPECT_EQ(list.y, px(kTestListY, baseY, 8));
  EXPECT_EQ(list.width, px(kTestListCx, baseX, 4));
  EXPECT_EQ(list.height, px(kTestListCy, baseY, 8));
  const auto window = testing_support::GetGeometry(m_dialog.m_hWnd);
  EXPECT_EQ(window.width, px(280, baseX, 4));
  EXPECT_EQ(window.height, px(170, baseY, 8));

  RECT client;
  m_dialog.GetClientRect(&client);
  // A client rectangle starts at 0,0, so right and bottom are its width and height. Their equality
  // with the window's geometry means the template's size is that of the client area, with nothing
  // taken off for a frame.
  EXPECT_EQ(client.right, window.width);
  EXPECT_EQ(client.bottom, window.height);
}

TEST_F(DialogTest, EnterWithARefusedPortShowsTheMessageAndKeepsTheWindowOpen) {
  testing_support::TypeText(Item(IDC_TEST_TEXT), u"typed");
  testing_support::TypeText(Item(IDC_TEST_PORT), u"80x");
  // Typing takes the focus along, which is why Enter reaches OK here and not the button focused at
  // the start. Ending on the text field also gives the later focus check its meaning: the port
  // field has to get the focus back from another control.
  testing_support::TypeText(Item(IDC_TEST_TEXT), u"typed but not read");
  PressKey(m_dialog.m_hWnd, Key::Enter);

  ASSERT_EQ(m_boxes.size(), 1u);
  EXPECT_EQ(m_boxes[0].text, u"Enter a positive integer.");
  EXPECT_EQ(m_boxes[0].type & MB_ICONMASK, MB_ICONEXCLAMATION);
  EXPECT_EQ(m_boxes[0].owner, m_dialog.m_hWnd);
  EXPECT_FALSE(m_boxes[0].caption.IsEmpty());
  EXPECT_TRUE(testing_support::IsVisible(m_dialog.m_hWnd));
  EXPECT_TRUE(testing_support::HasFocus(Item(IDC_TEST_PORT))) << "the refused field gets the focus";
  // The member still holds the value the dialog opened with, because a refused text is not written
  // to it.
  EXPECT_EQ(m_dialog.m_nPort, 80u);
  EXPECT_TRUE(m_dialog.m_strText.IsEmpty()) << "the exchange stops at the refused field";
  // Calling the exchange directly refuses the port again and brings another box, so this stays
  // after the checks on m_boxes.
  EXPECT_FALSE(m_dialog.UpdateData(TRUE));
}

TEST_F(DialogTest, EnterWithAGoodPortReadsTheFieldsAndClosesWithOk) {
  // Spaces around the number are accepted and the value is read as 6868, whereas a trailing letter
  // as in 80x is refused.
  testing_support::TypeText(Item(IDC_TEST_PORT), u" 6868 ");
  testing_support::TypeText(Item(IDC_TEST_TEXT), u"hello");
  PressKey(m_dialog.m_hWnd, Key::Enter);
  EXPECT_TRUE(m_boxes.empty());
  EXPECT_FALSE(testing_support::IsVisible(m_dialog.m_hWnd));
  EXPECT_EQ(m_dialog.m_nPort, 6868u);
  EXPECT_EQ(m_dialog.m_strText, u"hello");
}

TEST_F(DialogTest, EscapeAndTheCloseBoxCloseAtOnceWhateverTheFields) {
  testing_support::TypeText(Item(IDC_TEST_PORT), u"not a number");
  PressKey(m_dialog.m_hWnd, Key::Escape);
  // No box means that Escape skipped the exchange, which would have refused this port.
  EXPECT_TRUE(m_boxes.empty());
  EXPECT_FALSE(testing_support::IsVisible(m_dialog.m_hWnd));

  // The fixture's dialog is closed by now, so the close box needs a second one.
  TestDialog other;
  ASSERT_TRUE(other.Create());
  testing_support::CloseWindow(other.m_hWnd);
  EXPECT_FALSE(testing_support::IsVisible(other.m_hWnd));
}

TEST_F(DialogTest, EnterOnAFocusedButtonClicksThatButton) {
  ASSERT_TRUE(testing_support::HasFocus(Item(IDC_TEST_PRESS)));
  PressKey(m_dialog.m_hWnd, Key::Enter);
  EXPECT_EQ(m_dialog.m_pressed, 1);
  EXPECT_TRUE(testing_support::IsVisible(m_dialog.m_hWnd)) << "not OK";

  testing_support::Click(Item(IDC_TEST_OTHER));
  // BM_CLICK counts as a press just like the mouse click before it, hence the 2 expected below.
  // SendMessageW returns after the handler has run, so no pumping is needed.
  SendMessageW(Item(IDC_TEST_OTHER), BM_CLICK, 0, 0);
  EXPECT_EQ(m_dialog.m_otherPressed, 2);
  EXPECT_EQ(m_dialog.m_pressed, 1);
}

TEST_F(DialogTest, AnExceptionInAHandlerIsShownWithTheStopIconAndTheMessageReturnsZero) {
  // The first message parameter picks the exception: 1 raises the invalid argument and 2 the
  // memory one, in the order the boxes are checked.
  EXPECT_EQ(SendMessageW(m_dialog.m_hWnd, WM_TEST_THROW, 1, 0), 0);
  EXPECT_EQ(SendMessageW(m_dialog.m_hWnd, WM_TEST_THROW, 2, 0), 0);
  ASSERT_EQ(m_boxes.size(), 2u);
  EXPECT_EQ(m_boxes[0].text, u"An invalid argument was encountered.");
  EXPECT_EQ(m_boxes[1].text, u"Out of memory.");
  for (const auto& box : m_boxes) {
    EXPECT_EQ(box.type & MB_ICONMASK, MB_ICONSTOP);
    EXPECT_EQ(box.owner, m_dialog.m_hWnd);
  }
  // The answer is the parameter plus one. A nonzero result also shows that the zeros above came
  // from the exceptions and not from a dialog that had stopped answering.
  EXPECT_EQ(SendMessageW(m_dialog.m_hWnd, WM_TEST_ANSWER, 41, 0), 42) << "the dialog goes on";
}

TEST_F(DialogTest, MessagesToADestroyedWindowDoNothing) {
  const HWND dialog = m_dialog.m_hWnd;
  const HWND list = Item(IDC_TEST_LIST);
  // With a line in the list, the count of 0 expected after the destruction cannot be that of a
  // list that was simply empty.
  m_dialog.m_list.AddString(u"line");
  ASSERT_EQ(SendMessageW(dialog, WM_TEST_ANSWER, 1, 0), 2);
  ASSERT_TRUE(m_dialog.DestroyWindow());

  EXPECT_FALSE(IsWindow(dialog));
  EXPECT_FALSE(IsWindow(list));
  EXPECT_EQ(SendMessageW(dialog, WM_TEST_ANSWER, 1, 0), 0);
  EXPECT_EQ(SendMessageW(list, LB_GETCOUNT, 0, 0), 0);
  EXPECT_EQ(m_dialog.m_list.AddString(u"after"), 0) << "the wrapper keeps a handle that reaches nothing";
  EXPECT_EQ(SendMessageW(nullptr, WM_TEST_ANSWER, 1, 0), 0);

  ASSERT_TRUE(m_dialog.Create());
  // The same dialog object can be created again, but under a new handle, so a stale copy of the
  // old one cannot reach the new window.
  EXPECT_NE(m_dialog.m_hWnd, dialog) << "handles are never reused";
}

TEST_F(DialogTest, AHandlerMayDestroyItsOwnWindow) {
  const HWND dialog = m_dialog.m_hWnd;
  // Destroys the window while its own button's click is still being delivered. The handle dies at
  // once, as the IsWindow check shows before any pumping.
  m_dialog.m_onPress = [this] { m_dialog.DestroyWindow(); };
  testing_support::Click(Item(IDC_TEST_PRESS));
  EXPECT_EQ(m_dialog.m_pressed, 1);
  EXPECT_FALSE(IsWindow(dialog));
  testing_support::PumpFor(50);  // the widgets go once the click has returned
  EXPECT_EQ(SendMessageW(dialog, WM_TEST_ANSWER, 1, 0), 0);
}

TEST_F(DialogTest, TheIpAddressControlHoldsFourNumbers) {
  // The highest byte is the first number: 0x7F is 127, followed by 0, 0 and 1.
  m_dialog.m_ip.SetAddress(0x7F000001);
  EXPECT_EQ(Text(IDC_TEST_IP), u"127.0.0.1");

  testing_support::TypeText(Item(IDC_TEST_IP), u"10.1.2.254");
  DWORD address = 0;
  EXPECT_EQ(SendMessageW(Item(IDC_TEST_IP), IPM_GETADDRESS, 0, reinterpret_cast<LPARAM>(&address)), 4);
  EXPECT_EQ(address, 0x0A0102FEu);
  EXPECT_EQ(Text(IDC_TEST_IP), u"10.1.2.254");
}

TEST_F(DialogTest, AnAddressFieldAbove255Becomes255WhenLeftOrRead) {
  m_dialog.m_ip.SetAddress(0x7F000001);
  const QList<QLineEdit*> fields = AddressFields(Item(IDC_TEST_IP));
  ASSERT_EQ(fields.size(), 4);

  fields[1]->setText(QStringLiteral("300"));  // as typed: the field lets it stand meanwhile
  QFocusEvent leave(QEvent::FocusOut, Qt::TabFocusReason);
  // The event goes straight to the field and is handled before sendEvent returns, so the
  // correction can be checked on the next line without moving the real focus.
  QApplication::sendEvent(fields[1], &leave);
  EXPECT_EQ(fields[1]->text(), QStringLiteral("255"));

  fields[0]->setText(QStringLiteral("999"));
  EXPECT_EQ(Text(IDC_TEST_IP), u"255.255.0.1") << "read while the field still has the focus";
  EXPECT_EQ(fields[0]->text(), QStringLiteral("255"));
  fields[3]->setText(QStringLiteral("256"));
  DWORD address = 0;
  SendMessageW(Item(IDC_TEST_IP), IPM_GETADDRESS, 0, reinterpret_cast<LPARAM>(&address));
  // The numeric read corrects too: 256 in the last field counts as 255, which gives FF, FF, 00 and
  // FF.
  EXPECT_EQ(address, 0xFFFF00FFu);
}

TEST_F(DialogTest, ControlsAreNamedByTheirLabelOrCaption) {
  EXPECT_EQ(testing_support::AccessibleName(Item(IDC_TEST_PORT)), "Port");
  EXPECT_EQ(testing_support::AccessibleName(Item(IDC_TEST_TEXT)), "Send Text");
  EXPECT_EQ(testing_support::AccessibleName(Item(IDC_TEST_IP)), "IP");
  EXPECT_EQ(testing_support::AccessibleName(Item(IDC_TEST_LIST)), "Lines");
  EXPECT_EQ(testing_support::AccessibleName(Item(IDC_TEST_PRESS)), "Press");
}

TEST_F(DialogTest, MessageBoxesCarryTheApplicationsNameAndTheirIcon) {
  m_dialog.MessageBox(u"plain");
  AfxMessageBox(u"warning");
  AfxMessageBox(IDS_TEST_PROMPT);
  AfxMessageBox(u"stop", MB_ICONSTOP);
  ASSERT_EQ(m_boxes.size(), 4u);
  // MessageBox without a type shows no icon, while AfxMessageBox without one falls back to the
  // exclamation mark, as the next boxes show.
  EXPECT_EQ(m_boxes[0].type & MB_ICONMASK, 0u);
  EXPECT_EQ(m_boxes[0].owner, m_dialog.m_hWnd);
  EXPECT_EQ(m_boxes[1].type & MB_ICONMASK, MB_ICONEXCLAMATION);
  EXPECT_EQ(m_boxes[2].text, u"A prompt from the string table.");
  EXPECT_EQ(m_boxes[3].type & MB_ICONMASK, MB_ICONSTOP);
  for (const auto& box : m_boxes) EXPECT_EQ(box.caption, m_boxes[0].caption);
  EXPECT_FALSE(m_boxes[0].caption.IsEmpty());
}

class HelpApp : public CWinApp {
 public:
  HelpApp() : CWinApp(u"kd-test-no-such-help") {}
  DECLARE_MESSAGE_MAP()
};

// This entry is what leads the help command to OnHelp, which shows the box the test looks for.
BEGIN_MESSAGE_MAP(HelpApp, CWinApp)
  ON_COMMAND(ID_HELP, &CWinApp::OnHelp)
END_MESSAGE_MAP()

TEST_F(DialogTest, F1GoesToTheApplicationsHelpWhichSaysNoneIsInstalled) {
  // Has to exist before the key is pressed, since the command is handled by the current
  // application. The name given to its constructor comes back as the caption of the box.
  HelpApp app;
  PressKey(m_dialog.m_hWnd, Key::F1);
  ASSERT_EQ(m_boxes.size(), 1u);
  EXPECT_NE(m_boxes[0].text.Find(u"No help is installed"), -1);
  EXPECT_EQ(m_boxes[0].caption, u"kd-test-no-such-help");
  EXPECT_TRUE(testing_support::IsVisible(m_dialog.m_hWnd));
}

TEST_F(DialogTest, IconsAndPainting) {
  const HICON icon = LoadIconW(AfxGetInstanceHandle(), MAKEINTRESOURCEW(IDR_TEST_ICON));
  ASSERT_NE(icon, nullptr);
  EXPECT_EQ(LoadIconW(AfxGetInstanceHandle(), MAKEINTRESOURCEW(4321)), nullptr);
  // SetIcon hands back the icon it replaces, so the first call returns null and only the second
  // returns the icon.
  EXPECT_EQ(m_dialog.SetIcon(icon, TRUE), nullptr);
  EXPECT_EQ(m_dialog.SetIcon(icon, TRUE), icon) << "the previous icon";
  EXPECT_EQ(GetSystemMetrics(SM_CXICON), 32);
  EXPECT_FALSE(m_dialog.IsIconic());

  const testing_support::PaintRecord drawn = testing_support::RecordPainting(m_dialog.m_hWnd, [&] {
    // The paint context lives inside the callback because it is valid only during painting; its
    // destructor ends the paint when the lambda returns.
    CPaintDC dc(&m_dialog);
    EXPECT_NE(dc.GetSafeHdc(), nullptr);
    EXPECT_TRUE(dc.DrawIcon(5, -3, icon));
  });
  ASSERT_TRUE(drawn.drawn);
  EXPECT_EQ(drawn.x, 5);
  // A negative coordinate arrives as given and is not moved to the edge of the window.
  EXPECT_EQ(drawn.y, -3);
  EXPECT_TRUE(drawn.ShowsIcon(icon));
}

TEST(DialogModal, DoModalRunsUntilEndDialogAndReturnsItsResult) {
  TestDialog dialog;
  HWND seen = nullptr;
  // Must be queued first, because DoModal does not return until something inside its loop closes
  // the dialog. The handle is copied there too, as the window exists only while that loop runs.
  testing_support::RunLater(10, [&] {
    seen = dialog.m_hWnd;
    PressKey(dialog.m_hWnd, Key::Escape);
  });
  EXPECT_EQ(dialog.DoModal(), IDCANCEL);
  EXPECT_NE(seen, nullptr) << "the loop ran with the window open";
  EXPECT_FALSE(IsWindow(seen)) << "the window is gone when DoModal returns";

  // Both steps have the same delay and rely on running in the order they were queued. Enter
  // presses the focused button and leaves the dialog open, then Escape ends it, which gives one
  // press and IDCANCEL.
  testing_support::RunLater(10, [&] { PressKey(dialog.m_hWnd, Key::Enter); });
  testing_support::RunLater(10, [&] { PressKey(dialog.m_hWnd, Key::Escape); });  // Enter was on the button
  EXPECT_EQ(dialog.DoModal(), IDCANCEL);
  EXPECT_EQ(dialog.m_pressed, 1);
}

TEST(DialogModal, AMissingTemplateGivesMinusOne) {
  // Construction with an unknown template goes through; the failure shows only when a window is
  // wanted, as -1 from DoModal and FALSE from Create.
  CDialog dialog(IDD_MISSING_DIALOG);
  EXPECT_EQ(dialog.DoModal(), -1);
  EXPECT_FALSE(dialog.Create());
}

TEST(SocketInit, SucceedsUnlessSocketsAreMissing) {
  EXPECT_TRUE(AfxSocketInit());
  {
    // Sockets are missing only while this object lives. The call after the block shows that an
    // earlier failure is not remembered.
    const testing_support::SocketsUnavailable noSockets;
    EXPECT_FALSE(AfxSocketInit());
  }
  EXPECT_TRUE(AfxSocketInit());
}

}  // namespace
