// The application object, the entry point and the start-up services.
#include "platform/ui/WinApp.h"

#include <QApplication>
#include <QDesktopServices>
#include <QDialog>
#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>
#include <QUrl>
#include <clocale>
#include <csignal>
#include <memory>

#include "platform/ui/CommandLine.h"
#include "platform/ui/DialogTemplate.h"
#include "platform/ui/capture/MemoryLimit.h"
#include "platform/ui/StartInput.h"
#include "platform/net/Reactor.h"
#include "platform/net/SocketCalls.h"
#include "platform/capture/CaptureFile.h"
#include "platform/capture/OutputFile.h"
#include "platform/ui/capture/LayerNotice.h"
#include "platform/ui/capture/LineBudget.h"
#include "platform/ui/capture/LogFile.h"
#include "platform/ui/dialog/MessageBoxes.h"
#include "platform/ui/capture/SignalWatch.h"
#include "platform/ui/Text.h"

namespace {

CWinApp* g_app = nullptr;
// Boxes open over one another at most; a bound, should one refuse to go.
constexpr int kMaxStackedBoxes = 8;

QString HelpFile(const QString& appName) {
  const QString relative = QStringLiteral("doc/%1/%1.html").arg(appName);
  // Next to an installed program first (<prefix>/bin/../share), then the usual data folders.
  const QString beside = QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("../share/") + relative);
  if (QFileInfo::exists(beside)) return QFileInfo(beside).canonicalFilePath();
  return QStandardPaths::locate(QStandardPaths::GenericDataLocation, relative);
}

HWND MainWindowHandle() {
  const CWinApp* app = AfxGetApp();
  return app && app->m_pMainWnd ? app->m_pMainWnd->m_hWnd : nullptr;
}

// The files a run writes as it goes; either may be missing.
struct RunFiles {
  std::unique_ptr<ui::LogFile> log;
  std::unique_ptr<capture::CaptureFile> capture;
};

// The --log and --capture files, opened before the toolkit starts: one that cannot be opened is a
// mistake on the command line, answered on the terminal like any other. Both are open before
// either is written, so that one file named by both (also through a link) is refused untouched:
// the capture would empty it, and the two would write over each other. A write that fails later
// is said in the window's log list.
RunFiles OpenRunFiles(ParsedCommandLine& commandLine) {
  const std::string* logPath = CommandLineSetting("--log");
  const std::string* capturePath = CommandLineSetting("--capture");
  const auto refuse = [&commandLine](std::string error) {
    commandLine.request = ParsedCommandLine::Request::Error;
    commandLine.error = std::move(error);
    return RunFiles();
  };
  std::string reason;
  capture::OutputFile logFile;
  if (logPath) {
    logFile = capture::OutputFile::Open(*logPath, capture::OutputFile::Writes::Append, reason);
    if (!logFile.IsOpen()) return refuse("cannot open log file '" + *logPath + "': " + reason);
  }
  capture::OutputFile captureFile;
  if (capturePath) {
    captureFile = capture::OutputFile::Open(*capturePath, capture::OutputFile::Writes::FromStart, reason);
    if (!captureFile.IsOpen()) return refuse("cannot open capture file '" + *capturePath + "': " + reason);
  }
  if (logPath && capturePath && logFile.Identity() == captureFile.Identity()) {
    return refuse("--log and --capture name the same file '" + *logPath + "'");
  }
  RunFiles files;
  if (logPath) files.log = ui::LogFile::Open(std::move(logFile), *logPath);
  if (capturePath) {
    files.capture = capture::CaptureFile::Open(std::move(captureFile), *capturePath, reason, [](const CString& line) {
      SendMessageW(MainWindowHandle(), WM_LAYER_NOTICE, reinterpret_cast<WPARAM>(&line), 0);
    });
    if (!files.capture) return refuse("cannot open capture file '" + *capturePath + "': " + reason);
  }
  return files;
}

std::uint64_t LineLimit() {
  const std::string* size = CommandLineSetting("--max-memory");
  // The parser has checked a given size already.
  if (size) return ParseMemorySize(*size).value_or(kFallbackMemoryLimit);
  return DefaultMemoryLimit(ReadMemoryFacts());
}

// A message box or file dialog open over the window runs a loop of its own, which would keep the
// program from ending: it is dismissed first, as Escape would, then the window gets Cancel.
void CancelMainWindow() {
  for (int open = 0; open < kMaxStackedBoxes; ++open) {
    auto* box = qobject_cast<QDialog*>(QApplication::activeModalWidget());
    if (!box) break;
    box->reject();
  }
  if (HWND window = MainWindowHandle()) SendMessageW(window, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), 0);
}

}  // namespace

