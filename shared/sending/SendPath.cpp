// Sending through the connection's queue.
#include "shared/sending/SendPath.h"

#include <algorithm>
#include <climits>
#include <utility>

namespace {

// One send asks for at most this much: the kernel takes no more at once anyway.
constexpr std::size_t kMaxSendCall = INT_MAX / 2;

}  // namespace

SendOutcome SendPath::Send(CAsyncSocket& socket, std::string_view bytes) {
  if (socket.m_hSocket == INVALID_SOCKET) return SendOutcome::Failed;
  if (!m_queue.Fits(bytes.size())) return SendOutcome::Refused;
  const bool sending = !m_queue.Empty();
  // Behind what waits, never beside it: when something waits, OnSend is already due.
  m_queue.Append(bytes);
  if (sending) return SendOutcome::Taken;
  return SendWaiting(socket) ? SendOutcome::Taken : SendOutcome::Failed;
}

bool SendPath::SendWaiting(CAsyncSocket& socket) {
  while (!m_queue.Empty()) {
    const std::string_view next = m_queue.Front();
    const int sent = socket.Send(next.data(), static_cast<int>(std::min(next.size(), kMaxSendCall)), 0);
    // Would block: the socket now watches for room, and OnSend sends the rest.
    if (sent == SOCKET_ERROR && GetLastError() == WSAEWOULDBLOCK) return true;
    // Anything else, and a stream socket that takes nothing: the connection is ending, and its
    // close comes next.
    if (sent <= 0) {
      Drop();
      return false;
    }
    m_queue.Consume(static_cast<std::size_t>(sent));
  }
  m_refusalSaid = false;
  return true;
}

bool SendPath::FirstRefusal() { return !std::exchange(m_refusalSaid, true); }

void SendPath::Drop() {
  m_queue.Clear();
  m_refusalSaid = false;
}

OutgoingQueue SendPath::TakeWaiting() {
  OutgoingQueue waiting = std::move(m_queue);
  m_queue = OutgoingQueue();
  m_refusalSaid = false;
  return waiting;
}
