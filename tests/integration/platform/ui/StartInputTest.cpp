// What the command line asks of a shown dialog: the fields filled as if typed, then the button
// pressed through the same path as a click.
#include <gtest/gtest.h>

#include <iterator>

#include "platform/ui/StartInput.h"
#include "platform/ui/WinApp.h"
#include "tests/support/TestDialog.h"

namespace {

// The references below pick their rows by position, so a row inserted or moved here needs the
// matching index changed. The press row has no value name, and the tests pair it with an empty
// value.
constexpr CommandLineOption kOptions[] = {
    {"--address", "A", OptionEffect::FillAddress, IDC_TEST_IP, "the address"},
    {"--port", "N", OptionEffect::FillText, IDC_TEST_PORT, "the port"},
    {"--press", nullptr, OptionEffect::Press, IDC_TEST_PRESS, "press it"},
};
const CommandLineOption& kAddress = kOptions[0];
const CommandLineOption& kPort = kOptions[1];
const CommandLineOption& kPress = kOptions[2];

class StartInputTest : public OpenDialogTest {
 protected:
  // What the dialog's exchange reads back when the button is pressed.
  void RecordFieldsOnPress() {
    // Runs while the press is being handled, so both members capture what the fields held at that
    // moment, not what they hold after ApplyStartInput returns.
    m_dialog.m_onPress = [this] {
      m_exchanged = m_dialog.UpdateData(TRUE) != FALSE;
      m_dialog.m_ip.GetWindowText(m_addressAtPress);
    };
  }
  bool m_exchanged = false;
  CString m_addressAtPress;
};

TEST_F(StartInputTest, FieldsAreFilledBeforeTheButtonIsPressedOnce) {
  RecordFieldsOnPress();
  ApplyStartInput(m_dialog.m_hWnd, {{&kAddress, "10.20.30.40"}, {&kPort, "7000"}, {&kPress, ""}});
  EXPECT_EQ(m_dialog.m_pressed, 1);
  EXPECT_TRUE(m_exchanged);
  EXPECT_EQ(m_dialog.m_nPort, 7000u);
  EXPECT_EQ(m_addressAtPress, u"10.20.30.40");
  EXPECT_TRUE(m_boxes.empty());
}

TEST_F(StartInputTest, ThePortTextGoesIntoTheFieldUnchangedAndTheExchangeJudgesIt) {
  RecordFieldsOnPress();
  ApplyStartInput(m_dialog.m_hWnd, {{&kPort, " 80x"}, {&kPress, ""}});
  CString text;
  CWnd field;
  // The handle is only lent to this wrapper. It is set back to null after the read so that the
  // wrapper's destructor finds no window to act on.
  field.m_hWnd = Item(IDC_TEST_PORT);
  field.GetWindowText(text);
  field.m_hWnd = nullptr;
  EXPECT_EQ(text, u" 80x");
  // This flag also starts out false, so on its own it would not show that the button was pressed.
  // The single box expected below proves that the exchange ran and refused the text.
  EXPECT_FALSE(m_exchanged);
  ASSERT_EQ(m_boxes.size(), 1u) << "the box a typed bad port brings";
  EXPECT_EQ(m_boxes[0].text, u"Enter a positive integer.");
}

class MainWindowApp : public CWinApp {
 public:
  MainWindowApp() : CWinApp(u"kd-test-start-input") {}
};

TEST_F(StartInputTest, WaitsForTheMainWindowToBeShown) {
  MainWindowApp app;
  ApplyStartInputWhenShown({{&kPress, ""}});
  testing_support::PumpFor(50);
  EXPECT_EQ(m_dialog.m_pressed, 0) << "pressed before the application had a main window";

  // The fixture's dialog is already on screen, so naming it as the main window is the one
  // condition still unmet.
  app.m_pMainWnd = &m_dialog;
  ASSERT_TRUE(testing_support::PumpUntil([&] { return m_dialog.m_pressed > 0; }))
      << "the button of the shown main window was not pressed";
  // PumpUntil returns at the first press. Only a further stretch of the loop can reveal a second
  // one.
  testing_support::PumpFor(50);
  EXPECT_EQ(m_dialog.m_pressed, 1) << "pressed more than once";
}

}  // namespace
