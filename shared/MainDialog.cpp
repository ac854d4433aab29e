#include "shared/MainDialog.h"

#include "platform/Gdi.h"
#include "platform/LayerNotice.h"
#include "shared/MessageText.h"
#include "shared/MinimisedIcon.h"
#include "shared/TimestampedLine.h"

BEGIN_MESSAGE_MAP(CMainDialog, CDialogEx)
  ON_MESSAGE(WM_LAYER_NOTICE, &CMainDialog::OnLayerNotice)
END_MESSAGE_MAP()

namespace {
constexpr DWORD kLoopback = 0x7F000001;  // 127.0.0.1, first field in the most significant byte
constexpr UINT kDefaultPort = 6868;
}  // namespace

CMainDialog::CMainDialog(UINT templateId, UINT iconId, CWnd* parent) : CDialogEx(templateId, parent) {
  m_hIcon = LoadIconW(AfxGetInstanceHandle(), MAKEINTRESOURCEW(iconId));
}

void CMainDialog::ShowDefaults(CIPAddressCtrl& address, UINT& port) {
  SetIcon(m_hIcon, TRUE);
  SetIcon(m_hIcon, FALSE);
  address.SetAddress(kLoopback);
  port = kDefaultPort;
  UpdateData(FALSE);
}

void CMainDialog::OnPaint() {
  if (IsIconic()) DrawIconCentred(*this, m_hIcon);
}

HCURSOR CMainDialog::OnQueryDragIcon() { return m_hIcon; }

LRESULT CMainDialog::OnLayerNotice(WPARAM wParam, LPARAM /*lParam*/) {
  AddTimestampedLine(LogList(), MessageText(wParam));
  return 0;
}
