#pragma once
// Kestrane's application object: start-up runs the main window as the whole program.
#include "platform/WinApp.h"

class CKestraneApp : public CWinApp {
 public:
  CKestraneApp();
  BOOL InitInstance() override;

  DECLARE_MESSAGE_MAP()
};
