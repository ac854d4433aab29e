// A read as text or as a hex row.
#include "shared/receiving/ReceivedRow.h"

#include "platform/ui/lists/ReceivedList.h"
#include "shared/receiving/ReceivedHex.h"
#include "shared/receiving/ReceivedText.h"

bool AppendReceivedBytes(CString& line, const char* buffer, std::size_t size) {
  if (CurrentReceiveSettings().showAsHex) {
    AppendReceivedHex(line, buffer, size);
    return true;
  }
  AppendReceivedText(line, buffer, size);
  return false;
}
