#include "shared/MainDialog.h"

#include "platform/ui/CommandLine.h"
#include "platform/ui/Gdi.h"
#include "platform/ui/capture/LayerNotice.h"
#include "platform/ui/sendfield/SendField.h"
#include "shared/MessageText.h"
#include "shared/MinimisedIcon.h"
#include "shared/OutgoingBytes.h"
#include "shared/OutgoingText.h"
#include "shared/Timestamp.h"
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
  UseMillisecondStamps(CommandLineSetting("--milliseconds") != nullptr);
}

CMainDialog::~CMainDialog() { SetSendFieldProblemReport(nullptr); }

void CMainDialog::ReportSendFieldProblemsIn(CListBox& logList) {
  SetSendFieldProblemReport([&logList](const CString& problem) { AddTimestampedLine(logList, problem); });
}

void CMainDialog::ShowDefaults(CIPAddressCtrl& address, UINT& port) {
  SetIcon(m_hIcon, TRUE);
  SetIcon(m_hIcon, FALSE);
  address.SetAddress(kLoopback);
  port = kDefaultPort;
  UpdateData(FALSE);
}

void CMainDialog::SendTypedText(CAsyncSocket& socket, const CString& text) {
  SendTypedText(std::vector<CAsyncSocket*>{&socket}, text);
}

void CMainDialog::SendTypedText(const std::vector<CAsyncSocket*>& sockets, const CString& text) {
  const OutgoingBytes outgoing = MakeOutgoingBytes(text, CurrentSendSettings());
  if (!outgoing.refusal.IsEmpty()) {
    MessageBox(outgoing.refusal, nullptr, MB_OK);
    return;
  }
  const SendBuffer buffer(outgoing.bytes);
  bool taken = false;
  for (CAsyncSocket* socket : sockets) {
    if (socket->Send(buffer.Data(), static_cast<int>(outgoing.bytes.size()), 0) != SOCKET_ERROR) taken = true;
  }
  if (taken) RememberSentText(text);
}

void CMainDialog::OnPaint() {
  if (IsIconic()) DrawIconCentred(*this, m_hIcon);
}

HCURSOR CMainDialog::OnQueryDragIcon() { return m_hIcon; }

LRESULT CMainDialog::OnLayerNotice(WPARAM wParam, LPARAM /*lParam*/) {
  AddTimestampedLine(LogList(), MessageText(wParam));
  return 0;
}
