#include "server/ClientSocket.h"

#include "platform/ui/Wnd.h"
#include "server/KestraneMessages.h"
#include "shared/MessageText.h"
#include "shared/replies/ReceivedMessage.h"

namespace {
// One row holds at most one read of this size.
constexpr std::size_t kRowBytes = 8192;
}  // namespace

CClientSocket::CClientSocket() : CConnectionSocket(kRowBytes) {}

CString CClientSocket::RowPrefix() const {
  CString prefix;
  prefix.Format(u"Client%d message: ", m_nClientId);
  return prefix;
}

void CClientSocket::ListRow(const CString& row, const ReceivedRowMarks& marks) {
  // A text row of now goes as it always has, with lParam 0.
  const LPARAM details = marks.Plain() ? 0 : reinterpret_cast<LPARAM>(&marks);
  SendMessageW(m_hNotifyWnd, WM_RECV_MESSAGE, TextParam(row), details);
}

CString CClientSocket::NotReadingNotice(std::size_t bytesWaiting) const {
  CString text;
  text.Format(u"Client%d is not reading: %u bytes wait to be sent.", m_nClientId, static_cast<unsigned>(bytesWaiting));
  return text;
}

void CClientSocket::OnTlsHandshake(int nErrorCode) {
  CString line;
  line.Format(u"Client%d: ", m_nClientId);
  if (nErrorCode != 0) {
    line += CString(FromUtf8("TLS handshake failed: " + GetTlsProblem() + "."));
  } else {
    const TlsPeerInfo info = GetTlsPeerInfo();
    std::string agreed = info.version + ", " + info.cipher;
    if (info.hasCertificate) agreed += "; client certificate " + info.subject;
    line += CString(FromUtf8(agreed + "."));
  }
  SendMessageW(m_hNotifyWnd, WM_LOG_MESSAGE, TextParam(line), 0);
}

CString CClientSocket::ImpossibleLengthNotice(long long length) const {
  CString text;
  text.Format(u"Client%d: length field gives %d bytes; listed as received.", m_nClientId, static_cast<int>(length));
  return text;
}

void CClientSocket::LogNotice(const CString& text) { SendMessageW(m_hNotifyWnd, WM_LOG_MESSAGE, TextParam(text), 0); }

void CClientSocket::OnClose(int /*nErrorCode*/) {
  // A TLS stream cut short looks like its end to TCP: say so before the end.
  if (TlsClosedWithoutCloseNotify()) {
    CString line;
    line.Format(u"Client%d: closed without TLS close_notify.", m_nClientId);
    SendMessageW(m_hNotifyWnd, WM_LOG_MESSAGE, TextParam(line), 0);
  }
  // NOTE: the window deletes this object while handling the message; touch nothing afterwards.
  SendMessageW(m_hNotifyWnd, WM_CLIENT_CLOSE, static_cast<WPARAM>(m_nClientId), 0);
}

void CClientSocket::ResetOnClose() {
  const LINGER abortive{1, 0};
  winsock::setsockopt(m_hSocket, SOL_SOCKET, SO_LINGER, reinterpret_cast<const char*>(&abortive), sizeof abortive);
}

void CClientSocket::MessageReceived(std::string_view bytes) {
  const ReceivedMessage message{this, bytes};
  SendMessageW(m_hNotifyWnd, WM_MESSAGE_RECEIVED, ReceivedMessageParam(message), 0);
}

CString CClientSocket::LogName() const {
  CString name;
  name.Format(u"Client%d", m_nClientId);
  return name;
}
