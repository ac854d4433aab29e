#pragma once
// The socket calls the programs make directly, the thread's last error and the system's
// error texts. Error ids are Winsock's, whatever errno said.
// The system's socket headers are not included: a program sees no C library socket call.
#include <concepts>
#include <type_traits>

#include "platform/net/SocketOwner.h"
#include "platform/net/WinsockErrors.h"
#include "platform/text/WinTypes.h"

// The one socket type there is, TCP. Linux names it too, with the same value: a file of the layer
// or a test that uses the system's sockets as well includes the system's headers first.
#ifndef SOCK_STREAM
constexpr int SOCK_STREAM = 1;
#endif

// Socket options, with Linux's values for the same reason.
#ifndef SOL_SOCKET
constexpr int SOL_SOCKET = 1;
#endif
#ifndef SO_LINGER
constexpr int SO_LINGER = 13;
#endif
// What SO_LINGER takes: on with 0 seconds, closing resets the connection instead of ending it.
struct LINGER {
  unsigned short l_onoff;
  unsigned short l_linger;
};

constexpr int SD_RECEIVE = 0;
constexpr int SD_SEND = 1;
constexpr int SD_BOTH = 2;

DWORD GetLastError();
void SetLastError(DWORD error);

// Kept apart from the C library's functions of the same names: these report through GetLastError.
namespace winsock {
int listen(SOCKET socket, int backlog);
int shutdown(SOCKET socket, int how);
// SO_LINGER (a LINGER) at SOL_SOCKET is the one option taken; any other fails with WSAENOPROTOOPT.
int setsockopt(SOCKET socket, int level, int optionName, const char* value, int valueLength);
}  // namespace winsock

// A C library socket call made on a SOCKET would pass the layer by, and the notifications would
// never come (a plain listen: no OnAccept, ever). None of them compiles on one, or on an object
// that holds one; a plain int is a descriptor of the layer's own files (or a test's peer), for
// which the C library's own is left alone.
template <typename Handle>
concept SocketHandle = std::convertible_to<Handle, SOCKET> && !std::same_as<std::remove_cvref_t<Handle>, int>;
template <SocketHandle Socket, typename... Rest> int accept(Socket&&, Rest&&...) = delete;
template <SocketHandle Socket, typename... Rest> int bind(Socket&&, Rest&&...) = delete;
template <SocketHandle Socket, typename... Rest> int connect(Socket&&, Rest&&...) = delete;
template <SocketHandle Socket, typename... Rest> int listen(Socket&&, Rest&&...) = delete;
template <SocketHandle Socket, typename... Rest> int shutdown(Socket&&, Rest&&...) = delete;
template <SocketHandle Socket, typename... Rest> int send(Socket&&, Rest&&...) = delete;
template <SocketHandle Socket, typename... Rest> int sendto(Socket&&, Rest&&...) = delete;
template <SocketHandle Socket, typename... Rest> int recv(Socket&&, Rest&&...) = delete;
template <SocketHandle Socket, typename... Rest> int recvfrom(Socket&&, Rest&&...) = delete;
template <SocketHandle Socket, typename... Rest> int getsockopt(Socket&&, Rest&&...) = delete;
template <SocketHandle Socket, typename... Rest> int setsockopt(Socket&&, Rest&&...) = delete;
template <SocketHandle Socket, typename... Rest> int getpeername(Socket&&, Rest&&...) = delete;
template <SocketHandle Socket, typename... Rest> int getsockname(Socket&&, Rest&&...) = delete;
template <SocketHandle Socket, typename... Rest> int close(Socket&&, Rest&&...) = delete;

constexpr DWORD FORMAT_MESSAGE_ALLOCATE_BUFFER = 0x00000100;
constexpr DWORD FORMAT_MESSAGE_IGNORE_INSERTS = 0x00000200;
constexpr DWORD FORMAT_MESSAGE_FROM_SYSTEM = 0x00001000;
constexpr DWORD LANG_USER_DEFAULT = 0x0400;

// With FORMAT_MESSAGE_ALLOCATE_BUFFER, buffer is really the address of an LPWSTR that receives
// a buffer to release with LocalFree. Returns the text's length, 0 when there is no text.
DWORD FormatMessageW(DWORD flags, const void* source, DWORD messageId, DWORD languageId, LPWSTR buffer,
                     DWORD size, void* arguments);
HLOCAL LocalFree(HLOCAL memory);
