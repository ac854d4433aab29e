// The operations tests perform on windows, as a person would.
#include "platform/Testing.h"

namespace testing_support {
void SetMessageBoxHandler(MessageBoxHandler) {}
void PressKey(HWND, Key) {}
void Click(HWND) {}
void TypeText(HWND, const CString&) {}
void SelectListRow(HWND, int) {}
int ListTopIndex(HWND) { return -1; }
ControlGeometry GetGeometry(HWND) { return {0, 0, 0, 0}; }
std::string AccessibleName(HWND) { return {}; }
bool IsVisible(HWND) { return false; }
bool HasFocus(HWND) { return false; }
void DialogBaseUnits(HWND, int& baseX, int& baseY) { baseX = baseY = 0; }
void FailSocketInit(bool) {}
}  // namespace testing_support
