#pragma once
// The application object as the layer beneath it sees it: its name, its main window and the
// commands it takes. CWinApp registers itself here, so that windows and boxes reach it without
// knowing it.
#include "platform/text/CString.h"
#include "platform/text/WinTypes.h"

class CCmdTarget;

namespace ui {

class CurrentApp {
 public:
  // The one registered now, or null (tests without an application object).
  static CurrentApp* Get();

  virtual const CString& Name() const = 0;  // empty when none was given
  virtual HWND MainWindow() const = 0;      // null while there is none
  virtual CCmdTarget& CommandTarget() = 0;  // takes the commands no window takes (help)

 protected:
  CurrentApp();
  ~CurrentApp();
  CurrentApp(const CurrentApp&) = delete;
  CurrentApp& operator=(const CurrentApp&) = delete;
};

}  // namespace ui
