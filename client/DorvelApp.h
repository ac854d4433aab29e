#pragma once
// Dorvel's application object: start-up runs the main window as the whole program.
#include "platform/WinApp.h"

class CDorvelApp : public CWinApp {
 public:
  CDorvelApp();
  BOOL InitInstance() override;

  DECLARE_MESSAGE_MAP()
};
