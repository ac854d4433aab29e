#include "shared/sending/OrderlyEnd.h"

#include <vector>

namespace {
// Unread bytes at the close would make it a reset; this much is read and dropped first. A peer
// that keeps sending faster than that gets the reset: it is not listening to the end anyway.
constexpr int kDiscardReads = 16;
constexpr int kDiscardBufferSize = 65536;
}  // namespace

void ShutDownSendingAndDiscard(CAsyncSocket& socket) {
  winsock::shutdown(socket.m_hSocket, SD_SEND);
  std::vector<char> discarded(kDiscardBufferSize);
  for (int i = 0; i < kDiscardReads; ++i) {
    if (socket.Receive(discarded.data(), kDiscardBufferSize, 0) < kDiscardBufferSize) break;
  }
}
