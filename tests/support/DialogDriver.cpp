/*
 * Operates a dialog through window messages and reads its state back from the controls, so tests
 * see what a user would see. While a driver exists, a message box handler stores every box in
 * boxes and answers OK, so no box blocks the test. The list readers build on one another: Lines
 * fetches the raw text, UntimedLines strips the stamps, and CountLines and WaitForLine compare the
 * result. The waiting methods pump the message loop between looks, because the program can only
 * add lines while its messages are handled.
 */
#include "tests/support/DialogDriver.h"

#include <algorithm>
#include <regex>

#include "platform/ui/Wnd.h"

DialogDriver::DialogDriver(CDialog& dialog) : m_dialog(dialog) {
  // Installed before Create, so that boxes shown while the dialog initialises are recorded too.
  testing_support::SetMessageBoxHandler([this](const testing_support::MessageBoxRecord& box) {
    boxes.push_back(box);
    return IDOK;
  });
  m_dialog.Create();
}

DialogDriver::~DialogDriver() {
  // A test may have closed the window itself. The handler is removed only after the window is
  // destroyed, so a box shown during destruction is still answered.
  if (IsWindow(m_dialog.m_hWnd)) m_dialog.DestroyWindow();
  testing_support::SetMessageBoxHandler(nullptr);
}

HWND DialogDriver::Item(int id) const { return GetDlgItem(m_dialog.m_hWnd, id); }

void DialogDriver::Click(int id) { testing_support::Click(Item(id)); }

void DialogDriver::Type(int id, const std::string& utf8) {
  testing_support::TypeText(Item(id), CString(FromUtf8(utf8)));
}

std::string DialogDriver::Text(int id) const {
  const HWND item = Item(id);
  const auto length = static_cast<int>(SendMessageW(item, WM_GETTEXTLENGTH, 0, 0));
  // WM_GETTEXTLENGTH leaves out the terminating null but WM_GETTEXT writes it. "hello" gives
  // length 5, a buffer of 6, and is cut back to 5 below.
  std::u16string text(static_cast<std::size_t>(length) + 1, u'\0');
  SendMessageW(item, WM_GETTEXT, text.size(), reinterpret_cast<LPARAM>(text.data()));
  text.resize(static_cast<std::size_t>(length));
  return ToUtf8(text);
}

bool DialogDriver::IsEnabled(int id) const { return IsWindowEnabled(Item(id)) != FALSE; }

std::vector<std::string> DialogDriver::Lines(int listId) const {
  const HWND list = Item(listId);
  std::vector<std::string> lines;
  const auto count = static_cast<int>(SendMessageW(list, LB_GETCOUNT, 0, 0));
  for (int i = 0; i < count; ++i) {
    // LB_GETTEXT takes no buffer size, so the buffer must be sized from this length beforehand.
    const auto length = static_cast<int>(SendMessageW(list, LB_GETTEXTLEN, static_cast<WPARAM>(i), 0));
    std::u16string text(static_cast<std::size_t>(length) + 1, u'\0');
    SendMessageW(list, LB_GETTEXT, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(text.data()));
    text.resize(static_cast<std::size_t>(length));
    lines.push_back(ToUtf8(text));
  }
  return lines;
}

std::vector<std::string> DialogDriver::UntimedLines(int listId) const {
  std::vector<std::string> lines = Lines(listId);
  for (std::string& line : lines) line = WithoutStamp(line);
  return lines;
}

int DialogDriver::Count(int listId) const {
  return static_cast<int>(SendMessageW(Item(listId), LB_GETCOUNT, 0, 0));
}

int DialogDriver::CountLines(int listId, const std::string& text) const {
  const std::vector<std::string> lines = UntimedLines(listId);
  return static_cast<int>(std::count(lines.begin(), lines.end(), text));
}

bool DialogDriver::WaitForLine(int listId, const std::string& text, int timeoutMs) const {
  return testing_support::PumpUntil(
      [&] {
        for (const std::string& line : UntimedLines(listId))
          if (line == text) return true;
        return false;
      },
      timeoutMs);
}

bool DialogDriver::WaitForCount(int listId, int count, int timeoutMs) const {
  return testing_support::PumpUntil([&] { return Count(listId) == count; }, timeoutMs);
}

std::vector<std::string> DialogDriver::BoxTexts() const {
  std::vector<std::string> texts;
  for (const auto& box : boxes) texts.push_back(ToUtf8(box.text.view()));
  return texts;
}

bool HasStamp(const std::string& line) {
  // Checks only the shape, so digits that are no real time, such as "[99:99:99] - ", count as a
  // stamp too.
  static const std::regex stamp(R"(^\[\d\d:\d\d:\d\d\] - )");
  return std::regex_search(line, stamp);
}

std::string WithoutStamp(const std::string& line) { return HasStamp(line) ? line.substr(13) : line; }
