// Dialogs from templates, their modal loop, the default OK and Cancel, and dialog data exchange.
#include "platform/ui/Dialog.h"

#include <QEventLoop>
#include <exception>

#include "platform/ui/capture/LayerNotice.h"
#include "platform/ui/dialog/DialogWindow.h"
#include "platform/ui/dialog/MessageBoxes.h"
#include "platform/ui/dialog/WindowPlacement.h"
#include "platform/ui/Text.h"

namespace {

// Thrown by CDataExchange::Fail and caught by UpdateData: the exchange stops at the refused field.
struct ExchangeStopped {};

bool IsBlank(WCHAR ch) { return ch == u' ' || ch == u'\t'; }

}  // namespace

// Records the handle before the field is exchanged, so that a later Fail knows which control to
// focus.
HWND CDataExchange::PrepareCtrl(int id) {
  m_lastControl = GetDlgItem(m_pDlgWnd->m_hWnd, id);
  return m_lastControl;
}

// The throw unwinds through DoDataExchange to UpdateData; it happens even when the window or
// control can no longer be found, and only the focusing is skipped.
void CDataExchange::Fail() {
  if (ui::DialogWindow* dialog = ui::DialogOf(m_pDlgWnd->m_hWnd)) {
    if (ui::Control* control = dialog->ControlOf(m_lastControl)) control->FocusAndSelect();
  }
  throw ExchangeStopped{};
}

void DDX_Control(CDataExchange* pDX, int id, CWnd& control) {
  const HWND handle = pDX->PrepareCtrl(id);
  // Only the first exchange binds the member; later UpdateData calls in either direction leave its
  // handle alone.
  if (!control.m_hWnd) control.m_hWnd = handle;
}

void DDX_Text(CDataExchange* pDX, int id, UINT& value) {
  const HWND handle = pDX->PrepareCtrl(id);
  CWnd field;
  field.m_hWnd = handle;
  if (pDX->m_bSaveAndValidate) {
    CString text;
    field.GetWindowText(text);
    UINT parsed = 0;
    if (!ParseUnsignedField(text, parsed)) {
      ui::ShowMessageBox(pDX->m_pDlgWnd->m_hWnd, CString(u"Enter a positive integer."), ui::ApplicationName(),
                         MB_OK | MB_ICONEXCLAMATION);
      // Does not return, so the member keeps its former value when the text is refused.
      pDX->Fail();
    }
    value = parsed;
  } else {
    CString text;
    text.Format(u"%u", value);
    field.SetWindowText(text);
  }
  field.m_hWnd = nullptr;
}

void DDX_Text(CDataExchange* pDX, int id, CString& value) {
  CWnd field;
  field.m_hWnd = pDX->PrepareCtrl(id);
  if (pDX->m_bSaveAndValidate) {
    field.GetWindowText(value);
  } else {
    field.SetWindowText(value);
  }
  field.m_hWnd = nullptr;
}

// Leaves value untouched on failure: " 42 " gives 42, while "", "-1" and "4 2" are refused.
bool ParseUnsignedField(const CString& text, UINT& value) {
  const std::u16string_view s = text.view();
  std::size_t i = 0;
  while (i < s.size() && IsBlank(s[i])) ++i;
  const std::size_t digitsStart = i;
  std::uint64_t number = 0;
  for (; i < s.size() && s[i] >= u'0' && s[i] <= u'9'; ++i) {
    number = number * 10 + static_cast<unsigned>(s[i] - u'0');
    // Tested after each digit, so number never exceeds UINT32_MAX before the next multiplication
    // and cannot overflow 64 bits. "4294967296" is refused at its last digit, "4294967295" passes.
    if (number > UINT32_MAX) return false;
  }
  if (i == digitsStart) return false;
  while (i < s.size() && IsBlank(s[i])) ++i;
  if (i != s.size()) return false;
  value = static_cast<UINT>(number);
  return true;
}

BEGIN_MESSAGE_MAP(CDialog, CWnd)
  ON_COMMAND(IDOK, &CDialog::OnOK)
  ON_COMMAND(IDCANCEL, &CDialog::OnCancel)
END_MESSAGE_MAP()

CDialog::CDialog(UINT templateId, CWnd* /*parent*/) : m_templateId(templateId) {}

CDialog::~CDialog() { DestroyWindow(); }

// Refuses a second window while the dialog still holds one. After DestroyWindow the same object
// can be created again.
BOOL CDialog::CreateWindowFromTemplate() {
  if (m_hWnd) return FALSE;
  const DialogTemplate* dialogTemplate = FindDialogTemplate(m_templateId);
  if (!dialogTemplate) return FALSE;
  // The window calls back through this, so the dialog object must outlive it; the destructor
  // destroys the window for that reason.
  m_hWnd = ui::DialogWindow::Create(
      [this](UINT message, WPARAM wParam, LPARAM lParam) { return WindowProc(message, wParam, lParam); },
      *dialogTemplate)->Handle();
  // Cleared here, before OnInitDialog runs, so that an EndDialog called from there still counts
  // and an earlier run's result does not.
  m_modalDone = false;
  m_modalResult = 0;
  return TRUE;
}

