#pragma once
// The server's listening socket and the registry of the connections it accepted. The registry
// owns the connection objects; they are deleted when their close is reported, and left to end
// with the process when the program ends.
#include <list>

#include "platform/net/AsyncSocket.h"
#include "server/ClientSocket.h"

class CListenSocket : public CAsyncSocket {
 public:
  // The first registered connection with this number, or null.
  CClientSocket* FindConnection(int clientId) const;
  // Unlinks and deletes the connection with this number, if there is one.
  void RemoveConnection(int clientId);

  std::list<CClientSocket*> m_connections;
  HWND m_hNotifyWnd = nullptr;
  int m_nClientCount = 0;

 protected:
  void OnAccept(int nErrorCode) override;
};
