#include "server/KestraneApp.h"

#include "server/KestraneDlg.h"
#include "server/Resource.h"
#include "shared/DialogApp.h"

BEGIN_MESSAGE_MAP(CKestraneApp, CWinApp)
  ON_COMMAND(ID_HELP, &CWinApp::OnHelp)
END_MESSAGE_MAP()

CKestraneApp::CKestraneApp() {
  m_dwRestartManagerSupportFlags = AFX_RESTART_MANAGER_SUPPORT_RESTART;
  // Here rather than in InitInstance: the entry point reads the command line before that.
  AfxSetResourceModule(KestraneResources());
}

BOOL CKestraneApp::InitInstance() { return RunMainDialog<CKestraneDlg>(*this, IDP_SOCKETS_INIT_FAILED); }
