#include "shared/sending/DrainingSockets.h"

#include <algorithm>
#include <array>

#include "shared/sending/OrderlyEnd.h"
#include "shared/sending/SendPath.h"

// One connection being finished: its send path, and nothing listed.
class DrainingSockets::Socket final : public CAsyncSocket {
 public:
  Socket(DrainingSockets& keeper, OutgoingQueue waiting) : m_keeper(keeper), m_sendPath(std::move(waiting)) {}

  // NOTE: each of these may end in Done, which deletes this object: it is their last step.
  void SendWaiting() {
    m_sendPath.SendWaiting(*this);
    if (!m_sendPath.Empty()) return;
    ShutDownSendingAndDiscard(*this);
    m_keeper.Done(*this);
  }

 protected:
  void OnSend(int /*nErrorCode*/) override { SendWaiting(); }
  void OnReceive(int /*nErrorCode*/) override {
    std::array<char, 65536> dropped;
    Receive(dropped.data(), static_cast<int>(dropped.size()), 0);
  }
  void OnClose(int /*nErrorCode*/) override { m_keeper.Done(*this); }

 private:
  DrainingSockets& m_keeper;
  SendPath m_sendPath;
};

DrainingSockets::DrainingSockets() = default;

DrainingSockets::~DrainingSockets() = default;

void DrainingSockets::Finish(SOCKET socket, OutgoingQueue waiting) {
  if (socket == INVALID_SOCKET) return;
  auto draining = std::make_unique<Socket>(*this, std::move(waiting));
  if (!draining->Attach(socket)) return;  // closed: it could never be told of room to send
  Socket& added = *m_sockets.emplace_back(std::move(draining));
  // The peer may have read meanwhile; if not, this watches for room.
  added.SendWaiting();
}

void DrainingSockets::Done(Socket& socket) {
  const auto found = std::find_if(m_sockets.begin(), m_sockets.end(),
                                  [&socket](const std::unique_ptr<Socket>& held) { return held.get() == &socket; });
  if (found != m_sockets.end()) m_sockets.erase(found);
}