namespace {

// OnInitDialog runs outside any message, so it gets the same guard as a handler.
BOOL RunInitDialog(CDialog& dialog) {
  // A failing OnInitDialog is reported and then treated as TRUE: the dialog still opens, with the
  // default focus.
  try {
    return dialog.OnInitDialog();
  } catch (const std::exception& error) {
    ui::ReportException(dialog.m_hWnd, &error);
  } catch (...) {
    ui::ReportException(dialog.m_hWnd, nullptr);
  }
  return TRUE;
}

// The window's place for the next run; a file that cannot be written is said in the window's log.
void KeepPlacement(ui::DialogWindow& window) {
  const QString problem = ui::SavePlacement(*window.Widget());
  if (problem.isEmpty()) return;
  const CString notice(std::u16string(ui::ToView(problem)));
  SendMessageW(window.Handle(), WM_LAYER_NOTICE, reinterpret_cast<WPARAM>(&notice), 0);
}

}  // namespace

INT_PTR CDialog::DoModal() {
  if (!CreateWindowFromTemplate()) return -1;
  const BOOL focusFirst = RunInitDialog(*this);
  // When OnInitDialog has already called EndDialog, the window is never shown and no loop starts,
  // since nothing would be left to quit it.
  if (!m_modalDone) {
    if (ui::DialogWindow* window = ui::DialogOf(m_hWnd)) {
      ui::RestorePlacement(*window->Widget());
      window->Show(focusFirst != FALSE);
      QEventLoop loop;
      // EndDialog reaches this loop through the window, so it must be set before exec.
      window->SetModalLoop(&loop);
      m_inModalLoop = true;
      loop.exec();
      m_inModalLoop = false;
      // The window may have been destroyed while the loop ran; look it up again.
      if (ui::DialogWindow* still = ui::DialogOf(m_hWnd)) {
        // The loop is a local of this block; the window must not keep a pointer to it.
        still->SetModalLoop(nullptr);
        KeepPlacement(*still);
      }
    }
  }
  // A loop that ended without EndDialog, as when the window was destroyed, gives -1.
  const int result = m_modalDone ? m_modalResult : -1;
  DestroyWindow();
  return result;
}

BOOL CDialog::Create() {
  if (!CreateWindowFromTemplate()) return FALSE;
  const BOOL focusFirst = RunInitDialog(*this);
  // An EndDialog during OnInitDialog leaves the window created but unshown, and Create still
  // returns TRUE.
  if (!m_modalDone) {
    if (ui::DialogWindow* window = ui::DialogOf(m_hWnd)) window->Show(focusFirst != FALSE);
  }
  return TRUE;
}

BOOL CDialog::DestroyWindow() {
  ui::DialogWindow* window = ui::DialogOf(m_hWnd);
  // Cleared before Destroy, so code that runs during destruction already finds the dialog without
  // a window, and a repeated call returns FALSE.
  m_hWnd = nullptr;
  if (!window) return FALSE;
  window->Destroy();
  return TRUE;
}

// Only hides the window and quits the loop; DoModal destroys it after reading the result. The
// result is stored first, so it is ready when the loop returns.
void CDialog::EndDialog(int result) {
  m_modalDone = true;
  m_modalResult = result;
  if (ui::DialogWindow* window = ui::DialogOf(m_hWnd)) {
    window->Hide();
    window->QuitModalLoop();
  }
}

// FALSE means a field was refused; fields exchanged before it have already been stored. Other
// exceptions pass through to the caller.
BOOL CDialog::UpdateData(BOOL saveAndValidate) {
  CDataExchange exchange(this, saveAndValidate);
  try {
    DoDataExchange(&exchange);
  } catch (const ExchangeStopped&) {
    return FALSE;
  }
  return TRUE;
}

BOOL CDialog::OnInitDialog() {
  if (!UpdateData(FALSE)) EndDialog(-1);
  return TRUE;
}

void CDialog::DoDataExchange(CDataExchange* /*pDX*/) {}

void CDialog::OnOK() {
  // A refused field keeps the dialog open with the focus on it.
  if (!UpdateData(TRUE)) return;
  EndDialog(IDOK);
}

void CDialog::OnCancel() { EndDialog(IDCANCEL); }

LRESULT CDialog::DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  return CWnd::DefWindowProc(message, wParam, lParam);
}
