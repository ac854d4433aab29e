#pragma once
// The layer's box that asks for a saved message's name (Save Message…, Rename…): one field, OK
// only while it holds more than blanks. Whether the name is free is the program's to ask.
#include "platform/text/CString.h"

class CWnd;

class CMessageNameDialog {
 public:
  CMessageNameDialog(CWnd* owner, CString caption) : m_pOwner(owner), m_strCaption(std::move(caption)) {}

  // Shows m_strName in the field, selected; IDOK with what was typed in it, or IDCANCEL.
  int DoModal();

  CString m_strName;

 private:
  CWnd* m_pOwner;
  CString m_strCaption;
};
