#pragma once
// The start-up both programs share: the sockets library, the stand-ins for the Windows shell
// services, and one modal main dialog that is the whole program.
#include "platform/ui/WinApp.h"

template <class MainDialog>
BOOL RunMainDialog(CWinApp& app, UINT socketsFailedPromptId) {
  INITCOMMONCONTROLSEX controls{sizeof(INITCOMMONCONTROLSEX), ICC_WIN95_CLASSES};
  InitCommonControlsEx(&controls);
  app.CWinApp::InitInstance();

  if (!AfxSocketInit()) {
    AfxMessageBox(socketsFailedPromptId);
    return FALSE;
  }

  AfxEnableControlContainer();
  CShellManager* shellManager = new CShellManager;
  CMFCVisualManager::SetDefaultManager(RUNTIME_CLASS(CMFCVisualManagerWindows));
  app.SetRegistryKey(u"Local AppWizard-Generated Applications");

  MainDialog dialog;
  app.m_pMainWnd = &dialog;
  dialog.DoModal();

  delete shellManager;
  ControlBarCleanUp();
  app.m_pMainWnd = nullptr;
  // The program ends here rather than entering a message loop of its own.
  return FALSE;
}
