#include "client/DorvelDlg.h"

#include <cstdint>

#include "client/DorvelMessages.h"
#include "shared/MessageText.h"
#include "shared/TimestampedLine.h"

BEGIN_MESSAGE_MAP(CDorvelDlg, CMainDialog)
  ON_WM_PAINT()
  ON_WM_QUERYDRAGICON()
  ON_MESSAGE(WM_LOG_MESSAGE, &CDorvelDlg::OnLogMessage)
  ON_MESSAGE(WM_RECV_MESSAGE, &CDorvelDlg::OnRecvMessage)
  ON_BN_CLICKED(IDC_CONNECT, &CDorvelDlg::OnBnClickedConnect)
  ON_BN_CLICKED(IDC_SEND, &CDorvelDlg::OnBnClickedSend)
END_MESSAGE_MAP()

CDorvelDlg::CDorvelDlg(CWnd* parent) : CMainDialog(IDD_MAIN_DIALOG, IDR_MAINFRAME, parent) {}

CDorvelDlg::~CDorvelDlg() = default;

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
  return TRUE;
}

LRESULT CDorvelDlg::OnLogMessage(WPARAM wParam, LPARAM lParam) {
  AddTimestampedLine(m_logList, MessageText(wParam));
  m_connectButton.SetWindowText(static_cast<std::int32_t>(lParam) == kConnectionUp ? u"Disconnect" : u"Connect");
  m_connectButton.EnableWindow(TRUE);
  UpdateData(FALSE);
  return 0;
}

LRESULT CDorvelDlg::OnRecvMessage(WPARAM wParam, LPARAM /*lParam*/) {
  AddTimestampedLine(m_recvList, MessageText(wParam));
  return 0;
}

void CDorvelDlg::OnBnClickedConnect() {
  UpdateData(TRUE);
  m_connectButton.EnableWindow(FALSE);

  if (m_clientSocket.m_hSocket == INVALID_SOCKET) {
    const BOOL created = m_clientSocket.Create(0, SOCK_STREAM, 63, nullptr);
    m_clientSocket.m_hNotifyWnd = m_hWnd;
    if (!created) {
      m_clientSocket.ReportConnectFailure(static_cast<int>(GetLastError()));
      return;
    }
    CString address;
    m_ipAddress.GetWindowText(address);
    // Under way is the usual answer; its end comes through the socket's OnConnect.
    if (!m_clientSocket.Connect(address, m_nPort) && GetLastError() != WSAEWOULDBLOCK)
      m_clientSocket.ReportConnectFailure(static_cast<int>(GetLastError()));
    return;
  }

  winsock::shutdown(m_clientSocket.m_hSocket, SD_SEND);
  m_clientSocket.Close();
  m_clientSocket.m_hNotifyWnd = nullptr;
  CString text = u"Client socket closed";
  SendMessageW(m_hWnd, WM_LOG_MESSAGE, TextParam(text), kNoConnection);
}

void CDorvelDlg::OnBnClickedSend() {
  UpdateData(TRUE);

  SendTypedText(m_clientSocket, m_strSendText);
}
