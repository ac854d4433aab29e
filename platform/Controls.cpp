// The control wrappers' operations that need more than one message.
#include "platform/Controls.h"

void CListBox::GetText(int, CString& text) const { text.Empty(); }
