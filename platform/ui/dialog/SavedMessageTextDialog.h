#pragma once
// The layer's box for a saved message's text and its choices (Hex, Escapes, Line Ending), as
// Edit… in Edit Saved Messages opens it. A text the program's check refuses is said in a box,
// as Send says it, and the dialog stays open with the text as typed.
#include <functional>

#include "platform/text/CString.h"
#include "platform/text/SendSettings.h"

class CWnd;

class CSavedMessageTextDialog {
 public:
  // The refusal Send would give the text with those choices; empty when it may go.
  using Check = std::function<CString(const CString& text, const SendSettings& choices)>;

  CSavedMessageTextDialog(CWnd* owner, Check check) : m_pOwner(owner), m_check(std::move(check)) {}

  // Shows the members; IDOK with what was typed and chosen in them, or IDCANCEL.
  int DoModal();

  CString m_strText;
  SendSettings m_choices;  // Enter Sends is not the message's and is left as it is

 private:
  CWnd* m_pOwner;
  Check m_check;
};
