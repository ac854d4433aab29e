#include "client/AutoReconnect.h"

#include <algorithm>
#include <iterator>

#include "platform/ui/CommandLine.h"
#include "platform/ui/Profile.h"

namespace {

constexpr LPCWSTR kSection = u"connection";
constexpr LPCWSTR kEntry = u"reconnect";
// Doubling, then a steady pace: a server that restarts is back within seconds, one that is down
// for long is not asked more than twice a minute.
constexpr int kWaitSeconds[] = {1, 2, 4, 8, 16, 30};

}  // namespace

void CAutoReconnect::Load() {
  // The option holds for its run only and is never written back.
  m_bOn = GetProfileInt(kSection, kEntry, 0) != 0 || CommandLineSetting("--reconnect") ? TRUE : FALSE;
}

void CAutoReconnect::Choose(BOOL on) {
  m_bOn = on ? TRUE : FALSE;
  WriteProfileInt(kSection, kEntry, m_bOn);
}

int CAutoReconnect::NextWaitSeconds() {
  const int last = static_cast<int>(std::size(kWaitSeconds)) - 1;
  const int seconds = kWaitSeconds[std::min(m_nWaits, last)];
  if (m_nWaits < last) ++m_nWaits;
  return seconds;
}
