#pragma once
// Dorvel's one connection to a server: reports whether the attempt succeeded, lists what the
// server sends as "Server message: " rows and reports the end of the connection. A member of the
// window, reused for every connection; only the socket inside comes and goes.
#include "shared/ConnectionSocket.h"

class CClientSocket : public CConnectionSocket {
 public:
  CClientSocket();

  HWND m_hNotifyWnd = nullptr;
  // Whether a failed attempt is shown in a box as well as logged; not while the window reconnects
  // by itself, where a box every attempt would pile up.
  BOOL m_bFailureBox = TRUE;

  // Reports a failed connection attempt (box and log line) and closes the socket. Also used
  // when the attempt fails at once, so that the window never waits for a notification that
  // cannot come.
  void ReportConnectFailure(int errorCode);
  // Before Connect, with TLS chosen: the session the connection will carry. FALSE when a file the
  // settings name is refused, said as a failed attempt is (box and log line), the socket closed.
  BOOL PrepareTls(const TlsSettings& settings);

 protected:
  void OnConnect(int nErrorCode) override;
  void OnClose(int nErrorCode) override;
  // What was agreed and whom the certificate names; one that cannot be verified is trusted only
  // as the user says, in a box (never while reconnecting by itself), or from an earlier Yes.
  void OnTlsHandshake(int nErrorCode) override;
  CString RowPrefix() const override;
  void ListRow(const CString& row, const ReceivedRowMarks& marks) override;
  CString ImpossibleLengthNotice(long long length) const override;
  void LogNotice(const CString& text) override;
  CString NotReadingNotice(std::size_t bytesWaiting) const override;
  void MessageReceived(std::string_view bytes) override;

 private:
  void ShutdownAndClose();
  // TRUE when the connection may go on with this certificate.
  BOOL TrustCertificate(const TlsPeerInfo& info);
};
