#pragma once
// Icons, system metrics and the paint context that a dialog uses to draw its minimised picture.
#include "platform/ui/Wnd.h"

class CRect : public RECT {
 public:
  LONG Width() const { return right - left; }
  LONG Height() const { return bottom - top; }
};

HINSTANCE AfxGetInstanceHandle();
HICON LoadIconW(HINSTANCE instance, LPCWSTR resourceName);
int GetSystemMetrics(int index);
BOOL DrawIcon(HDC dc, int x, int y, HICON icon);

// Opens painting of a window for the life of the object.
class CPaintDC {
 public:
  explicit CPaintDC(CWnd* window);
  ~CPaintDC();
  CPaintDC(const CPaintDC&) = delete;
  CPaintDC& operator=(const CPaintDC&) = delete;

  HDC GetSafeHdc() const { return m_hDC; }
  BOOL DrawIcon(int x, int y, HICON icon) { return ::DrawIcon(m_hDC, x, y, icon); }

  HDC m_hDC = nullptr;

 private:
  CWnd* m_window;
};
