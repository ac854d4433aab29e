#pragma once
// The socket calls the programs make directly, the thread's last error and the system's
// error texts. Error ids are Winsock's, whatever errno said.
// The system's socket headers are not included: a program sees no C library socket call.
#include <concepts>
#include <type_traits>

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

constexpr int WSAEINTR = 10004;
constexpr int WSAEBADF = 10009;
constexpr int WSAEACCES = 10013;
constexpr int WSAEFAULT = 10014;
constexpr int WSAEINVAL = 10022;
constexpr int WSAEMFILE = 10024;
constexpr int WSAEWOULDBLOCK = 10035;
constexpr int WSAEINPROGRESS = 10036;
constexpr int WSAEALREADY = 10037;
constexpr int WSAENOTSOCK = 10038;
constexpr int WSAEDESTADDRREQ = 10039;
constexpr int WSAEMSGSIZE = 10040;
constexpr int WSAEPROTOTYPE = 10041;
constexpr int WSAENOPROTOOPT = 10042;
constexpr int WSAEPROTONOSUPPORT = 10043;
constexpr int WSAESOCKTNOSUPPORT = 10044;
constexpr int WSAEOPNOTSUPP = 10045;
constexpr int WSAEPFNOSUPPORT = 10046;
constexpr int WSAEAFNOSUPPORT = 10047;
constexpr int WSAEADDRINUSE = 10048;
constexpr int WSAEADDRNOTAVAIL = 10049;
constexpr int WSAENETDOWN = 10050;
constexpr int WSAENETUNREACH = 10051;
constexpr int WSAENETRESET = 10052;
constexpr int WSAECONNABORTED = 10053;
constexpr int WSAECONNRESET = 10054;
constexpr int WSAENOBUFS = 10055;
constexpr int WSAEISCONN = 10056;
constexpr int WSAENOTCONN = 10057;
constexpr int WSAESHUTDOWN = 10058;
constexpr int WSAETIMEDOUT = 10060;
constexpr int WSAECONNREFUSED = 10061;
constexpr int WSAENAMETOOLONG = 10063;
constexpr int WSAEHOSTDOWN = 10064;
constexpr int WSAEHOSTUNREACH = 10065;
constexpr int WSANOTINITIALISED = 10093;
constexpr int WSAHOST_NOT_FOUND = 11001;
constexpr int WSATRY_AGAIN = 11002;
constexpr int WSANO_RECOVERY = 11003;
constexpr int WSANO_DATA = 11004;

constexpr int SD_RECEIVE = 0;
constexpr int SD_SEND = 1;
constexpr int SD_BOTH = 2;

constexpr long FD_READ = 0x01;
constexpr long FD_WRITE = 0x02;
constexpr long FD_OOB = 0x04;  // accepted in a mask, never delivered: the programs read no urgent data
constexpr long FD_ACCEPT = 0x08;
constexpr long FD_CONNECT = 0x10;
constexpr long FD_CLOSE = 0x20;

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
