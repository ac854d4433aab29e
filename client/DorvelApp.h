#pragma once
// Dorvel's application object: start-up runs the main window as the whole program.
#include "platform/ui/DialogTemplate.h"
#include "platform/ui/WinApp.h"

class CDorvelApp : public CWinApp {
 public:
  CDorvelApp();
  BOOL InitInstance() override;

  DECLARE_MESSAGE_MAP()
};

// What Dorvel carries besides its code; the application object hands it to the layer at start.
const ResourceModule& DorvelResources();
