#include "client/DorvelDlg.h"

#include <cstdint>

#include "client/DorvelMessages.h"
#include "platform/ui/TlsChoices.h"
#include "platform/ui/Timers.h"
#include "platform/ui/dialog/TlsSettingsDialog.h"
#include "shared/MessageText.h"
#include "shared/TimestampedLine.h"

BEGIN_MESSAGE_MAP(CDorvelDlg, CMainDialog)
  ON_WM_PAINT()
  ON_WM_QUERYDRAGICON()
  ON_MESSAGE(WM_LOG_MESSAGE, &CDorvelDlg::OnLogMessage)
  ON_MESSAGE(WM_RECV_MESSAGE, &CDorvelDlg::OnRecvMessage)
  ON_BN_CLICKED(IDC_CONNECT, &CDorvelDlg::OnBnClickedConnect)
  ON_BN_CLICKED(IDC_SEND, &CDorvelDlg::OnBnClickedSend)
  ON_COMMAND(ID_RECONNECT_AUTOMATICALLY, &CDorvelDlg::OnReconnectAutomatically)
  ON_COMMAND(ID_USE_TLS, &CDorvelDlg::OnUseTls)
  ON_COMMAND(ID_TLS_SETTINGS, &CDorvelDlg::OnTlsSettings)
  ON_WM_TIMER()
END_MESSAGE_MAP()

namespace {
constexpr UINT_PTR kReconnectTimer = 1;
}  // namespace

CDorvelDlg::CDorvelDlg(CWnd* parent) : CMainDialog(IDD_MAIN_DIALOG, IDR_MAINFRAME, IDC_SEND, parent) {}

CDorvelDlg::~CDorvelDlg() {
  if (m_hWnd) KillTimer(m_hWnd, kReconnectTimer);
}

void CDorvelDlg::DoDataExchange(CDataExchange* pDX) {
  DDX_Control(pDX, IDC_LOG_LIST, m_logList);
  DDX_Control(pDX, IDC_IPADDRESS, m_ipAddress);
  DDX_Text(pDX, IDC_PORT, m_nPort);
  DDX_Control(pDX, IDC_CONNECT, m_connectButton);
  DDX_Text(pDX, IDC_SEND_TEXT, m_strSendText);
  DDX_Control(pDX, IDC_RECV_LIST, m_recvList);
}

BOOL CDorvelDlg::OnInitDialog() {
  CMainDialog::OnInitDialog();
  ShowDefaults(m_ipAddress, m_nPort);
  ReportSendFieldProblemsIn(m_logList);
  SetUpReplies(m_recvList);
  m_reconnect.Load();
  // Connection choices; Reconnect Automatically stays the last item.
  m_logList.AddMenuCommand(ID_USE_TLS, u"Use TLS", LMC_SEPARATOR | LMC_CHECKABLE);
  m_logList.AddMenuCommand(ID_TLS_SETTINGS, u"TLS Settings\u2026", 0);
  m_logList.CheckMenuItem(ID_USE_TLS, CurrentTlsSettings().useTls);
  m_logList.AddMenuCommand(ID_RECONNECT_AUTOMATICALLY, u"Reconnect Automatically", LMC_SEPARATOR | LMC_CHECKABLE);
  ShowReconnectChoice();
  return TRUE;
}

LRESULT CDorvelDlg::OnLogMessage(WPARAM wParam, LPARAM lParam) {
  AddTimestampedLine(m_logList, MessageText(wParam));
  m_bConnected = static_cast<std::int32_t>(lParam) == kConnectionUp ? TRUE : FALSE;
  m_connectButton.SetWindowText(m_bConnected ? u"Disconnect" : u"Connect");
  m_connectButton.EnableWindow(TRUE);
  UpdateData(FALSE);
  if (m_bConnected) {
    m_reconnect.Connected();
    return 0;
  }
  // Nothing more can go once the connection has: a repeat ends with it.
  StopRepeating();
  // The user's Disconnect has let go of the socket's reports before it logs; an end that the
  // server or a failed attempt brought still has them coming here.
  const BOOL endedByUser = m_clientSocket.m_hNotifyWnd == nullptr;
  if (m_reconnect.IsOn() && !endedByUser) StartReconnectWait();
  return 0;
}

LRESULT CDorvelDlg::OnRecvMessage(WPARAM wParam, LPARAM lParam) {
  AddReceivedLine(m_recvList, MessageText(wParam), reinterpret_cast<const ReceivedRowMarks*>(lParam));
  return 0;
}

