#pragma once
// The one place that knows both errno values and the Winsock error ids the programs see, and
// the system's text for each id. Nothing else translates errors.
#include <string>

#include "platform/text/WinTypes.h"

namespace net {

// The Winsock id for an errno value; WSAEINVAL for one that has no closer match.
DWORD ErrorIdFromErrno(int error);
// The Winsock id for a getaddrinfo failure (EAI_SYSTEM takes the errno given).
DWORD ErrorIdFromResolver(int eaiCode, int error);
// The system's text for an id, in the user's language; empty for an id that is not known.
std::u16string ErrorText(DWORD id);
// The system's text for an errno value, in the user's language: a failed file call's reason.
std::u16string ErrnoText(int error);

}  // namespace net
