#include "client/ClientSocket.h"

#include "client/DorvelMessages.h"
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
