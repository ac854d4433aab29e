#include "client/DorvelApp.h"

#include "client/DorvelDlg.h"
#include "client/Resource.h"
#include "shared/DialogApp.h"

BEGIN_MESSAGE_MAP(CDorvelApp, CWinApp)
  ON_COMMAND(ID_HELP, &CWinApp::OnHelp)
END_MESSAGE_MAP()

CDorvelApp::CDorvelApp() {
  m_dwRestartManagerSupportFlags = AFX_RESTART_MANAGER_SUPPORT_RESTART;
  // Here rather than in InitInstance: the entry point reads the command line before that.
  AfxSetResourceModule(DorvelResources());
}

BOOL CDorvelApp::InitInstance() { return RunMainDialog<CDorvelDlg>(*this, IDP_SOCKETS_INIT_FAILED); }
