// Window handles, the window procedure with its guarded dispatch, and the operations on a window.
#include "platform/ui/Wnd.h"

#include <QWidget>
#include <exception>

#include "platform/ui/CurrentApp.h"
#include "platform/ui/dialog/DialogWindow.h"
#include "platform/ui/dialog/MessageBoxes.h"
#include "platform/ui/Text.h"
#include "platform/ui/Window.h"

CWnd::~CWnd() = default;

// Holds one empty entry with no handler and links to the base class's map through its function.
// Both tables are static, so the pointer handed out stays valid.
const MessageMap* CWnd::GetThisMessageMap() {
  static const MessageMapEntry entries[] = {{0, 0, 0, nullptr}};
  static const MessageMap map{&CCmdTarget::GetThisMessageMap, entries};
  return &map;
}

LRESULT CWnd::SendMessage(UINT message, WPARAM wParam, LPARAM lParam) const {
  return SendMessageW(m_hWnd, message, wParam, lParam);
}

// Asks for the length first, then for the characters. The length excludes the terminating null, so
// a title of 4 units asks for a buffer of 5 and passes 5 as its size. A window that is gone
// answers 0 and leaves the text empty.
void CWnd::GetWindowText(CString& text) const {
  const int length = static_cast<int>(SendMessage(WM_GETTEXTLENGTH));
  if (length <= 0) {
    text.Empty();
    return;
  }
  const LRESULT copied = SendMessage(WM_GETTEXT, static_cast<WPARAM>(length) + 1, reinterpret_cast<LPARAM>(text.GetBuffer(length + 1)));
  text.ReleaseBuffer(static_cast<int>(copied));
}

void CWnd::SetWindowText(LPCWSTR text) { SendMessage(WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text ? text : u"")); }

// The result is the earlier state, not success: TRUE means the window was disabled before the
// call. An unknown handle gives FALSE as well.
BOOL CWnd::EnableWindow(BOOL enable) {
  QWidget* widget = ui::WidgetOf(m_hWnd);
  if (!widget) return FALSE;
  const BOOL wasDisabled = widget->isEnabled() ? FALSE : TRUE;
  widget->setEnabled(enable != FALSE);
  return wasDisabled;
}

BOOL CWnd::IsWindowEnabled() const { return ::IsWindowEnabled(m_hWnd); }

BOOL CWnd::IsIconic() const {
  QWidget* widget = ui::WidgetOf(m_hWnd);
  // Asks the top-level widget, so a control answers for the window that contains it.
  return widget && widget->window()->isMinimized() ? TRUE : FALSE;
}

void CWnd::GetClientRect(RECT* rect) const {
  if (!rect) return;
  *rect = RECT{};
  if (QWidget* widget = ui::WidgetOf(m_hWnd)) {
    rect->right = widget->width();
    rect->bottom = widget->height();
  }
}

HICON CWnd::SetIcon(HICON icon, BOOL bigIcon) {
  return reinterpret_cast<HICON>(SendMessage(WM_SETICON, bigIcon ? ICON_BIG : ICON_SMALL, reinterpret_cast<LPARAM>(icon)));
}

HWND CWnd::SetFocus() {
  // Taken before the focus moves, or the new holder would be returned.
  const HWND previous = ::GetFocus();
  if (ui::Window* window = ui::Lookup(m_hWnd)) {
    QWidget* target = window->Widget();
    // A control can name a widget other than its own to take the keyboard.
    if (auto* control = dynamic_cast<ui::Control*>(window)) target = control->FocusTarget();
    if (target) target->setFocus(Qt::OtherFocusReason);
  }
  return previous;
}

int CWnd::MessageBox(LPCWSTR text, LPCWSTR caption, UINT type) {
  // Only a null caption becomes the application's name; an empty one is passed on as it is.
  return ui::ShowMessageBox(m_hWnd, CString(text), caption ? CString(caption) : ui::ApplicationName(), type);
}

LRESULT CWnd::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  try {
    // A handler runs on the object whose map was searched: this window here, the application's
    // command target below.
    if (const MessageMapEntry* entry = FindMessageMapEntry(GetMessageMap(), message, wParam)) {
      return entry->handler(this, wParam, lParam);
    }
    // Commands the window does not take go on to the application (the help command).
    if (message == WM_COMMAND) {
      if (ui::CurrentApp* app = ui::CurrentApp::Get()) {
        CCmdTarget& target = app->CommandTarget();
        if (const MessageMapEntry* entry = FindMessageMapEntry(target.GetMessageMap(), message, wParam)) {
          return entry->handler(&target, wParam, lParam);
        }
      }
    }
    // Inside the try block too, so a failure in the default handling is reported just as one in a
    // handler is.
    return DefWindowProc(message, wParam, lParam);
  } catch (const std::exception& error) {
    ui::ReportException(m_hWnd, &error);
  } catch (...) {
    ui::ReportException(m_hWnd, nullptr);
  }
  return 0;
}

LRESULT CWnd::DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  QWidget* widget = ui::WidgetOf(m_hWnd);
  if (!widget) return 0;
  switch (message) {
    case WM_SETTEXT:
      widget->setWindowTitle(ui::ToQString(reinterpret_cast<LPCWSTR>(lParam)));
      return TRUE;
    case WM_GETTEXT:
      return ui::CopyTextOut(widget->windowTitle(), wParam, lParam);
    // Must count the same units that WM_GETTEXT copies, since GetWindowText sizes its buffer from
    // this.
    case WM_GETTEXTLENGTH:
      return widget->windowTitle().size();
    case WM_SETICON:
      // Only a dialog takes an icon here; for other windows the message does nothing and returns
      // 0.
      if (ui::DialogWindow* dialog = ui::DialogOf(m_hWnd)) {
        return reinterpret_cast<LRESULT>(dialog->SetIcon(wParam, reinterpret_cast<HICON>(lParam)));
      }
      return 0;
    case WM_PAINT:            // the toolkit has painted the background already
    case WM_ICONERASEBKGND:   // likewise
    case WM_QUERYDRAGICON:    // no drag image of our own
    default:
      return 0;
  }
}

HWND GetDlgItem(HWND dialog, int id) {
  const ui::DialogWindow* window = ui::DialogOf(dialog);
  const ui::Control* control = window ? window->FindControl(id) : nullptr;
  return control ? control->Handle() : nullptr;
}
