/*
 * Holds the process's one tap pointer without owning it; setting another replaces it.
 */
#include "platform/net/ConnectionTap.h"

namespace net {
namespace {
ConnectionTap* g_tap = nullptr;
}  // namespace

ConnectionTap* CurrentConnectionTap() { return g_tap; }

void SetConnectionTap(ConnectionTap* tap) { g_tap = tap; }

}  // namespace net
