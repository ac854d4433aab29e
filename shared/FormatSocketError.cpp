// The report of a failed socket operation, with the system's text for the error.
#include "shared/FormatSocketError.h"

#include <memory>

#include "platform/net/Winsock.h"

namespace {

struct LocalFreeDeleter {
  void operator()(WCHAR* text) const { LocalFree(text); }
};

}  // namespace

CString FormatSocketError(LPCWSTR operation, int errorId) {
  LPWSTR text = nullptr;
  FormatMessageW(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
                 nullptr, static_cast<DWORD>(errorId), LANG_USER_DEFAULT, reinterpret_cast<LPWSTR>(&text), 0,
                 nullptr);
  if (!text) return CString();
  const std::unique_ptr<WCHAR, LocalFreeDeleter> owned(text);
  CString message;
  message.Format(u" %s failed with error id %d: %s", operation, errorId, owned.get());
  return message;
}
