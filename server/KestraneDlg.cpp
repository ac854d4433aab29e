/*
 * Turns the window's buttons and menu commands into work on the listening socket and its registry,
 * and lists what the sockets report back by message. A client number ties the parts together: it
 * is the item data of a client's entry and the wParam of its close, and FindConnection turns it
 * into a pointer when one is needed. Listen goes in a fixed order: create, set up TLS, listen. A
 * close by the peer and one chosen from the menu both end in OnClientClose, which drops the
 * connection and its entry.
 */
#include "server/KestraneDlg.h"

#include <algorithm>
#include <cstdint>

#include "platform/ui/TlsChoices.h"
#include "platform/ui/dialog/TlsSettingsDialog.h"
#include "platform/ui/lists/ReceivedList.h"
#include "server/KestraneMessages.h"
#include "server/ListenTls.h"
#include "shared/FormatSocketError.h"
#include "shared/MessageText.h"
#include "shared/TimestampedLine.h"

BEGIN_MESSAGE_MAP(CKestraneDlg, CMainDialog)
  ON_WM_PAINT()
  ON_WM_QUERYDRAGICON()
  ON_BN_CLICKED(IDC_LISTEN, &CKestraneDlg::OnBnClickedListen)
  ON_MESSAGE(WM_LOG_MESSAGE, &CKestraneDlg::OnLogMessage)
  ON_MESSAGE(WM_ADD_CLIENT, &CKestraneDlg::OnAddClient)
  ON_MESSAGE(WM_RECV_MESSAGE, &CKestraneDlg::OnRecvMessage)
  ON_MESSAGE(WM_CLIENT_CLOSE, &CKestraneDlg::OnClientClose)
  ON_BN_CLICKED(IDC_SEND, &CKestraneDlg::OnBnClickedSend)
  ON_COMMAND(ID_CLIENT_DISCONNECT, &CKestraneDlg::OnClientDisconnect)
  ON_COMMAND(ID_CLIENT_RESET, &CKestraneDlg::OnClientReset)
  ON_COMMAND(ID_USE_TLS, &CKestraneDlg::OnUseTls)
  ON_COMMAND(ID_TLS_SETTINGS, &CKestraneDlg::OnTlsSettings)
  ON_MESSAGE(WM_GETITEMTIP, &CKestraneDlg::OnGetItemTip)
END_MESSAGE_MAP()

CKestraneDlg::CKestraneDlg(CWnd* parent) : CMainDialog(IDD_MAIN_DIALOG, IDR_MAINFRAME, IDC_SEND, parent) {}

CKestraneDlg::~CKestraneDlg() = default;

// m_nPort and m_strSendText are copies of their fields, as fresh as the last UpdateData(TRUE); the
// Listen and Send handlers call it before the values are used.
void CKestraneDlg::DoDataExchange(CDataExchange* pDX) {
  DDX_Control(pDX, IDC_IPADDRESS, m_ipAddress);
  DDX_Text(pDX, IDC_PORT, m_nPort);
  DDX_Control(pDX, IDC_LOG_LIST, m_logList);
  DDX_Control(pDX, IDC_CLIENT_LIST, m_clientList);
  DDX_Control(pDX, IDC_RECV_LIST, m_recvList);
  DDX_Text(pDX, IDC_SEND_TEXT, m_strSendText);
}

BOOL CKestraneDlg::OnInitDialog() {
  CMainDialog::OnInitDialog();
  ShowDefaults(m_ipAddress, m_nPort);
  ReportSendFieldProblemsIn(m_logList);
  SetUpReplies(m_recvList);
  m_clientList.AddMenuCommand(ID_CLIENT_DISCONNECT, u"Disconnect", LMC_SEPARATOR | LMC_SELECTION | LMC_DELETEKEY);
  m_clientList.AddMenuCommand(ID_CLIENT_RESET, u"Reset", LMC_SELECTION);
  m_logList.AddMenuCommand(ID_USE_TLS, u"Use TLS", LMC_SEPARATOR | LMC_CHECKABLE);
  m_logList.AddMenuCommand(ID_TLS_SETTINGS, u"TLS Settings\u2026", 0);
  m_logList.CheckMenuItem(ID_USE_TLS, CurrentTlsSettings().useTls);
  return TRUE;
}

// The sender owns the text and waits in SendMessageW meanwhile, so nothing here may keep the
// address in wParam.
LRESULT CKestraneDlg::OnLogMessage(WPARAM wParam, LPARAM /*lParam*/) {
  AddTimestampedLine(m_logList, MessageText(wParam));
  return 0;
}

