#pragma once
// A window as the programs see it: a handle and the operations on it. The window itself (a Qt
// widget with the state of its control) belongs to the layer; a CWnd only refers to it.
#include "platform/text/CString.h"
#include "platform/ui/MessageMap.h"
#include "platform/ui/WindowCalls.h"
#include "platform/text/LayerExtensions.h"
#include "platform/text/WinTypes.h"

class CWnd : public CCmdTarget {
 public:
  CWnd() = default;
  CWnd(const CWnd&) = delete;
  CWnd& operator=(const CWnd&) = delete;
  ~CWnd() override;

  HWND m_hWnd = nullptr;
  HWND GetSafeHwnd() const { return m_hWnd; }

  LRESULT SendMessage(UINT message, WPARAM wParam = 0, LPARAM lParam = 0) const;
  void GetWindowText(CString& text) const;
  void SetWindowText(LPCWSTR text);
  BOOL EnableWindow(BOOL enable = TRUE);
  BOOL IsWindowEnabled() const;
  BOOL IsIconic() const;
  void GetClientRect(RECT* rect) const;
  HICON SetIcon(HICON icon, BOOL bigIcon);
  HWND SetFocus();

  // A modal box owned by this window; the caption defaults to the application's name.
  int MessageBox(LPCWSTR text, LPCWSTR caption = nullptr, UINT type = MB_OK);

  // The window procedure: this window's message map first, then the default handling.
  // An exception that escapes a handler is shown in an error box and the message returns 0.
  virtual LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam);

 protected:
  virtual LRESULT DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam);
  const MessageMap* GetMessageMap() const override { return GetThisMessageMap(); }

 public:
  static const MessageMap* GetThisMessageMap();
};

// A dialog's control by its identifier, or null.
HWND GetDlgItem(HWND dialog, int id);
