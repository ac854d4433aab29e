// The programs' formatted lines with outside text as the argument: whatever the text holds ('%'
// signs, conversions, zeros, lone surrogates), the line is the format with each conversion
// replaced by its argument, as written. Outside text is never read as a format.
//
// Input: byte 0 picks the format, bytes 1 to 8 are two numbers (four bytes each, little-endian),
// byte 9 where the rest is split into two texts. In the texts a byte below 0x80 is that character
// and any other byte is followed by a raw UTF-16 unit (two bytes, little-endian).
// Formats past the programs' own take the first text as the format, to check that no format
// makes Format misbehave.
#include <cstdint>
#include <string>

#include "fuzz/FuzzSupport.h"
#include "platform/text/CString.h"

namespace {

std::uint32_t TakeNumber(const std::uint8_t*& data, std::size_t& size) {
  std::uint32_t value = 0;
  for (int i = 0; i < 4 && size > 0; ++i, ++data, --size) value |= std::uint32_t{*data} << (8 * i);
  return value;
}

std::u16string TextFrom(const std::uint8_t* data, std::size_t size) {
  std::u16string text;
  for (std::size_t i = 0; i < size; ++i) {
    if (data[i] < 0x80) {
      text += data[i];
    } else if (i + 2 < size) {
      text += static_cast<char16_t>(data[i + 1] | data[i + 2] << 8);
      i += 2;
    }
  }
  return text;
}

template <typename Number>
std::u16string Decimal(Number n) {
  const std::string digits = std::to_string(n);
  return std::u16string(digits.begin(), digits.end());
}

// The text a wide C string stands for: up to its first zero.
std::u16string UpToZero(const std::u16string& text) { return text.substr(0, text.find(u'\0')); }

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 10) return 0;
  const unsigned which = data[0];
  ++data;
  --size;
  const int a = static_cast<int>(TakeNumber(data, size));
  const std::uint32_t b = TakeNumber(data, size);
  const std::size_t split = static_cast<std::size_t>(data[0]) * (size - 1) / 256;
  const CString first(TextFrom(data + 1, split));
  const CString second(TextFrom(data + 1 + split, size - 1 - split));
  const std::u16string& s1 = first.str();
  const std::u16string& s2 = second.str();

  CString line;
  std::u16string expected;
  const char16_t* format = nullptr;
  switch (which % 13) {
    case 0:
      line.Format(format = u"Client%d message: %s", a, first);
      expected = u"Client" + Decimal(a) + u" message: " + s1;
      break;
    case 1:
      line.Format(format = u"Server message: %s", first);
      expected = u"Server message: " + s1;
      break;
    case 2:
      line.Format(format = u"%d: Client%d IP: ", a, static_cast<int>(b));
      expected = Decimal(a) + u": Client" + Decimal(static_cast<int>(b)) + u" IP: ";
      break;
    case 3:  // the operation is the program's own text, the error text the system's
      line.Format(format = u" %s failed with error id %d: %s", first.GetString(), a, second.GetString());
      expected = u" " + UpToZero(s1) + u" failed with error id " + Decimal(a) + u": " + UpToZero(s2);
      break;
    case 4:
      line.Format(format = u" %s failed with error id %d.", first.GetString(), a);
      expected = u" " + UpToZero(s1) + u" failed with error id " + Decimal(a) + u".";
      break;
    case 5:
      line.Format(format = u"Client socket close error, error code:%d.", a);
      expected = u"Client socket close error, error code:" + Decimal(a) + u".";
      break;
    case 6:
      line.Format(format = u"Accept error, error code: %d.", a);
      expected = u"Accept error, error code: " + Decimal(a) + u".";
      break;
    case 7:
      line.Format(format = u"Client%d disconnected!", a);
      expected = u"Client" + Decimal(a) + u" disconnected!";
      break;
    case 8:
      line.Format(format = u"%d", a);
      expected = Decimal(a);
      break;
    case 9:
      line.Format(format = u"%u", b);
      expected = Decimal(b);
      break;
    case 10:
      line.Format(format = u"No help is installed for %s.", first);
      expected = u"No help is installed for " + s1 + u".";
      break;
    default: {
      // Any format at all: no sanitizer report, and one without a '%' comes out as it is.
      line.Format(first.GetString(), a, second, b, second.GetString());
      const std::u16string fmt = UpToZero(s1);
      if (fmt.find(u'%') == std::u16string::npos && line.str() != fmt) {
        fuzz::Fail("format without conversions changed: " + fuzz::Difference(fmt, line.view()));
      }
      return 0;
    }
  }
  if (line.str() != expected) {
    fuzz::Fail("Format(\"" + ToUtf8(format) + "\") with a=" + std::to_string(a) + " b=" + std::to_string(b) +
               "\n  s1: " + fuzz::Hex(s1) + "\n  s2: " + fuzz::Hex(s2) + "\n" + fuzz::Difference(expected, line.view()));
  }
  return 0;
}
