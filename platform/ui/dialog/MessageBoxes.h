#pragma once
// Every message box of the layer: the programs' own, data exchange's and the dispatch's error box.
// A box is modal to its owner's window and runs a nested loop in which socket notifications keep
// arriving.
#include <exception>

#include "platform/text/CString.h"

namespace ui {

int ShowMessageBox(HWND owner, const CString& text, const CString& caption, UINT type);

// The application's name: the caption of its boxes.
CString ApplicationName();

// Shows an exception that escaped a handler in an error box with the stop icon.
void ReportException(HWND owner, const std::exception* error);
// Socket notifications run outside any window's procedure; an error escaping one is shown the
// same way, owned by the main window, and the program goes on. The reactor's handler.
void ReportNotificationException(const std::exception* error);

}  // namespace ui
