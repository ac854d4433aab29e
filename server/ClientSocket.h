#pragma once
// One accepted connection of the server: shows what its peer sends, reports its close and counts
// what passes. Owned by the listening socket's registry, which deletes it while handling the
// close report, whoever closed.
#include "platform/net/AsyncSocket.h"
#include "shared/ConnectionCounts.h"

class CClientSocket : public CAsyncSocket {
 public:
  HWND m_hNotifyWnd = nullptr;
  int m_nClientId = 0;
  ConnectionCounts m_counts;

  int Send(const void* buffer, int length, int flags = 0) override;
  // Before the close that ends the connection from this side: in order, the peer reading every
  // byte sent so far and then the end of the stream ...
  void ShutDownSending();
  // ... or at once, the peer's next read failing with a reset.
  void ResetOnClose();

 protected:
  void OnReceive(int nErrorCode) override;
  void OnClose(int nErrorCode) override;
};
