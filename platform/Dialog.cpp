// Dialogs from templates, their modal loop and dialog data exchange.
#include "platform/Dialog.h"

// Gives dialogs fixed answers: creating or running one reports failure, and data exchange touches
// neither controls nor variables. Once constructed, a dialog changes state here only through
// EndDialog, and DefWindowProc hands its messages on to CWnd.
HWND CDataExchange::PrepareCtrl(int) { return nullptr; }
// Throws a plain int, so a handler for std::exception does not catch it.
void CDataExchange::Fail() { throw 0; }

void DDX_Control(CDataExchange*, int, CWnd&) {}
void DDX_Text(CDataExchange*, int, UINT&) {}
void DDX_Text(CDataExchange*, int, CString&) {}
// Overwrites value with 0 even though it reports failure, so the caller's earlier number is lost.
bool ParseUnsignedField(const CString&, UINT& value) { value = 0; return false; }

BEGIN_MESSAGE_MAP(CDialog, CWnd)
END_MESSAGE_MAP()

CDialog::CDialog(UINT templateId, CWnd*) : m_templateId(templateId) {}
CDialog::~CDialog() = default;
INT_PTR CDialog::DoModal() { return -1; }
BOOL CDialog::Create() { return FALSE; }
BOOL CDialog::DestroyWindow() { return FALSE; }
void CDialog::EndDialog(int result) { m_modalDone = true; m_modalResult = result; }
BOOL CDialog::UpdateData(BOOL) { return TRUE; }
BOOL CDialog::OnInitDialog() { return TRUE; }
void CDialog::DoDataExchange(CDataExchange*) {}
void CDialog::OnOK() {}
void CDialog::OnCancel() {}
LRESULT CDialog::DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam) { return CWnd::DefWindowProc(message, wParam, lParam); }
BOOL CDialog::CreateWindowFromTemplate() { return FALSE; }
