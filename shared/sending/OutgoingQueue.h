#pragma once
// The bytes that wait to go out on one connection, in the order they were given, up to a bound:
// a text joins whole behind what waits, or not at all. Bytes only, no socket.
#include <cstddef>
#include <string>
#include <string_view>

class OutgoingQueue {
 public:
  // What may wait on one connection: enough for any burst a person or a repeat makes while the
  // peer is busy, small enough that a peer that never reads cannot eat the machine's memory.
  static constexpr std::size_t kDefaultBound = 16 * 1024 * 1024;

  explicit OutgoingQueue(std::size_t bound = kDefaultBound) : m_bound(bound) {}

  bool Empty() const { return Size() == 0; }
  std::size_t Size() const { return m_bytes.size() - m_start; }
  // Whether bytes of this size may join what waits without passing the bound.
  bool Fits(std::size_t size) const { return size <= m_bound - Size(); }
  // The caller has checked Fits.
  void Append(std::string_view bytes);
  // What goes next, all of it, in one piece.
  std::string_view Front() const { return std::string_view(m_bytes).substr(m_start); }
  // The first `size` bytes have gone.
  void Consume(std::size_t size);
  void Clear();

 private:
  std::size_t m_bound;
  std::string m_bytes;
  std::size_t m_start = 0;  // bytes before it have gone
};
