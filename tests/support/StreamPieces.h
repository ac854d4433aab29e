#pragma once
// A byte stream as a window lists it when every byte waits before the first read: the texts of
// reads of one piece each, in the list's sorted order, and the stream sent in odd-sized sends.
#include <cstddef>
#include <string>
#include <vector>

#include "platform/net/Winsock.h"
#include "tests/support/TestPeer.h"

// The rows' texts (UTF-8, after the "... message: " head) that successive reads of pieceSize
// bytes give, each converted on its own, sorted by bytes.
std::vector<std::string> PieceTexts(const std::string& stream, std::size_t pieceSize);
// The same order for a list's texts, whose own order is the list's.
std::vector<std::string> SortedByBytes(std::vector<std::string> texts);

// Sends the stream in sends of odd sizes, none a multiple of any piece, and waits (without
// pumping the loop, so the window reads nothing meanwhile) until all of it waits unread at the
// receiving socket; false when a send fails or it does not arrive in time.
bool SendInOddPiecesUntilWaiting(TestPeer& peer, const std::string& stream, SOCKET receiving);

// Printable text with a three-byte UTF-8 character across every multiple of `across`: its first
// byte is the last one before it.
std::string StreamWithCharactersAcross(std::size_t size, std::size_t across);
