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
  if (!m_queue.Empty()) {
    // Behind what waits, never beside it; OnSend is already due.
    m_queue.Append(bytes);
    return SendOutcome::Taken;
  }
  while (!bytes.empty()) {
    const int length = static_cast<int>(std::min(bytes.size(), kMaxSendCall));
    const int sent = socket.Send(bytes.data(), length, 0);
    if (sent == SOCKET_ERROR) {
      if (GetLastError() != WSAEWOULDBLOCK) return SendOutcome::Failed;
      // The socket now watches for room, and OnSend sends the rest.
      m_queue.Append(bytes);
      return SendOutcome::Taken;
    }
    if (sent == 0) return SendOutcome::Failed;  // a stream socket that takes nothing and says nothing
    bytes.remove_prefix(static_cast<std::size_t>(sent));
  }
  return SendOutcome::Taken;
}

void SendPath::SendWaiting(CAsyncSocket& socket) {
  while (!m_queue.Empty()) {
    const std::string_view next = m_queue.Front();
    const int sent = socket.Send(next.data(), static_cast<int>(std::min(next.size(), kMaxSendCall)), 0);
    if (sent == SOCKET_ERROR) {
      // Would block: watched for room again. Anything else: the connection is ending, and its
      // close comes next.
      if (GetLastError() != WSAEWOULDBLOCK) Drop();
      return;
    }
    if (sent == 0) {
      Drop();
      return;
    }
    m_queue.Consume(static_cast<std::size_t>(sent));
  }
  m_refusalSaid = false;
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