CWinApp::CWinApp(LPCWSTR appName) : m_strAppName(appName) { g_app = this; }

CWinApp::~CWinApp() {
  if (g_app == this) g_app = nullptr;
}

const MessageMap* CWinApp::GetThisMessageMap() {
  static const MessageMapEntry entries[] = {{0, 0, 0, nullptr}};
  static const MessageMap map{&CCmdTarget::GetThisMessageMap, entries};
  return &map;
}

BOOL CWinApp::InitInstance() { return TRUE; }

void CWinApp::SetRegistryKey(LPCWSTR /*key*/) {}

void CWinApp::OnHelp() {
  const QString appName = ui::ToQString(m_strAppName.view());
  const QString file = HelpFile(appName);
  if (!file.isEmpty() && QDesktopServices::openUrl(QUrl::fromLocalFile(file))) return;
  CString text;
  text.Format(u"No help is installed for %s.", m_strAppName);
  ui::ShowMessageBox(MainWindowHandle(), text, ui::ApplicationName(), MB_OK | MB_ICONINFORMATION);
}

CWinApp* AfxGetApp() { return g_app; }

BOOL AfxSocketInit(void* /*data*/) {
  net::Reactor* reactor = net::Reactor::Current();
  if (!reactor) return FALSE;
  const net::sys::Result<int> probe = reactor->OpenSocket();
  if (!probe.ok()) return FALSE;
  net::sys::Close(probe.value);
  return TRUE;
}

void AfxEnableControlContainer() {}
void ControlBarCleanUp() {}
void CMFCVisualManager::SetDefaultManager(const void* /*runtimeClass*/) {}
const int CMFCVisualManagerWindows::classCMFCVisualManagerWindows = 0;
BOOL InitCommonControlsEx(const INITCOMMONCONTROLSEX* /*controls*/) { return TRUE; }

int AfxMessageBox(LPCWSTR text, UINT type, UINT /*helpId*/) {
  if ((type & MB_ICONMASK) == 0) type |= MB_ICONEXCLAMATION;
  return ui::ShowMessageBox(MainWindowHandle(), CString(text), ui::ApplicationName(), type);
}

int AfxMessageBox(UINT promptId, UINT type, UINT helpId) {
  return AfxMessageBox(FindStringResource(promptId), type, helpId);
}

int AfxWinMain(int argc, char** argv) {
  std::setlocale(LC_ALL, "");
  // A pipe the log or the capture goes to may lose its reader (`| head`): the write then fails
  // with EPIPE, said once in the window, and the program goes on. Sockets never raise it.
  std::signal(SIGPIPE, SIG_IGN);
  // Before the toolkit starts: --help, --version and mistakes need no display.
  const CommandLineSyntax& syntax = FindCommandLineSyntax();
  static ParsedCommandLine commandLine = ParseCommandLine(syntax, argc, argv);
  SetCommandLineSettings(commandLine.settings);
  const bool run = commandLine.request == ParsedCommandLine::Request::Run;
  const RunFiles files = run ? OpenRunFiles(commandLine) : RunFiles();
  if (commandLine.request != ParsedCommandLine::Request::Run) {
    return AnswerOnTerminal(commandLine, syntax, ProgramName(argc > 0 ? argv[0] : nullptr));
  }
  // The toolkit keeps references to both; it sees only its own options.
  static int s_argc = static_cast<int>(commandLine.toolkitArguments.size()) - 1;
  QApplication application(s_argc, commandLine.toolkitArguments.data());
  QApplication::setQuitOnLastWindowClosed(false);
  // Every socket of the program is watched by this one, until InitInstance has returned.
  net::Reactor reactor(ui::ReportNotificationException);
  ui::LineBudget lineBudget(LineLimit());
  // A signal that ends the program closes the window as Cancel does, so the program ends normally.
  ui::SignalWatch endingSignals(CancelMainWindow);

  CWinApp* app = AfxGetApp();
  if (!app) return 1;
  if (app->m_strAppName.IsEmpty()) {
    const QString name = QFileInfo(QString::fromLocal8Bit(argc > 0 ? argv[0] : "")).completeBaseName();
    app->m_strAppName = CString(std::u16string(ui::ToView(name)));
  }
  QApplication::setApplicationName(ui::ToQString(app->m_strAppName.view()));
  QGuiApplication::setDesktopFileName(ui::ToQString(app->m_strAppName.view()));
  SetCommandLineSettings(std::move(commandLine.settings));
  ApplyStartInputWhenShown(std::move(commandLine.inputs));
  app->InitInstance();
  return 0;
}
