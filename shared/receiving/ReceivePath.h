#pragma once
// The one road of a connection's bytes into Receive Message, for both programs: per readiness
// notification one read of up to 64 KiB (a bounded amount, so the loop stays live in a flood),
// the connection's counts, then each piece of the read as one row, cut exactly where reads of a
// row's size would cut. The capture sees the read inside the socket's own Receive.
#include <cstddef>
#include <functional>
#include <string_view>

#include "platform/net/AsyncSocket.h"
#include "platform/text/CString.h"
#include "shared/ConnectionCounts.h"

class ReceivePath {
 public:
  // rowBytes: the most one row holds.
  explicit ReceivePath(std::size_t rowBytes) : m_rowBytes(rowBytes) {}

  // Reads once from the socket and hands each row to listRow: the prefix, then the bytes as
  // Receive Message shows them now (text or hex). A read that brings nothing is one empty row.
  // NOTE: listRow may run a nested loop (an error box) in which the socket is closed or deleted,
  // and this path with it: the rest of the read then goes unlisted, as bytes unread at a close
  // do, and nothing of either is touched again.
  // Each message, once listed, goes to messageReceived as its bytes (the replies look at it), unless the
  // connection was closed meanwhile; messageReceived may be empty.
  void Receive(CAsyncSocket& socket, ConnectionCounts& counts, const CString& prefix,
               const std::function<void(const CString& row)>& listRow,
               const std::function<void(std::string_view message)>& messageReceived = nullptr);

 private:
  std::size_t m_rowBytes;
};
