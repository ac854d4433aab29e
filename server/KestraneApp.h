#pragma once
// Kestrane's application object: start-up runs the main window as the whole program.
#include "platform/ui/DialogTemplate.h"
#include "platform/ui/WinApp.h"

class CKestraneApp : public CWinApp {
 public:
  CKestraneApp();
  BOOL InitInstance() override;

  DECLARE_MESSAGE_MAP()
};

// What Kestrane carries besides its code; the application object hands it to the layer at start.
const ResourceModule& KestraneResources();
