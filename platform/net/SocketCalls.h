#pragma once
// Each socket system call the layer makes, wrapped once, and the address conversions. A call that
// makes something returns it in a Result; a call that makes nothing returns 0 or the Winsock id of
// its failure. None of them touches the thread's last error: that is the public calls' business.
// The system's socket headers stay behind this file: only the layer's net/ sources include them.
// The calls that make up a connection's life (an accept, a connect found done, each receive and
// send, a shutdown for sending, the close, and an end or reset that a peek finds) also tell the
// connection tap, when one listens (ConnectionTap.h).
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

#include "platform/text/WinTypes.h"

namespace net::sys {

// What a call made (a descriptor, a byte count), or the id of why it failed.
template <typename Value>
struct Result {
  Value value{};
  DWORD error = 0;
  bool ok() const { return error == 0; }
};

// An IPv4 address and port, both in host byte order.
struct Endpoint {
  std::uint32_t address = 0;
  std::uint16_t port = 0;
};
constexpr std::uint32_t kAnyAddress = 0;
constexpr std::uint32_t kBroadcastAddress = 0xFFFFFFFF;

// Only dotted IPv4 text names an address here.
std::optional<std::uint32_t> ParseDotted(const std::string& text);
// A dotted address as it is, any other text looked up: the first IPv4 address found.
Result<std::uint32_t> Resolve(const std::string& host);
std::string DottedText(std::uint32_t address);
// The system's own form of an endpoint (a sockaddr_in) into a caller's buffer, cut to its size;
// returns the form's full size.
int CopySystemAddress(const Endpoint& endpoint, void* buffer, int size);

// A descriptor the layer may call a socket: a SOCKET value that fits a file descriptor.
int ToFd(SOCKET socket);

// IPv4 TCP, non-blocking and close-on-exec.
Result<int> Socket();
Result<int> Accept(int fd, Endpoint* peer);  // non-blocking and close-on-exec as well
DWORD Bind(int fd, const Endpoint& address);
// Listens with the longest queue of completed connections the system allows (SOMAXCONN, or
// more where net.core.somaxconn says so). Linux does not refuse a connection beyond a full
// queue as other systems do: it drops the handshake's last packet and the client believes it is
// connected. So any shorter queue loses connections silently whenever the loop is busy a moment.
DWORD Listen(int fd);
// 0 when connected at once, WSAEINPROGRESS while under way, or the id of the failure.
DWORD Connect(int fd, const Endpoint& address);
DWORD Shutdown(int fd, int how);
DWORD Close(int fd);
DWORD SetReuseAddress(int fd);
// SO_LINGER: on with 0 seconds, the close that follows resets the connection.
DWORD SetLinger(int fd, bool on, int seconds);
// The outcome of a finished connect: 0 or the id.
DWORD PendingError(int fd);
DWORD PeerName(int fd, Endpoint* address);
DWORD SockName(int fd, Endpoint* address);
// A send never raises SIGPIPE and never blocks.
Result<std::size_t> Send(int fd, const void* buffer, std::size_t length, int flags);
Result<std::size_t> Receive(int fd, void* buffer, std::size_t length, int flags);
// The same two calls, untold to the tap: a TLS session carries records through them, and the
// capture is told the application's bytes by the session's socket instead.
Result<std::size_t> SendRecord(int fd, const void* buffer, std::size_t length);
Result<std::size_t> ReceiveRecord(int fd, void* buffer, std::size_t length);

// Whether a descriptor is readable (a listening socket: a connection waits), without waiting.
bool HasInput(int fd);

// The one set every socket is watched through (epoll: level-triggered, close-on-exec). Made
// within the descriptor reserve's rule, like a socket.
Result<int> NewReadySet();
// Watches a descriptor in the set for reading, writing, both or neither, with a tag that comes
// back with its readiness. One watched for neither is taken out of the set: the kernel reports
// hang-ups and errors whatever is asked, and a level-triggered set would report them without end.
// *inSet says whether the descriptor is in the set, before and after.
DWORD WatchInSet(int set, int fd, std::uint64_t tag, bool read, bool write, bool* inSet);
// A descriptor the set found ready. Hang-ups and errors count as both, as poll's callers read
// them: what the socket holds is decided by the calls that follow, not by the kind of wake-up.
struct Readiness {
  std::uint64_t tag;
  bool readable;
  bool writable;
};
// Takes at most max ready descriptors, without waiting.
Result<int> TakeReady(int set, Readiness* ready, int max);

// What a one-byte peek found on a connected socket.
enum class Peek { Data, EndOfStream, Nothing, Error };
Peek PeekOne(int fd, DWORD* errorId);
// How many bytes wait to be read, without reading them; 0 when none do or it cannot be told.
std::size_t BytesWaiting(int fd);

}  // namespace net::sys
