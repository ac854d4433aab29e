// The send fields' settings and history for the run.
#include "platform/SendField.h"

SendSettings CurrentSendSettings() { return {}; }

void RememberSentText(const CString& /*text*/) {}
