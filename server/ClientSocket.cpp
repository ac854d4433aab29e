#include "server/ClientSocket.h"

#include <array>
#include <vector>

#include "platform/ui/Wnd.h"
#include "server/KestraneMessages.h"
#include "shared/MessageText.h"
#include "shared/ReceivedRow.h"

namespace {
constexpr int kReceiveBufferSize = 8192;
// Unread bytes at the close would make it a reset; this much is read and dropped first. A peer
// that keeps sending faster than that gets the reset: it is not listening to the end anyway.
constexpr int kDiscardReads = 16;
constexpr int kDiscardBufferSize = 65536;
}

void CClientSocket::OnReceive(int /*nErrorCode*/) {
  // Only the bytes the read wrote are looked at, so the buffer is not cleared first; a failed
  // read or the end of the stream gives an empty text.
  std::array<char, kReceiveBufferSize> buffer;
  const int received = Receive(buffer.data(), kReceiveBufferSize, 0);
  if (received > 0) {
    m_counts.bytesReceived += static_cast<std::uint64_t>(received);
    ++m_counts.reads;
  }

  CString line;
  line.Format(u"Client%d message: ", m_nClientId);
  AppendReceivedBytes(line, buffer.data(), received > 0 ? static_cast<std::size_t>(received) : 0);
  SendMessageW(m_hNotifyWnd, WM_RECV_MESSAGE, TextParam(line), 0);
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
