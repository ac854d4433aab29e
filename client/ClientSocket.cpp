#include "client/ClientSocket.h"

#include <array>

#include "client/DorvelMessages.h"
#include "platform/ui/WinApp.h"
#include "platform/ui/Wnd.h"
#include "shared/FormatSocketError.h"
#include "shared/MessageText.h"
#include "shared/ReceivedRow.h"

namespace {

constexpr int kReceiveBufferSize = 1024;

void Log(HWND window, const CString& text, LPARAM connectionState) {
  SendMessageW(window, WM_LOG_MESSAGE, TextParam(text), connectionState);
}

}  // namespace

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

void CClientSocket::OnReceive(int /*nErrorCode*/) {
  // Only the bytes the read wrote are looked at, so the buffer is not cleared first; a failed
  // read or the end of the stream gives an empty text.
  std::array<char, kReceiveBufferSize> buffer;
  const int received = Receive(buffer.data(), kReceiveBufferSize, 0);

  CString line(u"Server message: ");
  AppendReceivedBytes(line, buffer.data(), received > 0 ? static_cast<std::size_t>(received) : 0);
  SendMessageW(m_hNotifyWnd, WM_RECV_MESSAGE, TextParam(line), 0);
}

void CClientSocket::OnClose(int nErrorCode) {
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
