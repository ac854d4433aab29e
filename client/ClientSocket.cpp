#include "client/ClientSocket.h"

#include "client/DorvelMessages.h"
#include "client/TrustedCertificates.h"
#include "platform/text/LayerExtensions.h"
#include "platform/ui/WinApp.h"
#include "platform/ui/Wnd.h"
#include "shared/FormatSocketError.h"
#include "shared/MessageText.h"
#include "shared/replies/ReceivedMessage.h"

namespace {

// One row holds at most one read of this size.
constexpr std::size_t kRowBytes = 1024;

void Log(HWND window, const CString& text, LPARAM connectionState) {
  SendMessageW(window, WM_LOG_MESSAGE, TextParam(text), connectionState);
}

}  // namespace

CClientSocket::CClientSocket() : CConnectionSocket(kRowBytes) {}

void CClientSocket::OnConnect(int nErrorCode) {
  if (nErrorCode != 0) {
    ReportConnectFailure(nErrorCode);
    return;
  }
  Log(m_hNotifyWnd, u"Connect server successfully!", kConnectionUp);
}

void CClientSocket::ReportConnectFailure(int errorCode) {
  CString text = FormatSocketError(u"Client connect", errorCode);
  // The system may have no text for the id; the user must still learn that the attempt failed,
  // and the window must get its button back.
  if (text.IsEmpty()) text.Format(u" %s failed with error id %d.", u"Client connect", errorCode);
  if (m_bFailureBox) AfxMessageBox(text, MB_OK);
  Log(m_hNotifyWnd, text, kNoConnection);
  ShutdownAndClose();
}

BOOL CClientSocket::PrepareTls(const TlsSettings& settings) {
  std::string problem;
  if (UseTls(settings, FALSE, problem)) return TRUE;
  const CString text(FromUtf8("TLS settings refused: " + problem + "."));
  if (m_bFailureBox) AfxMessageBox(text, MB_OK);
  Log(m_hNotifyWnd, text, kNoConnection);
  Close();
  return FALSE;
}

void CClientSocket::OnTlsHandshake(int nErrorCode) {
  if (nErrorCode != 0) {
    Log(m_hNotifyWnd, CString(FromUtf8("TLS handshake failed: " + GetTlsProblem() + ".")), kNoConnection);
    Close();
    return;
  }
  const TlsPeerInfo info = GetTlsPeerInfo();
  std::string line = info.version + ", " + info.cipher;
  if (info.hasCertificate)
    line += "; certificate " + info.subject + ", issued by " + info.issuer + ", SHA-256 " + info.fingerprint;
  if (!info.verifyProblem.empty() && !TrustCertificate(info)) return;
  Log(m_hNotifyWnd, CString(FromUtf8(line)), kConnectionUp);
}

BOOL CClientSocket::TrustCertificate(const TlsPeerInfo& info) {
  CString address;
  UINT port = 0;
  GetPeerName(address, port);
  const std::string server = ToUtf8(address.view()) + ":" + std::to_string(port);
  const CTrustedCertificates trusted;
  if (info.hasCertificate && trusted.IsTrusted(server, info.fingerprint)) return TRUE;

  const std::string why = "The server's certificate is not trusted: " + info.verifyProblem + ".";
  // Reconnecting by itself, nobody is there to ask: the attempt fails, and the next one waits.
  if (!m_bFailureBox || !info.hasCertificate) {
    Log(m_hNotifyWnd, CString(FromUtf8(why + " Connection closed.")), kNoConnection);
    ShutdownAndClose();
    return FALSE;
  }
  const std::string question = why + "\n\nSHA-256 " + info.fingerprint + "\n\nTrust this certificate for " + server + "?";
  // NOTE: the box runs a loop of its own; nothing of the connection moves meanwhile, but the
  // window may close it.
  const CloseWatch watch(*this);
  const int answer = AfxMessageBox(CString(FromUtf8(question)), MB_YESNO | MB_ICONEXCLAMATION);
  if (watch.Closed()) return FALSE;
  if (answer == IDYES) {
    if (!trusted.Trust(server, info.fingerprint))
      Log(m_hNotifyWnd, CString(FromUtf8("Cannot keep the certificate in " + trusted.Path() + ".")), kConnectionUp);
    return TRUE;
  }
  Log(m_hNotifyWnd, u"The certificate was not trusted: connection closed.", kNoConnection);
  ShutdownAndClose();
  return FALSE;
}

CString CClientSocket::RowPrefix() const { return u"Server message: "; }

void CClientSocket::ListRow(const CString& row, const ReceivedRowMarks& marks) {
  // A text row of now goes as it always has, with lParam 0.
  const LPARAM details = marks.Plain() ? 0 : reinterpret_cast<LPARAM>(&marks);
  SendMessageW(m_hNotifyWnd, WM_RECV_MESSAGE, TextParam(row), details);
}

CString CClientSocket::NotReadingNotice(std::size_t bytesWaiting) const {
  CString text;
  text.Format(u"The server is not reading: %u bytes wait to be sent.", static_cast<unsigned>(bytesWaiting));
  return text;
}

CString CClientSocket::ImpossibleLengthNotice(long long length) const {
  CString text;
  text.Format(u"Server: length field gives %d bytes; listed as received.", static_cast<int>(length));
  return text;
}

// Not WM_LOG_MESSAGE: its lParam tells the window the connection's state, and the window then
// shows its fields again, which would take back a text being typed.
void CClientSocket::LogNotice(const CString& text) { SendMessageW(m_hNotifyWnd, WM_LAYER_NOTICE, TextParam(text), 0); }

void CClientSocket::OnClose(int nErrorCode) {
  // What the split held of the last message is listed before the end is.
  ListUnfinishedMessage();
  // A TLS stream cut short looks like its end to TCP: say so, once, before the end.
  if (TlsClosedWithoutCloseNotify()) Log(m_hNotifyWnd, u"The server closed without TLS close_notify.", kConnectionUp);
  CString text;
  if (nErrorCode != 0)
    text.Format(u"Client socket close error, error code:%d.", nErrorCode);
  else
    text = u"Close client socket successfully!";
  Log(m_hNotifyWnd, text, kNoConnection);
  ShutdownAndClose();
}

void CClientSocket::ShutdownAndClose() {
  winsock::shutdown(m_hSocket, SD_SEND);
  Close();
}

void CClientSocket::MessageReceived(std::string_view bytes) {
  const ReceivedMessage message{this, bytes};
  SendMessageW(m_hNotifyWnd, WM_MESSAGE_RECEIVED, ReceivedMessageParam(message), 0);
}
