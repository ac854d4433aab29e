/*
 * Works out the texts a window should list for a byte stream read in fixed pieces, builds such
 * streams and sends them. Sorting expected and listed texts alike makes the two comparable.
 */
#include "tests/support/StreamPieces.h"

#include <sys/ioctl.h>

#include <algorithm>
#include <chrono>
#include <thread>

#include "platform/text/CString.h"
#include "shared/receiving/ReceivedText.h"

// Ten bytes in pieces of 4 give texts of 4, 4 and 2 bytes. pieceSize must be above 0, since the
// loop advances by it.
std::vector<std::string> PieceTexts(const std::string& stream, std::size_t pieceSize) {
  std::vector<std::string> texts;
  for (std::size_t at = 0; at < stream.size(); at += pieceSize) {
    const std::size_t size = std::min(pieceSize, stream.size() - at);
    texts.push_back(ToUtf8(ConvertReceivedText(stream.data() + at, size).view()));
  }
  return SortedByBytes(std::move(texts));
}

std::vector<std::string> SortedByBytes(std::vector<std::string> texts) {
  std::sort(texts.begin(), texts.end());
  return texts;
}

bool SendInOddPiecesUntilWaiting(TestPeer& peer, const std::string& stream, SOCKET receiving) {
  // Few enough sends that the receiving socket's buffer holds them all, however it counts them.
  constexpr std::size_t kSizes[] = {7, 333, 1501, 4099, 9001, 12345};
  std::size_t at = 0;
  for (std::size_t i = 0; at < stream.size(); ++i) {
    const std::size_t size = std::min(kSizes[i % std::size(kSizes)], stream.size() - at);
    if (!peer.SendAll(stream.substr(at, size))) return false;
    at += size;
  }
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
  int waiting = 0;
  // Bytes left unread from an earlier send count too: they can push the figure past the stream's
  // size, which ends the loop and makes the last comparison false.
  while (::ioctl(static_cast<int>(receiving), FIONREAD, &waiting) == 0 && static_cast<std::size_t>(waiting) < stream.size()) {
    if (std::chrono::steady_clock::now() > deadline) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  return static_cast<std::size_t>(waiting) == stream.size();
}

std::string StreamWithCharactersAcross(std::size_t size, std::size_t across) {
  std::string stream;
  while (stream.size() < size) {
    // With across 8 the first border is 8: letters fill bytes 0 to 6 and the character takes 7 to
    // 9. Hitting every border needs an across of at least 3.
    const std::size_t next = (stream.size() / across + 1) * across;
    while (stream.size() + 1 < next && stream.size() < size) stream += static_cast<char>('a' + stream.size() % 26);
    stream += "\xE2\x82\xAC";  // the euro sign, its first byte at next - 1
  }
  // The last character may run past size; the cut then leaves only its first bytes.
  stream.resize(size);
  return stream;
}
