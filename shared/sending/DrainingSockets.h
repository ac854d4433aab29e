#pragma once
// The connections ended from this side while bytes still waited to go out: each sends what waits
// as its peer reads, then the end of its stream, and closes; what the peer sends meanwhile is
// dropped unlisted. Owns them: each is deleted when it is done, or when its peer closes or resets
// first, and any still sending when the keeper goes are closed then.
#include <cstddef>
#include <memory>
#include <vector>

#include "platform/net/AsyncSocket.h"
#include "shared/sending/OutgoingQueue.h"

class DrainingSockets {
 public:
  DrainingSockets();
  ~DrainingSockets();
  DrainingSockets(const DrainingSockets&) = delete;
  DrainingSockets& operator=(const DrainingSockets&) = delete;

  // Takes a connected socket, let go of by its object, with what waits to be sent on it.
  void Finish(SOCKET socket, OutgoingQueue waiting);
  std::size_t Count() const { return m_sockets.size(); }

 private:
  class Socket;
  void Done(Socket& socket);

  std::vector<std::unique_ptr<Socket>> m_sockets;
};
