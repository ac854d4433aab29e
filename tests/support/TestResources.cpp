// Resources for tests that run without either program's: a dialog with one control of each kind.
#include "tests/support/TestResources.h"

#include <iterator>

#include "platform/ui/DialogTemplate.h"

namespace {

// The four numbers after each text are x, y, width and height in dialog units. The labels share
// the id -1, so a test has to find them by their text. Press comes first because tests count on it
// as the first tab stop.
constexpr DialogItem kItems[] = {
    {ControlKind::PushButton, IDC_TEST_PRESS, u"Press", 220, 20, 50, 14, kTabStopStyle},
    {ControlKind::Edit, IDC_TEST_PORT, u"", 10, 20, 60, 14, kEditStyle},
    {ControlKind::Edit, IDC_TEST_TEXT, u"", 80, 20, 120, 14, kEditStyle},
    {ControlKind::IPAddress, IDC_TEST_IP, u"", 10, 50, 136, 14, kTabStopStyle},
    {ControlKind::ListBox, IDC_TEST_LIST, u"", kTestListX, kTestListY, kTestListCx, kTestListCy, kSortedListStyle},
    {ControlKind::PushButton, IDC_TEST_OTHER, u"Other", 220, 50, 50, 14, kTabStopStyle},
    {ControlKind::Static, -1, u"Port:", 12, 8, 30, 8, kLabelStyle},
    {ControlKind::Static, -1, u"Send &Text:", 82, 8, 50, 8, kLabelStyle},
    {ControlKind::Static, -1, u"IP:", 12, 38, 20, 8, kLabelStyle},
    {ControlKind::Static, -1, u"Lines:", 12, 68, 30, 8, kLabelStyle},
    {ControlKind::Static, -1, u"A note far below", 12, 150, 80, 8, kLabelStyle},
};

constexpr DialogTemplate kTestDialog = {
    IDD_TEST_DIALOG,
    u"Test dialog",
    0, 0, 280, 170,
    kMainWindowStyle,
    8,
    kItems, std::size(kItems),
};

// IDD_MISSING_DIALOG is left out on purpose, so that looking it up finds no template.
const DialogTemplate* const kDialogs[] = {&kTestDialog};

const StringResource kStrings[] = {
    {IDS_TEST_PROMPT, u"A prompt from the string table."},
};

// XPM text: 4 by 4 pixels, 2 colours, 1 character per pixel, then the colours and the rows.
const char* const kIconXpm[] = {
    "4 4 2 1",
    ". c #000000",
    "# c #FFFFFF",
    ".##.",
    "#..#",
    "#..#",
    ".##.",
};

const IconResource kIcons[] = {
    {IDR_TEST_ICON, kIconXpm},
};

}  // namespace

const ResourceModule& ResourcesUnderTest() {
  // Built at the first call and kept until the program ends, so callers may hold on to the
  // reference.
  static const ResourceModule module = {
      kDialogs, std::size(kDialogs),
      kStrings, std::size(kStrings),
      kIcons, std::size(kIcons),
      {},
  };
  return module;
}
