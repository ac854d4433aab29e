#pragma once
// What a readiness watch tells the socket it watches. The socket knows its watch; the watch knows
// the socket only through this, so that the watch sits below the sockets it serves.

// The events a socket asks to be told of.
constexpr long FD_READ = 0x01;
constexpr long FD_WRITE = 0x02;
constexpr long FD_OOB = 0x04;  // accepted in a mask, never delivered: the programs read no urgent data
constexpr long FD_ACCEPT = 0x08;
constexpr long FD_CONNECT = 0x10;
constexpr long FD_CLOSE = 0x20;
// The layer's own, beyond Winsock's: a TLS handshake ended (0) or failed. Told to every TLS
// socket whatever it asked for.
constexpr long FD_TLS_HANDSHAKE = 0x1000;

namespace net {

class SocketOwner {
 public:
  // One of FD_ACCEPT, FD_READ, FD_WRITE, FD_CONNECT, FD_CLOSE and FD_TLS_HANDSHAKE, handed on if the socket asked
  // for it. It may delete the socket, and its watch with it.
  virtual void Notify(long event, int errorCode) = 0;

 protected:
  ~SocketOwner() = default;
};

}  // namespace net
