#pragma once
// Dialogs built from a template, run modally (DoModal) or shown without a loop of their own
// (Create, for tests and tools), with dialog data exchange between controls and members.
#include <cstdint>

#include "platform/ui/Wnd.h"

using INT_PTR = std::intptr_t;

class CDataExchange {
 public:
  CDataExchange(CWnd* dialog, BOOL saveAndValidate) : m_pDlgWnd(dialog), m_bSaveAndValidate(saveAndValidate) {}
  CWnd* m_pDlgWnd;
  BOOL m_bSaveAndValidate;
  HWND PrepareCtrl(int id);  // the control's handle; remembered as the field that may fail
  // Stops the exchange: focus on the last prepared control, its text selected.
  [[noreturn]] void Fail();

 private:
  HWND m_lastControl = nullptr;
};

void DDX_Control(CDataExchange* pDX, int id, CWnd& control);
void DDX_Text(CDataExchange* pDX, int id, UINT& value);
void DDX_Text(CDataExchange* pDX, int id, CString& value);

// The unsigned field's parse: optional blanks around one or more decimal digits that fit in 32 bits.
bool ParseUnsignedField(const CString& text, UINT& value);

class CDialog : public CWnd {
 public:
  explicit CDialog(UINT templateId, CWnd* parent = nullptr);
  ~CDialog() override;

  // Creates the window, runs OnInitDialog and a nested loop until EndDialog; returns its result,
  // or -1 when the window cannot be created.
  virtual INT_PTR DoModal();
  // Creates and shows the window without a loop of its own; the caller pumps events.
  BOOL Create();
  BOOL DestroyWindow();
  void EndDialog(int result);

  BOOL UpdateData(BOOL saveAndValidate = TRUE);
  virtual BOOL OnInitDialog();

 protected:
  virtual void DoDataExchange(CDataExchange* pDX);
  virtual void OnOK();
  virtual void OnCancel();
  LRESULT DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

 private:
  BOOL CreateWindowFromTemplate();
  UINT m_templateId;
  bool m_modalDone = false;
  int m_modalResult = 0;
  bool m_inModalLoop = false;

  DECLARE_MESSAGE_MAP()
};

class CDialogEx : public CDialog {
 public:
  using CDialog::CDialog;
};
