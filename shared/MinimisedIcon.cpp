#include "shared/MinimisedIcon.h"

void DrawIconCentred(CWnd& window, HICON icon) {
  CPaintDC dc(&window);
  window.SendMessage(WM_ICONERASEBKGND, reinterpret_cast<WPARAM>(dc.GetSafeHdc()), 0);

  const int cxIcon = GetSystemMetrics(SM_CXICON);
  const int cyIcon = GetSystemMetrics(SM_CYICON);
  CRect rect;
  window.GetClientRect(&rect);
  // Signed arithmetic, truncating toward zero: a client area smaller than the icon centres too.
  const int x = (rect.Width() - cxIcon + 1) / 2;
  const int y = (rect.Height() - cyIcon + 1) / 2;
  dc.DrawIcon(x, y, icon);
}
