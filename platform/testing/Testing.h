#pragma once
// What tests need of the layer: a headless application, a loop-pumping wait, message boxes
// that are read and answered for the test, and the operations a person would perform. Built
// apart from the layer (platform_testing): no shipped program links any of it.
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/text/CString.h"
#include "platform/text/WinTypes.h"

namespace testing_support {

// Creates the toolkit's application object (offscreen unless a platform is set) and sets the locale.
void InitApplication(int& argc, char** argv);

// Processes events until the condition holds or the timeout passes; returns whether it held.
bool PumpUntil(const std::function<bool()>& condition, int timeoutMs = 5000);
// Processes events for the given time, for checking that nothing more arrives.
void PumpFor(int milliseconds);

struct MessageBoxRecord {
  CString text;
  CString caption;
  UINT type = 0;
  HWND owner = nullptr;
};
// Every message box, once it is open, goes to the handler, and is closed with the button its
// result names. An empty handler leaves boxes to the person again.
using MessageBoxHandler = std::function<int(const MessageBoxRecord&)>;
void SetMessageBoxHandler(MessageBoxHandler handler);
// Every file dialog (Save As...) is answered with the handler's path, as if typed and accepted;
// an empty path cancels it. An empty handler leaves the dialogs to a person.
using FileDialogHandler = std::function<std::string()>;
void SetFileDialogHandler(FileDialogHandler handler);
// Every Repeat Send dialog gets the handler's answer: each field's text is typed over the one
// shown unless the answer leaves it empty, then the answer's button (IDOK or IDCANCEL) is pressed.
struct RepeatSendAnswer {
  std::string every;  // "Every (ms)"
  std::string times;  // "Times"
  int button = IDOK;
};
using RepeatSendHandler = std::function<RepeatSendAnswer(const RepeatSendAnswer& shown)>;
void SetRepeatSendHandler(RepeatSendHandler handler);
// Every TLS Settings dialog gets the handler's answer: each field named in it (by its label,
// "CA file") is typed over, each check box named (by its text) set, then the button pressed. A
// dialog that refuses OK (its box said why) is cancelled then, as a person giving up would.
struct TlsSettingsAnswer {
  std::map<std::string, std::string> fields;
  std::map<std::string, bool> checks;
  int button = IDOK;
};
using TlsSettingsHandler = std::function<TlsSettingsAnswer(const TlsSettingsAnswer& shown)>;
void SetTlsSettingsHandler(TlsSettingsHandler handler);

// Every Split Into Messages dialog gets the handler's answer: each field named (by its accessible
// name: "Delimiter", "Hex" as "true" or "false", "Offset", "Size", "Byte order", "Adjust",
// "Length (bytes)", "Pause (ms)") is typed over or chosen, then the button is pressed. shown has
// the dialog's fields as they read, "title" its title, and "ok" whether OK can be pressed.
struct SplitDialogAnswer {
  std::map<std::string, std::string> fields;
  int button = IDOK;
};
using SplitDialogHandler = std::function<SplitDialogAnswer(const SplitDialogAnswer& shown)>;
void SetSplitDialogHandler(SplitDialogHandler handler);
// The Message windows open now, oldest first, as they read.
struct MessageWindowRecord {
  std::string title;
  std::string text;    // the row, whole
  std::string dump;    // a hex row's dump; empty for a text row
  std::string length;  // "N bytes" or "N characters"
  bool fixedPitch = false;  // the row's text in a monospaced font
};
std::vector<MessageWindowRecord> MessageWindows();
// Presses a Message window's button ("Copy" or "Close"), or Escape in it when the text is "Escape".
void PressInMessageWindow(std::size_t index, const std::string& button);
// Whether the list draws the row at the index in a monospaced font.
bool ListRowFixedPitch(HWND list, int index);

enum class Key { Enter, Escape, F1, Tab, Up, Down, ShiftF10, Delete };
// A key pressed while the window is active: it goes to an open menu first, then to a box or
// file dialog open over the window, then to the window's focused widget.
void PressKey(HWND window, Key key);
// Whether a menu is open (it has the keyboard while it is).
bool MenuOpen();
void Focus(HWND control);  // as a click into it would
// Forgets the send fields' settings and history read so far, as a new run would: the next use
// reads their files (and the command-line settings) again.
void ForgetSendFieldState();
// The same for Receive Message's settings.
void ForgetReceiveSettings();
// Opens the control's context menu as the Menu key does and reads its items: each as its text
// ("&" removed), "-" for a separator, a submenu's items indented under it as "  text", and a
// checked item marked "[x] ". The menu is closed again.
std::vector<std::string> ContextMenuItems(HWND control);
// Opens the control's context menu and chooses the item at the path of texts (a submenu's text,
// then its item's); false, with nothing chosen, when there is no such item.
bool ChooseFromContextMenu(HWND control, const std::vector<std::string>& path);
void Click(HWND button);
void TypeText(HWND edit, const CString& text);  // replaces the field's text, as a person typing
void SelectListRow(HWND list, int index);       // -1 clears the selection
// A click of the mouse on the row the list draws at the index (below the last row for -1), with
// Ctrl or Shift held as given, or with the right button.
enum class RowClick { Plain, Control, Shift, Right, Double };
void ClickListRow(HWND list, int index, RowClick how = RowClick::Plain);
// Whether the item of the control's context menu with this text is enabled (opened and closed
// again as ContextMenuItems does); false when there is no such item.
bool ContextMenuItemEnabled(HWND control, const std::string& text);
// The row's tooltip, and its accessible description as assistive technology reads it.
std::string ListRowToolTip(HWND list, int index);
std::string ListRowDescription(HWND list, int index);
void CloseWindow(HWND window);                  // the close box of the window's title bar
void Minimise(HWND window);
// Asks for a new size of the window's client area, as the window system does when a person
// drags its frame; the window may refuse a size below its smallest.
void ResizeWindow(HWND window, int width, int height);
// Moves the window's client area to a point of the screen, as a person dragging its title bar.
void MoveWindow(HWND window, int x, int y);
// Runs the action from the event loop after the given time, for driving a modal loop.
void RunLater(int milliseconds, std::function<void()> action);
int ListTopIndex(HWND list);

struct ControlGeometry {
  int x, y, width, height;  // pixels, relative to the dialog's client area
};
ControlGeometry GetGeometry(HWND window);
// The window's client area on the screen, and whether it is maximised.
ControlGeometry ScreenGeometry(HWND window);
bool IsMaximised(HWND window);
void Maximise(HWND window);
// The place of the dialog's label (static text) that reads text, or all zeros when none does.
ControlGeometry LabelGeometry(HWND dialog, const std::string& text);
std::string AccessibleName(HWND window);
bool IsVisible(HWND window);
bool HasFocus(HWND window);
// Base units of the dialog's font in pixels, as used to convert dialog units.
void DialogBaseUnits(HWND dialog, int& baseX, int& baseY);

// While it lives, no socket can be opened, as on a system without them: AfxSocketInit fails.
class SocketsUnavailable {
 public:
  SocketsUnavailable();
  ~SocketsUnavailable();
  SocketsUnavailable(const SocketsUnavailable&) = delete;
  SocketsUnavailable& operator=(const SocketsUnavailable&) = delete;

 private:
  struct Reactor;
  std::unique_ptr<Reactor> m_reactor;
};

// While failing, every line a list stores fails as when memory runs out (std::bad_alloc); the
// next copiesAside copies of a line that a message list keeps aside for that reason fail too.
void FailLineStores(bool failing, int copiesAside = 0);

// What a window's painting drew (CPaintDC, from the paint call given), caught on a picture: the
// bounds of the drawing, and whether it is exactly an icon drawn there.
struct PaintRecord {
  bool drawn = false;
  int x = 0;
  int y = 0;
  int width = 0;
  int height = 0;
  std::shared_ptr<const class QImage> picture;
  bool ShowsIcon(HICON icon) const;
};
PaintRecord RecordPainting(HWND window, const std::function<void()>& paint);

}  // namespace testing_support
