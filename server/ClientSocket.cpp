#include "server/ClientSocket.h"

#include <array>
#include <vector>

#include "platform/ui/Wnd.h"
#include "server/KestraneMessages.h"
#include "shared/MessageText.h"
#include "shared/receiving/ReceivedPieces.h"
#include "shared/receiving/ReceivedRow.h"

namespace {
// One row holds at most one read of this size ...
constexpr std::size_t kPieceBytes = 8192;
// ... and a flood is taken this many at a time, cut where reads of one piece would cut it.
constexpr int kReceiveBytes = 8 * static_cast<int>(kPieceBytes);
// Unread bytes at the close would make it a reset; this much is read and dropped first. A peer
// that keeps sending faster than that gets the reset: it is not listening to the end anyway.
constexpr int kDiscardReads = 16;
constexpr int kDiscardBufferSize = 65536;
}

void CClientSocket::OnReceive(int /*nErrorCode*/) {
  // Only the bytes the read wrote are looked at, so the buffer is not cleared first; a failed
  // read or the end of the stream gives an empty text.
  std::array<char, kReceiveBytes> buffer;
  const int received = Receive(buffer.data(), kReceiveBytes, 0);
  if (received > 0) {
    m_counts.bytesReceived += static_cast<std::uint64_t>(received);
    m_counts.reads += ReceivedPieceCount(received, kPieceBytes);
  }

  // NOTE: a row's handler may run a nested loop (an error box) that delivers this connection's
  // close, and the window deletes the connection then: the rest of the receive goes unlisted, as
  // bytes unread at a close do, and nothing of this object is touched after that.
  const CloseWatch watch(*this);
  const HWND window = m_hNotifyWnd;
  const int clientId = m_nClientId;
  ForEachReceivedPiece(buffer.data(), received, kPieceBytes, [&](const char* bytes, std::size_t size) {
    CString line;
    line.Format(u"Client%d message: ", clientId);
    AppendReceivedBytes(line, bytes, size);
    SendMessageW(window, WM_RECV_MESSAGE, TextParam(line), 0);
    return !watch.Closed();
  });
}

void CClientSocket::OnClose(int /*nErrorCode*/) {
  // NOTE: the window deletes this object while handling the message; touch nothing afterwards.
  SendMessageW(m_hNotifyWnd, WM_CLIENT_CLOSE, static_cast<WPARAM>(m_nClientId), 0);
}

int CClientSocket::Send(const void* buffer, int length, int flags) {
  const int sent = CAsyncSocket::Send(buffer, length, flags);
  if (sent > 0) {
    m_counts.bytesSent += static_cast<std::uint64_t>(sent);
    ++m_counts.sends;
  }
  return sent;
}

void CClientSocket::ShutDownSending() {
  winsock::shutdown(m_hSocket, SD_SEND);
  // What the peer sent meanwhile is dropped unlisted, as when the peer closes.
  std::vector<char> discarded(kDiscardBufferSize);
  for (int i = 0; i < kDiscardReads; ++i) {
    if (Receive(discarded.data(), kDiscardBufferSize, 0) < kDiscardBufferSize) break;
  }
}

void CClientSocket::ResetOnClose() {
  const LINGER abortive{1, 0};
  winsock::setsockopt(m_hSocket, SOL_SOCKET, SO_LINGER, reinterpret_cast<const char*>(&abortive), sizeof abortive);
}
