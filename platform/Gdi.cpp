// Icons, system metrics and painting.
#include "platform/Gdi.h"

// Answers icon and metric calls with null or zero and draws nothing; CPaintDC just stores its
// window.
HINSTANCE AfxGetInstanceHandle() { return nullptr; }
HICON LoadIconW(HINSTANCE, LPCWSTR) { return nullptr; }
int GetSystemMetrics(int) { return 0; }
BOOL DrawIcon(HDC, int, int, HICON) { return FALSE; }
CPaintDC::CPaintDC(CWnd* window) : m_window(window) {}
CPaintDC::~CPaintDC() = default;
