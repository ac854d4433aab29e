#pragma once
// One accepted connection of the server: shows what its peer sends and reports its close.
// Owned by the listening socket's registry, which deletes it while handling the close report.
#include "platform/net/AsyncSocket.h"

class CClientSocket : public CAsyncSocket {
 public:
  HWND m_hNotifyWnd = nullptr;
  int m_nClientId = 0;

 protected:
  void OnReceive(int nErrorCode) override;
  void OnClose(int nErrorCode) override;
};
