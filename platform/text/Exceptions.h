#pragma once
// Errors the layer raises inside handlers; the message dispatch catches and shows them.
#include <stdexcept>

constexpr long E_INVALIDARG = static_cast<long>(0x80070057L);

class CInvalidArgException : public std::invalid_argument {
 public:
  CInvalidArgException() : std::invalid_argument("An invalid argument was encountered.") {}
};

[[noreturn]] void AfxThrowInvalidArgException();
