#pragma once
// One accepted connection of the server: lists what its peer sends as "ClientN message: " rows
// and reports its close. Owned by the listening socket's registry, which deletes it while
// handling the close report, whoever closed.
#include "shared/ConnectionSocket.h"

class CClientSocket : public CConnectionSocket {
 public:
  CClientSocket();

  HWND m_hNotifyWnd = nullptr;
  int m_nClientId = 0;

  // Before the close that ends the connection from this side: the peer's next read fails with a
  // reset, and nothing that waits is sent.
  void ResetOnClose();

 protected:
  void OnClose(int nErrorCode) override;
  // What was agreed, or why not; a failed handshake's close follows.
  void OnTlsHandshake(int nErrorCode) override;
  CString RowPrefix() const override;
  void ListRow(const CString& row, const ReceivedRowMarks& marks) override;
  CString ImpossibleLengthNotice(long long length) const override;
  void LogNotice(const CString& text) override;
  CString NotReadingNotice(std::size_t bytesWaiting) const override;
  void MessageReceived(std::string_view bytes) override;
  CString LogName() const override;
};
