// Window handles, the window procedure and the operations on a window.
#include "platform/Wnd.h"

// Brings messages to fixed endings: WindowProc forwards to DefWindowProc, which returns 0, while
// SendMessage goes through SendMessageW, which also returns 0 and never reaches WindowProc.
// Queries about a window answer null, FALSE or empty.
CWnd::~CWnd() = default;

const MessageMap* CWnd::GetThisMessageMap() {
  static const MessageMapEntry entries[] = {{0, 0, 0, nullptr}};
  // Links to the base by its getter, not its map, so no base table need exist yet. Being static,
  // the map outlives the call and the returned pointer stays valid.
  static const MessageMap map{&CCmdTarget::GetThisMessageMap, entries};
  return &map;
}

LRESULT CWnd::SendMessage(UINT message, WPARAM wParam, LPARAM lParam) const {
  return SendMessageW(m_hWnd, message, wParam, lParam);
}
void CWnd::GetWindowText(CString& text) const { text.Empty(); }
void CWnd::SetWindowText(LPCWSTR) {}
BOOL CWnd::EnableWindow(BOOL) { return FALSE; }
BOOL CWnd::IsWindowEnabled() const { return FALSE; }
BOOL CWnd::IsIconic() const { return FALSE; }
// A null rect is accepted and ignored.
void CWnd::GetClientRect(RECT* rect) const { if (rect) *rect = RECT{}; }
HICON CWnd::SetIcon(HICON, BOOL) { return nullptr; }
HWND CWnd::SetFocus() { return nullptr; }
int CWnd::MessageBox(LPCWSTR, LPCWSTR, UINT) { return IDOK; }
LRESULT CWnd::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) { return DefWindowProc(message, wParam, lParam); }
LRESULT CWnd::DefWindowProc(UINT, WPARAM, LPARAM) { return 0; }

LRESULT SendMessageW(HWND, UINT, WPARAM, LPARAM) { return 0; }
HWND GetDlgItem(HWND, int) { return nullptr; }
BOOL IsWindow(HWND) { return FALSE; }
BOOL IsWindowEnabled(HWND) { return FALSE; }
HWND GetFocus() { return nullptr; }
