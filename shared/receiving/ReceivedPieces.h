#pragma once
// One large receive handed out as the reads of one piece each that would have taken the same
// bytes: a flood is then read with one call into the kernel per many rows, and the rows stay
// those that reading a piece at a time gives, cut at the same places, in any charset.
#include <cstddef>
#include <functional>

// Calls piece(bytes, size) for each piece of the `received` bytes at buffer, in order: full
// pieces of pieceSize, then what is left. A receive that brought nothing (0, or the failure's
// negative result) is one empty piece, as such a read is one empty row. Stops early, and returns
// false, once piece returns false.
bool ForEachReceivedPiece(const char* buffer, int received, std::size_t pieceSize,
                          const std::function<bool(const char* bytes, std::size_t size)>& piece);

// How many pieces ForEachReceivedPiece hands out for a receive.
std::size_t ReceivedPieceCount(int received, std::size_t pieceSize);
