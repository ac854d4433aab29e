// No sockets, for the start-up failure path: a reactor that opens none, current while it lives.
#include "platform/testing/Testing.h"
#include "platform/net/Winsock.h"
#include "platform/net/Reactor.h"

namespace testing_support {

struct SocketsUnavailable::Reactor : net::Reactor {
  net::sys::Result<int> OpenSocket() override { return {-1, WSAEAFNOSUPPORT}; }
};

SocketsUnavailable::SocketsUnavailable() : m_reactor(std::make_unique<Reactor>()) {}

SocketsUnavailable::~SocketsUnavailable() = default;

}  // namespace testing_support
