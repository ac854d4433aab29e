// The control wrappers' operations that take more than one message.
#include "platform/ui/Controls.h"

void CListBox::GetText(int index, CString& text) const {
  const int length = GetTextLen(index);
  if (length < 0) {
    text.Empty();
    return;
  }
  // Room for the terminator that LB_GETTEXT writes after the characters.
  const LRESULT copied = SendMessage(LB_GETTEXT, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(text.GetBuffer(length + 1)));
  text.ReleaseBuffer(copied < 0 ? 0 : static_cast<int>(copied));
}
