#pragma once
// What has passed over one connection, and when it began: the text of its entry's tip. Text only,
// no socket.
#include <cstdint>
#include <ctime>

#include "platform/text/CString.h"

struct ConnectionCounts {
  std::uint64_t bytesReceived = 0;
  std::uint64_t reads = 0;  // reads that brought bytes: one received line each
  std::uint64_t bytesSent = 0;
  std::uint64_t sends = 0;  // sends the socket took bytes of
  std::tm connectedAt{};    // local time
  std::uint64_t messages = 0;  // rows of a split other than by read
};

// "Received B bytes in R reads. Sent S bytes in N sends. Connected at HH:MM:SS.", each count in
// the singular when it is one.
// With messages (a split other than by read is chosen) the first sentence reads "Received B bytes
// in R reads, M messages."
CString FormatConnectionCounts(const ConnectionCounts& counts, bool withMessages = false);
