/*
 * Passes socket events to the receive and send paths, and decides what becomes of waiting bytes
 * when a connection ends: EndSending hands them to a keeper, Close drops them.
 */
#include "shared/ConnectionSocket.h"

#include "shared/sending/DrainingSockets.h"
#include "shared/sending/OrderlyEnd.h"

SendResult CConnectionSocket::SendBytes(std::string_view bytes) {
  SendResult result;
  result.outcome = m_sendPath.Send(*this, bytes);
  if (result.outcome == SendOutcome::Refused && m_sendPath.FirstRefusal())
    result.notice = NotReadingNotice(m_sendPath.Waiting());
  return result;
}

void CConnectionSocket::EndSending(DrainingSockets& keeper) {
  if (m_hSocket == INVALID_SOCKET) return;
  if (m_sendPath.Empty()) {
    ShutDownSendingAndDiscard(*this);
    return;
  }
  OutgoingQueue waiting = m_sendPath.TakeWaiting();
  keeper.Finish(Detach(), std::move(waiting));
}

int CConnectionSocket::Send(const void* buffer, int length, int flags) {
  const int sent = CAsyncSocket::Send(buffer, length, flags);
  // The socket may take less than asked: of 100 bytes with 40 taken, bytesSent grows by 40 and
  // sends by 1. A failed send counts nothing.
  if (sent > 0) {
    m_counts.bytesSent += static_cast<std::uint64_t>(sent);
    ++m_counts.sends;
  }
  return sent;
}

void CConnectionSocket::Close() {
  m_sendPath.Drop();
  m_life.reset();  // what was given out expires; the next connection gets a life of its own
  CAsyncSocket::Close();
}

void CConnectionSocket::OnReceive(int /*nErrorCode*/) { m_receivePath.Receive(); }

void CConnectionSocket::OnSend(int /*nErrorCode*/) { m_sendPath.SendWaiting(*this); }
