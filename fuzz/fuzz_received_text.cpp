// Bytes from a peer as text: ConvertReceivedText on what arrives, whole and in the pieces reads
// cut it into, each piece converted on its own as each read is.
//
// Input: byte 0 picks the charset, byte 1 the length of the pieces (0 means 8192, a full read),
// the rest is what the peer sent. Each piece sits in a heap block of exactly its size, so a read
// past its end is an AddressSanitizer report.
#include <array>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>

#include "fuzz/FuzzSupport.h"
#include "shared/receiving/ReceivedText.h"

namespace {

constexpr std::size_t kReadSize = 8192;

CString ConvertExactly(const unsigned char* bytes, std::size_t length, UINT codePage) {
  const std::unique_ptr<char[]> piece(new char[length]);
  if (length) std::memcpy(piece.get(), bytes, length);
  return ConvertReceivedText(piece.get(), length, codePage);
}

void CheckPiece(const unsigned char* bytes, std::size_t length, UINT codePage, const char* what) {
  const CString text = ConvertExactly(bytes, length, codePage);
  // The text ends at the first zero byte; every byte before it not valid in the charset is one
  // U+FFFD.
  const auto* zero = static_cast<const unsigned char*>(std::memchr(bytes, 0, length));
  const std::size_t textBytes = zero ? static_cast<std::size_t>(zero - bytes) : length;
  const std::u16string expected = fuzz::Decode(codePage, bytes, textBytes);

  if (static_cast<std::size_t>(text.GetLength()) > length || text.str() != expected) {
    fuzz::Fail(std::string(what) + " in " + fuzz::CodePageName(codePage) + ", " + std::to_string(length) +
               " bytes: " + fuzz::Hex(bytes, length) + "\n" + fuzz::Difference(expected, text.view()));
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 2) return 0;
  const UINT codePage = fuzz::PickCodePage(data[0]);
  const std::size_t pieceLength = data[1] == 0 ? kReadSize : data[1];
  const unsigned char* received = data + 2;
  const std::size_t length = size - 2;

  if (!ConvertExactly(received, 0, codePage).IsEmpty()) fuzz::Fail("an empty read gave text");
  CheckPiece(received, length, codePage, "whole");
  if (pieceLength < length) {
    for (std::size_t at = 0; at < length; at += pieceLength) {
      CheckPiece(received + at, std::min(pieceLength, length - at), codePage, "piece");
    }
  }

  // As the programs read: into a zeroed buffer of 8192 bytes, all of which is handed over.
  if (length < kReadSize) {
    std::array<char, kReadSize> buffer{};
    std::memcpy(buffer.data(), received, length);
    const CString fromBuffer = ConvertReceivedText(buffer.data(), buffer.size(), codePage);
    const CString exact = ConvertExactly(received, length, codePage);
    if (fromBuffer != exact) {
      fuzz::Fail(std::string("read buffer in ") + fuzz::CodePageName(codePage) + ": " + fuzz::Hex(received, length) +
                 "\n" + fuzz::Difference(exact.view(), fromBuffer.view()));
    }
  }
  return 0;
}
