#pragma once
// Wrappers of the standard controls: each sends its control's messages to the handle it holds.
#include <string_view>

#include "platform/ui/Wnd.h"

class CListBox : public CWnd {
 public:
  int AddString(LPCWSTR text) { return static_cast<int>(SendMessage(LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text))); }
  // A hex row whose pairs begin at hexFrom (LB_ADDHEXSTRING).
  int AddHexString(LPCWSTR text, int hexFrom) {
    return static_cast<int>(SendMessage(LB_ADDHEXSTRING, static_cast<WPARAM>(hexFrom), reinterpret_cast<LPARAM>(text)));
  }
  // A received row: text, then the bytes as ASCII characters or as a hex row (LB_ADDBYTESTRING).
  int AddBytesString(LPCWSTR text, std::string_view bytes, bool hex) {
    const ListBytesRow row{text, bytes.data(), bytes.size()};
    return static_cast<int>(SendMessage(LB_ADDBYTESTRING, hex ? 1 : 0, reinterpret_cast<LPARAM>(&row)));
  }
  int DeleteString(UINT index) { return static_cast<int>(SendMessage(LB_DELETESTRING, index, 0)); }
  int GetCount() const { return static_cast<int>(SendMessage(LB_GETCOUNT)); }
  int GetCurSel() const { return static_cast<int>(SendMessage(LB_GETCURSEL)); }
  int SetCurSel(int index) { return static_cast<int>(SendMessage(LB_SETCURSEL, static_cast<WPARAM>(index))); }
  int GetTopIndex() const { return static_cast<int>(SendMessage(LB_GETTOPINDEX)); }
  int SetTopIndex(int index) { return static_cast<int>(SendMessage(LB_SETTOPINDEX, static_cast<WPARAM>(index))); }
  int GetTextLen(int index) const { return static_cast<int>(SendMessage(LB_GETTEXTLEN, static_cast<WPARAM>(index))); }
  void GetText(int index, CString& text) const;
  // The value the line carries beside its text, kept with it however the list sorts and changes;
  // 0 until one is set, LB_ERR (cast) for an index the list does not have.
  DWORD_PTR GetItemData(int index) const {
    return static_cast<DWORD_PTR>(SendMessage(LB_GETITEMDATA, static_cast<WPARAM>(index)));
  }
  int SetItemData(int index, DWORD_PTR data) {
    return static_cast<int>(SendMessage(LB_SETITEMDATA, static_cast<WPARAM>(index), static_cast<LPARAM>(data)));
  }
  // Extended selection (LBS_EXTENDEDSEL): how many lines are selected, and their indexes in order.
  int GetSelCount() const { return static_cast<int>(SendMessage(LB_GETSELCOUNT)); }
  int GetSelItems(int maxItems, int* items) const {
    return static_cast<int>(SendMessage(LB_GETSELITEMS, static_cast<WPARAM>(maxItems), reinterpret_cast<LPARAM>(items)));
  }
  int SetSel(int index, BOOL select = TRUE) {
    return static_cast<int>(SendMessage(LB_SETSEL, static_cast<WPARAM>(select), static_cast<LPARAM>(index)));
  }
  // A command of the dialog's at the end of the list's context menu (LB_ADDMENUCOMMAND).
  void AddMenuCommand(UINT id, LPCWSTR text, UINT flags) {
    SendMessage(LB_ADDMENUCOMMAND, (id & 0xFFFF) | ((flags & 0xFFFF) << 16), reinterpret_cast<LPARAM>(text));
  }
  void CheckMenuItem(UINT id, BOOL checked) { SendMessage(LB_CHECKMENUITEM, id, checked); }
  int FindString(int startAfter, LPCWSTR prefix) const {
    return static_cast<int>(SendMessage(LB_FINDSTRING, static_cast<WPARAM>(startAfter), reinterpret_cast<LPARAM>(prefix)));
  }
};

class CIPAddressCtrl : public CWnd {
 public:
  void SetAddress(DWORD address) { SendMessage(IPM_SETADDRESS, 0, static_cast<LPARAM>(address)); }
};

class CButton : public CWnd {};
