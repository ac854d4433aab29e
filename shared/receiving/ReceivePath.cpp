// One read, counted, then listed a row a piece.
#include "shared/receiving/ReceivePath.h"

#include <array>

#include "shared/receiving/ReceivedPieces.h"
#include "shared/receiving/ReceivedRow.h"

namespace {
constexpr int kReceiveBytes = 64 * 1024;
}  // namespace

void ReceivePath::Receive(CAsyncSocket& socket, ConnectionCounts& counts, const CString& prefix,
                          const std::function<void(const CString& row)>& listRow,
                          const std::function<void(std::string_view message)>& messageReceived) {
  // Only the bytes the read wrote are looked at, so the buffer is not cleared first; a failed
  // read or the end of the stream gives an empty row.
  std::array<char, kReceiveBytes> buffer;
  const int received = socket.Receive(buffer.data(), kReceiveBytes, 0);
  const std::size_t rowBytes = m_rowBytes;
  if (received > 0) {
    counts.bytesReceived += static_cast<std::uint64_t>(received);
    counts.reads += ReceivedPieceCount(received, rowBytes);
  }

  const CAsyncSocket::CloseWatch watch(socket);
  ForEachReceivedPiece(buffer.data(), received, rowBytes, [&](const char* bytes, std::size_t size) {
    CString row(prefix);
    AppendReceivedBytes(row, bytes, size);
    listRow(row);
    // By read, each row is a message.
    if (messageReceived && !watch.Closed()) messageReceived(std::string_view(bytes, size));
    return !watch.Closed();
  });
}
