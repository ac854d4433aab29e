#pragma once
// Each socket system call the layer makes, wrapped once. A failure returns -1 (or false) and
// leaves the Winsock id for errno in the thread's last error; success leaves it alone.
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/types.h>

#include <cstdint>

#include "platform/WinTypes.h"

namespace net::sys {

// A descriptor the layer may call a socket: a SOCKET value that fits a file descriptor.
int ToFd(SOCKET socket);

// IPv4 TCP, non-blocking and close-on-exec.
int Socket();
int Accept(int fd, sockaddr_in* peer);  // non-blocking and close-on-exec as well
bool Bind(int fd, const sockaddr_in& address);
bool Listen(int fd, int backlog);
// Returns 0 when connected, -1 with the id otherwise (WSAEINPROGRESS while under way).
int Connect(int fd, const sockaddr_in& address);
bool Shutdown(int fd, int how);
bool Close(int fd);
bool SetReuseAddress(int fd);
// The outcome of a finished connect: 0 or the id.
DWORD PendingError(int fd);
bool PeerName(int fd, sockaddr_in* address);
bool SockName(int fd, sockaddr_in* address);
// A send never raises SIGPIPE and never blocks.
ssize_t Send(int fd, const void* buffer, size_t length, int flags);
ssize_t Receive(int fd, void* buffer, size_t length, int flags);

// Whether a descriptor is readable (a listening socket: a connection waits), without waiting.
bool HasInput(int fd);

// The one set every socket is watched through (epoll: level-triggered, close-on-exec). Made
// within the descriptor reserve's rule, like a socket.
int NewReadySet();
// Watches a descriptor in the set for reading, writing, both or neither, with a tag that comes
// back with its readiness. One watched for neither is taken out of the set: the kernel reports
// hang-ups and errors whatever is asked, and a level-triggered set would report them without end.
// *inSet says whether the descriptor is in the set, before and after.
bool WatchInSet(int set, int fd, std::uint64_t tag, bool read, bool write, bool* inSet);
// A descriptor the set found ready. Hang-ups and errors count as both, as poll's callers read
// them: what the socket holds is decided by the calls that follow, not by the kind of wake-up.
struct Readiness {
  std::uint64_t tag;
  bool readable;
  bool writable;
};
// Takes at most max ready descriptors, without waiting; -1 with the id on failure.
int TakeReady(int set, Readiness* ready, int max);

// What a one-byte peek found on a connected socket.
enum class Peek { Data, EndOfStream, Nothing, Error };
Peek PeekOne(int fd, DWORD* errorId);

}  // namespace net::sys
