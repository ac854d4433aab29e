/*
 * Accepts a client, gives it the next number and reports it to the window; later finds or deletes
 * it by that number. OnAccept registers the connection before it sends the messages, so a handler
 * can already find it, and does not touch the pointer once the first is sent, since a handler may
 * delete it.
 */
#include "server/ListenSocket.h"

#include <algorithm>

#include "platform/text/Time.h"
#include "platform/ui/Wnd.h"
#include "server/KestraneMessages.h"
#include "shared/MessageText.h"

void CListenSocket::OnAccept(int nErrorCode) {
  if (nErrorCode != 0) return;

  auto* connection = new CClientSocket;
  connection->m_hNotifyWnd = m_hNotifyWnd;
  if (!Accept(*connection)) {
    // Read before the delete, which may change the thread's last error.
    const int error = static_cast<int>(GetLastError());
    delete connection;
    CString text;
    text.Format(u"Accept error, error code: %d.", error);
    SendMessageW(m_hNotifyWnd, WM_LOG_MESSAGE, TextParam(text), 0);
    return;
  }
  m_connections.push_back(connection);
  // A time that cannot be converted shows as midnight rather than costing the connection.
  const __time64_t now = _time64(nullptr);
  _localtime64_s(&connection->m_counts.connectedAt, &now);

  CString address;
  UINT port = 0;
  connection->GetPeerName(address, port);
  // Counted only after a successful accept, so a failed one uses up no number; the first client is
  // 1.
  connection->m_nClientId = ++m_nClientCount;

  CString entry;
  entry.Format(u"%d: Client%d IP: ", connection->m_nClientId, connection->m_nClientId);
  entry += address;
  SendMessageW(m_hNotifyWnd, WM_ADD_CLIENT, TextParam(entry), static_cast<LPARAM>(connection->m_nClientId));
  entry += u" connected!";
  SendMessageW(m_hNotifyWnd, WM_LOG_MESSAGE, TextParam(entry), 0);
}

CClientSocket* CListenSocket::FindConnection(int clientId) const {
  auto found = std::find_if(m_connections.begin(), m_connections.end(),
                            [clientId](const CClientSocket* c) { return c->m_nClientId == clientId; });
  return found == m_connections.end() ? nullptr : *found;
}

void CListenSocket::RemoveConnection(int clientId) {
  auto found = std::find_if(m_connections.begin(), m_connections.end(),
                            [clientId](const CClientSocket* c) { return c->m_nClientId == clientId; });
  if (found == m_connections.end()) return;
  CClientSocket* connection = *found;
  // Unlinked first, so the registry holds no dangling pointer while the destructor runs.
  m_connections.erase(found);
  delete connection;
}
