#pragma once
// One received message as a connection hands it to its window for the replies: the bytes, and the
// connection they came from. Sent with SendMessageW, so both live for the call only.
#include <string_view>

#include "platform/text/WinTypes.h"

class CConnectionSocket;

// Numbered apart from each program's own messages (WM_APP + 200 up) and the layer's (the top).
constexpr UINT WM_MESSAGE_RECEIVED = WM_APP + 300;  // wParam: a ReceivedMessage*

struct ReceivedMessage {
  CConnectionSocket* connection;
  std::string_view bytes;
};

inline WPARAM ReceivedMessageParam(const ReceivedMessage& message) { return reinterpret_cast<WPARAM>(&message); }
inline const ReceivedMessage& ReceivedMessageOf(WPARAM wParam) {
  return *reinterpret_cast<const ReceivedMessage*>(wParam);
}
