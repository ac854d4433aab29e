// The thread's last error, the Winsock calls the programs make on a handle, and error texts.
#include "platform/net/Winsock.h"

#include <cstdlib>
#include <cstring>

#include "platform/net/ErrorIds.h"
#include "platform/net/Reactor.h"
#include "platform/net/SocketCalls.h"
#include "platform/net/SocketWatch.h"

namespace {

thread_local DWORD t_lastError = 0;

constexpr DWORD ERROR_INVALID_PARAMETER = 87;
constexpr DWORD ERROR_INSUFFICIENT_BUFFER = 122;
constexpr DWORD ERROR_MR_MID_NOT_FOUND = 317;

// The watch of a socket the layer opened and still holds; the descriptor's own calls are made
// only on those.
SocketWatch* WatchOf(SOCKET socket) {
  const net::Reactor* reactor = net::Reactor::Current();
  // Every watch a reactor holds is a socket's.
  return reactor ? static_cast<SocketWatch*>(reactor->Find(net::sys::ToFd(socket))) : nullptr;
}

int SocketError(DWORD error) {
  SetLastError(error);
  return SOCKET_ERROR;
}

}  // namespace

DWORD GetLastError() { return t_lastError; }

void SetLastError(DWORD error) { t_lastError = error; }

namespace winsock {

// The backlog keeps its meaning (connections wait until accepted) through the system's longest
// queue, whatever length is asked: see net::sys::Listen.
int listen(SOCKET socket, int /*backlog*/) {
  SocketWatch* watch = WatchOf(socket);
  if (!watch) return SocketError(WSAENOTSOCK);
  if (DWORD error = net::sys::Listen(net::sys::ToFd(socket))) return SocketError(error);
  if (DWORD error = watch->StartListening()) return SocketError(error);
  return 0;
}

int shutdown(SOCKET socket, int how) {
  SocketWatch* watch = WatchOf(socket);
  if (!watch) return SocketError(WSAENOTSOCK);
  // A TLS stream ends with close_notify, then the FIN: the peer knows it was not cut short.
  if (how != SD_RECEIVE) {
    if (net::tls::TlsSession* tls = watch->Tls()) tls->SendCloseNotify();
  }
  // SD_RECEIVE, SD_SEND and SD_BOTH have the values of SHUT_RD, SHUT_WR and SHUT_RDWR.
  if (DWORD error = net::sys::Shutdown(net::sys::ToFd(socket), how)) return SocketError(error);
  if (how == SD_RECEIVE || how == SD_BOTH) {
    if (DWORD error = watch->ReceivingShutDown()) return SocketError(error);
  }
  return 0;
}

int setsockopt(SOCKET socket, int level, int optionName, const char* value, int valueLength) {
  if (!WatchOf(socket)) return SocketError(WSAENOTSOCK);
  if (level != SOL_SOCKET || optionName != SO_LINGER) return SocketError(WSAENOPROTOOPT);
  if (!value || valueLength < static_cast<int>(sizeof(LINGER))) return SocketError(WSAEFAULT);
  LINGER option{};
  std::memcpy(&option, value, sizeof(option));
  if (DWORD error = net::sys::SetLinger(net::sys::ToFd(socket), option.l_onoff != 0, option.l_linger)) {
    return SocketError(error);
  }
  return 0;
}

}  // namespace winsock

DWORD FormatMessageW(DWORD flags, const void* /*source*/, DWORD messageId, DWORD /*languageId*/, LPWSTR buffer,
                     DWORD size, void* /*arguments*/) {
  if ((flags & FORMAT_MESSAGE_ALLOCATE_BUFFER) && buffer) *reinterpret_cast<LPWSTR*>(buffer) = nullptr;
  if (!(flags & FORMAT_MESSAGE_FROM_SYSTEM) || !buffer) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  const std::u16string text = net::ErrorText(messageId);
  if (text.empty()) {
    SetLastError(ERROR_MR_MID_NOT_FOUND);
    return 0;
  }
  const auto length = static_cast<DWORD>(text.size());
  if (flags & FORMAT_MESSAGE_ALLOCATE_BUFFER) {
    auto* copy = static_cast<LPWSTR>(std::malloc((text.size() + 1) * sizeof(WCHAR)));
    if (!copy) {
      SetLastError(WSAENOBUFS);
      return 0;
    }
    std::memcpy(copy, text.c_str(), (text.size() + 1) * sizeof(WCHAR));
    *reinterpret_cast<LPWSTR*>(buffer) = copy;
    return length;
  }
  if (size <= length) {
    SetLastError(ERROR_INSUFFICIENT_BUFFER);
    return 0;
  }
  std::memcpy(buffer, text.c_str(), (text.size() + 1) * sizeof(WCHAR));
  return length;
}

HLOCAL LocalFree(HLOCAL memory) {
  std::free(memory);
  return nullptr;
}
