#pragma once
// The end of a connection from this side, in order.
#include "platform/net/AsyncSocket.h"

// A shutdown for sending, then what the peer sent meanwhile read and dropped, so that the close
// that follows is not a reset for unread input.
void ShutDownSendingAndDiscard(CAsyncSocket& socket);