void CDorvelDlg::OnBnClickedConnect() {
  // Connect during a wait connects at once.
  CancelReconnectWait();
  UpdateData(TRUE);
  m_connectButton.EnableWindow(FALSE);

  if (m_clientSocket.m_hSocket == INVALID_SOCKET) {
    const BOOL created = m_clientSocket.Create(0, SOCK_STREAM, 63, nullptr);
    m_clientSocket.m_hNotifyWnd = m_hWnd;
    if (!created) {
      m_clientSocket.ReportConnectFailure(static_cast<int>(GetLastError()));
      return;
    }
    const TlsSettings tls = CurrentTlsSettings();
    if (tls.useTls && !m_clientSocket.PrepareTls(tls)) return;
    CString address;
    m_ipAddress.GetWindowText(address);
    // Under way is the usual answer; its end comes through the socket's OnConnect.
    if (!m_clientSocket.Connect(address, m_nPort) && GetLastError() != WSAEWOULDBLOCK)
      m_clientSocket.ReportConnectFailure(static_cast<int>(GetLastError()));
    return;
  }

  // What the split held of the last message is listed before the end.
  m_clientSocket.ListUnfinishedMessage();
  // What waits still goes, before the end of the stream.
  m_clientSocket.EndSending(Draining());
  m_clientSocket.Close();
  m_clientSocket.m_hNotifyWnd = nullptr;
  CString text = u"Client socket closed";
  SendMessageW(m_hWnd, WM_LOG_MESSAGE, TextParam(text), kNoConnection);
}

void CDorvelDlg::OnBnClickedSend() {
  if (StopRepeating()) return;
  UpdateData(TRUE);
  SendNow();
}

BOOL CDorvelDlg::SendNow() {
  // Without a connection nothing is sent, quietly; a text that may not go is still refused.
  std::vector<CConnectionSocket*> connections;
  if (m_bConnected) connections.push_back(&m_clientSocket);
  const BOOL sent = SendTypedText(connections, m_strSendText);
  return sent && m_bConnected;
}

std::vector<CConnectionSocket*> CDorvelDlg::OpenConnections() {
  if (m_clientSocket.m_hSocket == INVALID_SOCKET) return {};
  return {&m_clientSocket};
}

void CDorvelDlg::OnReconnectAutomatically() {
  m_reconnect.Choose(!m_reconnect.IsOn());
  ShowReconnectChoice();
  if (!m_reconnect.IsOn() && CancelReconnectWait()) {
    AddTimestampedLine(m_logList, u"Reconnecting stopped.");
  }
}

void CDorvelDlg::OnUseTls() {
  // From the next connection on: one under way keeps what it began with.
  ChooseUseTls(!CurrentTlsSettings().useTls);
  m_logList.CheckMenuItem(ID_USE_TLS, CurrentTlsSettings().useTls);
}

void CDorvelDlg::OnTlsSettings() {
  CTlsSettingsDialog ask(this, FALSE);
  ask.m_settings = CurrentTlsSettings();
  if (ask.DoModal() == IDOK) ChooseTlsSettings(ask.m_settings);
}

void CDorvelDlg::ShowReconnectChoice() {
  m_logList.CheckMenuItem(ID_RECONNECT_AUTOMATICALLY, m_reconnect.IsOn());
  m_clientSocket.m_bFailureBox = m_reconnect.IsOn() ? FALSE : TRUE;
}

void CDorvelDlg::StartReconnectWait() {
  const int seconds = m_reconnect.NextWaitSeconds();
  CString line;
  line.Format(u"Reconnecting in %d s.", seconds);
  AddTimestampedLine(m_logList, line);
  SetTimer(m_hWnd, kReconnectTimer, static_cast<UINT>(seconds * m_reconnect.m_second.count()));
  m_bReconnectWaiting = TRUE;
}

BOOL CDorvelDlg::CancelReconnectWait() {
  if (!m_bReconnectWaiting) return FALSE;
  KillTimer(m_hWnd, kReconnectTimer);
  m_bReconnectWaiting = FALSE;
  return TRUE;
}

void CDorvelDlg::OnTimer(UINT_PTR id) {
  if (id != kReconnectTimer) {
    CMainDialog::OnTimer(id);
    return;
  }
  CancelReconnectWait();
  // The attempt is a press of Connect, with the fields as they read; never a Disconnect.
  if (m_clientSocket.m_hSocket == INVALID_SOCKET) OnBnClickedConnect();
}
