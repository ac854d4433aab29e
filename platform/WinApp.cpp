// The application object and start-up.
#include "platform/WinApp.h"

// Gives the application object and start-up calls fixed results: initialisation reports success,
// message boxes answer IDOK without showing anything, and AfxGetApp returns null even while a
// CWinApp exists. AfxWinMain returns 0 without calling InitInstance.
CWinApp::CWinApp(LPCWSTR appName) : m_strAppName(appName) {}
CWinApp::~CWinApp() = default;
BOOL CWinApp::InitInstance() { return TRUE; }
void CWinApp::SetRegistryKey(LPCWSTR) {}
void CWinApp::OnHelp() {}
// Passes on the base map itself, so CWinApp adds no entries.
const MessageMap* CWinApp::GetThisMessageMap() { return CCmdTarget::GetThisMessageMap(); }
CWinApp* AfxGetApp() { return nullptr; }
BOOL AfxSocketInit(void*) { return TRUE; }
void AfxEnableControlContainer() {}
void ControlBarCleanUp() {}
void CMFCVisualManager::SetDefaultManager(const void*) {}
const int CMFCVisualManagerWindows::classCMFCVisualManagerWindows = 0;
BOOL InitCommonControlsEx(const INITCOMMONCONTROLSEX*) { return TRUE; }
int AfxMessageBox(LPCWSTR, UINT, UINT) { return IDOK; }
int AfxMessageBox(UINT, UINT, UINT) { return IDOK; }
int AfxWinMain(int, char**) { return 0; }