LRESULT CKestraneDlg::OnAddClient(WPARAM wParam, LPARAM lParam) {
  const int index = AddAndScroll(m_clientList, MessageText(wParam));
  // The number goes in as item data since the index is no lasting name for the client: it shifts
  // when entries come and go. A negative index means the entry was not added.
  if (index >= 0) m_clientList.SetItemData(index, static_cast<DWORD_PTR>(lParam));
  return 0;
}

LRESULT CKestraneDlg::OnRecvMessage(WPARAM wParam, LPARAM lParam) {
  AddReceivedLine(m_recvList, MessageText(wParam), reinterpret_cast<const ReceivedRowMarks*>(lParam));
  return 0;
}

LRESULT CKestraneDlg::OnClientClose(WPARAM wParam, LPARAM /*lParam*/) {
  const int clientId = static_cast<int>(static_cast<std::uint32_t>(wParam));
  // Whoever ended it, what the split held of its last message is listed before it goes.
  if (CClientSocket* connection = m_listenSocket.FindConnection(clientId)) connection->ListUnfinishedMessage();
  // Looked up again by number, since listing the unfinished message may already have removed the
  // connection; RemoveConnection then finds nothing and does nothing.
  m_listenSocket.RemoveConnection(clientId);

  // From the end, so that a deletion moves no entry still to be looked at.
  for (int index = m_clientList.GetCount() - 1; index >= 0; --index) {
    if (ClientIdOf(index) == clientId) m_clientList.DeleteString(static_cast<UINT>(index));
  }

  CString text;
  text.Format(u"Client%d disconnected!", clientId);
  AddTimestampedLine(m_logList, text);
  return 0;
}

void CKestraneDlg::OnBnClickedListen() {
  UpdateData(TRUE);
  // Closes an earlier listening socket first, so pressing Listen again starts afresh. Accepted
  // connections stay in the registry, and the client count runs on, so their numbers are not given
  // out again.
  m_listenSocket.Close();
  m_listenSocket.m_hNotifyWnd = m_hWnd;

  CString address;
  m_ipAddress.GetWindowText(address);
  const BOOL created = m_listenSocket.Create(m_nPort, SOCK_STREAM, 63, address);
  if (!CheckSocketResult(created, u"Server socket Create")) return;

  CString port;
  port.Format(u"%d", static_cast<int>(m_nPort));
  CString createdLine = u"Server create socket on IP: " + address + u", Port = " + port + u".";
  SendMessageW(m_hWnd, WM_LOG_MESSAGE, TextParam(createdLine), 0);

  // Before it listens: no client may reach a socket without its TLS.
  const TlsSettings tls = CurrentTlsSettings();
  CString certificateLine;
  if (tls.useTls) {
    CString problem;
    if (!UseListenTls(m_listenSocket, tls, problem, certificateLine)) {
      // Closed before listen is reached, so refused TLS settings end the attempt instead of
      // falling back to plain TCP.
      m_listenSocket.Close();
      MessageBox(problem, nullptr, MB_OK);
      return;
    }
  }

  const BOOL listening = winsock::listen(m_listenSocket.m_hSocket, 5) != SOCKET_ERROR;
  if (!CheckSocketResult(listening, u"Server socket listen")) return;

  CString listeningLine = u"Server socket is listening!";
  SendMessageW(m_hWnd, WM_LOG_MESSAGE, TextParam(listeningLine), 0);
  if (!certificateLine.IsEmpty()) SendMessageW(m_hWnd, WM_LOG_MESSAGE, TextParam(certificateLine), 0);
}

void CKestraneDlg::OnUseTls() {
  // From the next Listen on: a socket listening now keeps what it began with.
  ChooseUseTls(!CurrentTlsSettings().useTls);
  m_logList.CheckMenuItem(ID_USE_TLS, CurrentTlsSettings().useTls);
}

void CKestraneDlg::OnTlsSettings() {
  CTlsSettingsDialog ask(this, TRUE);
  // The dialog edits a copy, so leaving it other than by OK changes nothing.
  ask.m_settings = CurrentTlsSettings();
  if (ask.DoModal() == IDOK) ChooseTlsSettings(ask.m_settings);
}

