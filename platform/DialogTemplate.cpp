// Look-ups in the program's resource module.
#include "platform/DialogTemplate.h"

const DialogTemplate* FindDialogTemplate(UINT) { return nullptr; }
LPCWSTR FindStringResource(UINT) { return nullptr; }
const IconResource* FindIconResource(UINT) { return nullptr; }
