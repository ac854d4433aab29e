#include "client/ClientSocket.h"

#include <array>

#include "client/DorvelMessages.h"
#include "platform/ui/WinApp.h"
#include "platform/ui/Wnd.h"
#include "shared/FormatSocketError.h"
#include "shared/MessageText.h"
#include "shared/receiving/ReceivedPieces.h"
#include "shared/receiving/ReceivedRow.h"

namespace {

// One row holds at most one read of this size ...
constexpr std::size_t kPieceBytes = 1024;
// ... and a flood is taken this many at a time, cut where reads of one piece would cut it.
constexpr int kReceiveBytes = 64 * static_cast<int>(kPieceBytes);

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
  std::array<char, kReceiveBytes> buffer;
  const int received = Receive(buffer.data(), kReceiveBytes, 0);

  // NOTE: a row's handler may run a nested loop (an error box) in which the connection ends: the
  // rest of the receive then goes unlisted, as bytes unread at a close do.
  const CloseWatch watch(*this);
  const HWND window = m_hNotifyWnd;
  ForEachReceivedPiece(buffer.data(), received, kPieceBytes, [&](const char* bytes, std::size_t size) {
    CString line(u"Server message: ");
    AppendReceivedBytes(line, bytes, size);
    SendMessageW(window, WM_RECV_MESSAGE, TextParam(line), 0);
    return !watch.Closed();
  });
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
