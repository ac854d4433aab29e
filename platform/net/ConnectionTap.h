#pragma once
// What a capture is told of each TCP connection, as the socket calls show it: opened (accepted,
// or a connect found to have succeeded), each read and send with exactly its bytes, the peer's
// end or reset, and our own end or reset. The calls tell it from inside, on the loop's thread; a
// descriptor that was never told as opened is none of its business. At most one tap listens.
#include <cstddef>
#include <cstdint>

namespace net {

// Addresses and ports in host byte order.
struct ConnectionEnds {
  std::uint32_t localAddress = 0;
  std::uint16_t localPort = 0;
  std::uint32_t peerAddress = 0;
  std::uint16_t peerPort = 0;
};

// How we end our side: a shutdown for sending (FIN, the descriptor stays), the close (FIN, the
// descriptor goes), or a close that resets (RST): one with zero linger, or one with input left
// unread, which the kernel answers with a reset rather than a FIN.
enum class OurEnd { Shutdown, Close, Reset };

class ConnectionTap {
 public:
  // weConnected: we sent the first SYN (a connect), else the peer did (an accept).
  virtual void Opened(int fd, const ConnectionEnds& ends, bool weConnected) = 0;
  virtual void Read(int fd, const char* bytes, std::size_t size) = 0;
  virtual void Sent(int fd, const char* bytes, std::size_t size) = 0;
  // The peer ended its stream (reset false) or reset the connection.
  virtual void PeerEnded(int fd, bool reset) = 0;
  // We end our stream or reset the connection; after Close and Reset the descriptor is gone.
  virtual void Ending(int fd, OurEnd how) = 0;

 protected:
  ~ConnectionTap() = default;
};

// The tap that listens, or null.
ConnectionTap* CurrentConnectionTap();
void SetConnectionTap(ConnectionTap* tap);

}  // namespace net
