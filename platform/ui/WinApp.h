#pragma once
// The application object, its start-up services and the message boxes of the application.
#include "platform/ui/CurrentApp.h"
#include "platform/ui/Wnd.h"

constexpr DWORD AFX_RESTART_MANAGER_SUPPORT_RESTART = 0x01;

class CWinApp : public CCmdTarget, private ui::CurrentApp {
 public:
  explicit CWinApp(LPCWSTR appName = nullptr);
  ~CWinApp() override;

  virtual BOOL InitInstance();
  void SetRegistryKey(LPCWSTR key);
  // The help command (F1): opens the program's help file where one is installed.
  void OnHelp();

  CWnd* m_pMainWnd = nullptr;
  DWORD m_dwRestartManagerSupportFlags = 0;
  // The program file's name without extension unless the constructor was given one.
  CString m_strAppName;

  static const MessageMap* GetThisMessageMap();

 private:
  const CString& Name() const override { return m_strAppName; }
  HWND MainWindow() const override { return m_pMainWnd ? m_pMainWnd->m_hWnd : nullptr; }
  CCmdTarget& CommandTarget() override { return *this; }
};

CWinApp* AfxGetApp();

// TRUE when an IPv4 TCP socket can be created (by the reactor the entry point made).
BOOL AfxSocketInit(void* data = nullptr);
void AfxEnableControlContainer();
void ControlBarCleanUp();

// The services of the Windows shell that Linux lacks: they take their arguments and do nothing.
class CShellManager {};
class CMFCVisualManager {
 public:
  static void SetDefaultManager(const void* runtimeClass);
};
class CMFCVisualManagerWindows {
 public:
  static const int classCMFCVisualManagerWindows;
};
#define RUNTIME_CLASS(className) (&className::class##className)

struct INITCOMMONCONTROLSEX {
  DWORD dwSize;
  DWORD dwICC;
};
constexpr DWORD ICC_WIN95_CLASSES = 0x000000FF;
BOOL InitCommonControlsEx(const INITCOMMONCONTROLSEX* controls);

// A modal box with the exclamation icon (unless the type names another), owned by the main window.
int AfxMessageBox(LPCWSTR text, UINT type = MB_OK, UINT helpId = 0);
int AfxMessageBox(UINT promptId, UINT type = MB_OK, UINT helpId = static_cast<UINT>(-1));

// The entry point: sets the locale, starts the toolkit and runs InitInstance of the one
// application object. Called by main() in the programs' start-up library.
int AfxWinMain(int argc, char** argv);