BOOL CKestraneDlg::CheckSocketResult(BOOL result, CString operation) {
  if (result) return TRUE;

  // Taken before closing, which may change the thread's last error.
  const int error = static_cast<int>(GetLastError());
  m_listenSocket.Close();
  if (error == WSAEWOULDBLOCK) return TRUE;

  const CString message = FormatSocketError(operation, error);
  if (!message.IsEmpty()) MessageBox(message, nullptr, MB_OK);
  return FALSE;
}

std::vector<int> CKestraneDlg::GetSelectedClientIds() {
  // GetSelCount gives a negative LB_ERR on failure; without the clamp to 0 the cast would ask for
  // an enormous vector. The second clamp does the same for GetSelItems, whose count says how many
  // indexes were really filled in.
  std::vector<int> indexes(static_cast<std::size_t>(std::max(m_clientList.GetSelCount(), 0)));
  const int count = m_clientList.GetSelItems(static_cast<int>(indexes.size()), indexes.data());
  indexes.resize(static_cast<std::size_t>(std::max(count, 0)));

  std::vector<int> clientIds;
  for (const int index : indexes) {
    const int clientId = ClientIdOf(index);
    if (clientId > 0) clientIds.push_back(clientId);
  }
  return clientIds;
}

int CKestraneDlg::ClientIdOf(int index) {
  const DWORD_PTR clientId = m_clientList.GetItemData(index);
  // LB_ERR is -1, so a failed lookup becomes 0. Client numbers start at 1, so 0 matches no client:
  // GetSelectedClientIds leaves it out and FindConnection finds nothing for it.
  return clientId == static_cast<DWORD_PTR>(LB_ERR) ? 0 : static_cast<int>(clientId);
}

void CKestraneDlg::OnBnClickedSend() {
  // When this click stops a repeat, it sends nothing itself.
  if (StopRepeating()) return;
  UpdateData(TRUE);
  SendNow();
}

BOOL CKestraneDlg::SendNow() {
  const std::vector<int> clientIds = GetSelectedClientIds();
  if (clientIds.empty()) {
    MessageBox(u"Please select one client!", nullptr, MB_OK);
    return FALSE;
  }

  std::vector<CConnectionSocket*> connections;
  for (const int clientId : clientIds) {
    if (CClientSocket* connection = m_listenSocket.FindConnection(clientId)) connections.push_back(connection);
  }
  if (connections.empty()) return FALSE;
  return SendTypedText(connections, m_strSendText);
}

void CKestraneDlg::OnClientDisconnect() {
  // What still waits goes to the keeper from Draining(), so the connection can be deleted at once
  // without dropping it.
  EndSelectedClients([this](CClientSocket& connection) { connection.EndSending(Draining()); });
}

void CKestraneDlg::OnClientReset() {
  EndSelectedClients([](CClientSocket& connection) { connection.ResetOnClose(); });
}

void CKestraneDlg::EndSelectedClients(const std::function<void(CClientSocket&)>& prepareClose) {
  // The numbers are collected before the first close, because a close deletes list entries and
  // shifts the indexes of those below. A connection is looked up only when its turn comes, as
  // handling an earlier close may have removed it.
  for (const int clientId : GetSelectedClientIds()) {
    CClientSocket* connection = m_listenSocket.FindConnection(clientId);
    if (!connection) continue;
    prepareClose(*connection);
    // The road of a close by the peer: deleting the connection closes its socket.
    SendMessageW(m_hWnd, WM_CLIENT_CLOSE, static_cast<WPARAM>(clientId), 0);
  }
}

std::vector<CConnectionSocket*> CKestraneDlg::OpenConnections() {
  return std::vector<CConnectionSocket*>(m_listenSocket.m_connections.begin(), m_listenSocket.m_connections.end());
}

LRESULT CKestraneDlg::OnGetItemTip(WPARAM wParam, LPARAM lParam) {
  auto* tip = reinterpret_cast<ITEMTIP*>(lParam);
  if (wParam != IDC_CLIENT_LIST || !tip || !tip->text || tip->textMax <= 0) return 0;
  const CClientSocket* connection = m_listenSocket.FindConnection(ClientIdOf(tip->index));
  if (!connection) return 0;

  const CString text =
      FormatConnectionCounts(connection->m_counts, CurrentReceiveSettings().split.kind != SplitKind::Read);
  // One place is kept for the terminator: with textMax 80, a text of 100 characters is cut to 79
  // and the null goes to text[79].
  const auto length = static_cast<std::size_t>(std::min(text.GetLength(), tip->textMax - 1));
  std::copy_n(text.GetString(), length, tip->text);
  tip->text[length] = u'\0';
  return 1;
}
