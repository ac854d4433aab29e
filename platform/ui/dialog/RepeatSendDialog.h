#pragma once
// The send field's Repeat Send dialog: how often to send the text and how many times. A box of the
// layer, as the message boxes are: modal to its owner's window, running a loop of its own in
// which socket notifications keep arriving.
#include "platform/text/WinTypes.h"

class CWnd;

class CRepeatSendDialog {
 public:
  static constexpr UINT kMinEvery = 10;
  static constexpr UINT kMaxEvery = 3600000;  // an hour

  explicit CRepeatSendDialog(CWnd* owner) : m_pOwner(owner) {}

  // Shows the members in the fields; IDOK with the fields' values in them, or IDCANCEL.
  int DoModal();

  UINT m_nEvery = 1000;  // milliseconds from one send to the next, kMinEvery to kMaxEvery
  UINT m_nTimes = 0;     // sends in all, the first one included; 0 until stopped

 private:
  CWnd* m_pOwner;
};
