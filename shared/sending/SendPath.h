#pragma once
// The one road of bytes to a connection, for whatever sends them (Send, a repeat's beat, sending
// to several): what the socket takes goes at once, the rest waits in the connection's queue and
// goes, in order, as the socket can take more (OnSend). A text is queued whole or refused whole,
// never cut. The socket's own Send counts and captures what the kernel takes.
#include <string_view>

#include "platform/net/AsyncSocket.h"
#include "shared/sending/OutgoingQueue.h"

enum class SendOutcome {
  Taken,    // sent, or waits whole behind what was there
  Refused,  // it would pass the queue's bound: nothing of it goes
  Failed,   // the socket cannot send (not connected, or the connection broke)
};

class SendPath {
 public:
  SendPath() = default;
  explicit SendPath(OutgoingQueue waiting) : m_queue(std::move(waiting)) {}

  SendOutcome Send(CAsyncSocket& socket, std::string_view bytes);
  // The socket can take more: sends what waits, as much as it takes. FALSE when the socket
  // failed, and what waited is dropped.
  bool SendWaiting(CAsyncSocket& socket);

  bool Empty() const { return m_queue.Empty(); }
  std::size_t Waiting() const { return m_queue.Size(); }
  // True once for each run of refusals, until the queue drains: the log says so once.
  bool FirstRefusal();
  // The connection has ended: what waits will never go.
  void Drop();
  // What waits, for another socket to finish sending it.
  OutgoingQueue TakeWaiting();

 private:
  OutgoingQueue m_queue;
  bool m_refusalSaid = false;
};
