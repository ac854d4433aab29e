// A receive cut into the pieces successive reads would have taken.
#include "shared/receiving/ReceivedPieces.h"

#include <algorithm>

// Walks the received bytes in strides of pieceSize and hands out views into the caller's buffer,
// uncopied, until they run out or the callback returns false.
bool ForEachReceivedPiece(const char* buffer, int received, std::size_t pieceSize,
                          const std::function<bool(const char* bytes, std::size_t size)>& piece) {
  if (received <= 0 || pieceSize == 0) return piece(buffer, 0);
  const auto total = static_cast<std::size_t>(received);
  for (std::size_t at = 0; at < total; at += pieceSize) {
    if (!piece(buffer + at, std::min(pieceSize, total - at))) return false;
  }
  return true;
}

std::size_t ReceivedPieceCount(int received, std::size_t pieceSize) {
  if (received <= 0 || pieceSize == 0) return 1;
  // Rounds up so a short last piece counts: 8193 bytes in pieces of 4096 give 3.
  return (static_cast<std::size_t>(received) + pieceSize - 1) / pieceSize;
}
