#include "shared/MainDialog.h"

#include <algorithm>

#include "platform/ui/CommandLine.h"
#include "platform/ui/Gdi.h"
#include "platform/ui/Timers.h"
#include "platform/ui/dialog/RepeatSendDialog.h"
#include "platform/ui/dialog/ReplyRulesDialog.h"
#include "platform/ui/capture/LayerNotice.h"
#include "platform/ui/sendfield/SendField.h"
#include "shared/MessageText.h"
#include "shared/MinimisedIcon.h"
#include "shared/sending/OutgoingBytes.h"
#include "shared/sending/OutgoingText.h"
#include "shared/StartProfile.h"
#include "shared/Timestamp.h"
#include "shared/TimestampedLine.h"
#include "shared/replies/ReceivedMessage.h"
#include "shared/replies/ReplyCommands.h"
#include "shared/replies/RuleReading.h"

BEGIN_MESSAGE_MAP(CMainDialog, CDialogEx)
  ON_MESSAGE(WM_LAYER_NOTICE, &CMainDialog::OnLayerNotice)
  ON_MESSAGE(WM_LAYER_SPLITCHANGED, &CMainDialog::OnSplitChanged)
  ON_COMMAND(ID_REPEAT_SEND, &CMainDialog::OnRepeatSend)
  ON_MESSAGE(WM_MESSAGE_RECEIVED, &CMainDialog::OnMessageReceived)
  ON_COMMAND(ID_REPLY_AUTOMATICALLY, &CMainDialog::OnReplyAutomatically)
  ON_COMMAND(ID_EDIT_REPLIES, &CMainDialog::OnEditReplies)
  ON_WM_TIMER()
END_MESSAGE_MAP()

namespace {
constexpr DWORD kLoopback = 0x7F000001;  // 127.0.0.1, first field in the most significant byte
constexpr UINT kDefaultPort = 6868;
constexpr UINT_PTR kRepeatTimer = 0x5E4D;  // the repeat's beat; the programs' own timers differ
}  // namespace

CMainDialog::CMainDialog(UINT templateId, UINT iconId, UINT sendButtonId, CWnd* parent)
    : CDialogEx(templateId, parent), m_sendButtonId(sendButtonId) {
  m_hIcon = LoadIconW(AfxGetInstanceHandle(), MAKEINTRESOURCEW(iconId));
  UseMillisecondStamps(CommandLineSetting("--milliseconds") != nullptr);
}

CMainDialog::~CMainDialog() {
  SetSendFieldProblemReport(nullptr);
  if (m_hWnd) KillTimer(m_hWnd, kRepeatTimer);
}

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

BOOL CMainDialog::SendTypedText(const std::vector<CConnectionSocket*>& connections, const CString& text) {
  const OutgoingBytes outgoing = MakeOutgoingBytes(text, CurrentSendSettings());
  if (!outgoing.refusal.IsEmpty()) {
    MessageBox(outgoing.refusal, nullptr, MB_OK);
    return FALSE;
  }
  const SendBuffer buffer(outgoing.bytes);
  const std::string_view bytes(buffer.Data(), outgoing.bytes.size());
  bool taken = false;
  bool everyOne = true;
  for (CConnectionSocket* connection : connections) {
    const SendResult result = connection->SendBytes(bytes);
    if (!result.notice.IsEmpty()) AddTimestampedLine(LogList(), result.notice);
    if (result.outcome == SendOutcome::Taken) {
      taken = true;
    } else {
      everyOne = false;
    }
  }
  if (taken) RememberSentText(text);
  return everyOne ? TRUE : FALSE;
}

void CMainDialog::OnRepeatSend() {
  CRepeatSendDialog ask(this);
  if (ask.DoModal() != IDOK) return;
  // A new repeat takes the place of one under way.
  StopRepeating();
  CString line;
  line.Format(u"Repeating every %u ms.", ask.m_nEvery);
  AddTimestampedLine(LogList(), line);
  m_repeat.emplace(std::chrono::milliseconds(ask.m_nEvery), ask.m_nTimes, RepeatSchedule::Clock::now());
  SetSendButtonText(u"Stop");
  RepeatBeat();
}

void CMainDialog::OnTimer(UINT_PTR id) {
  if (id == kRepeatTimer) {
    RepeatBeat();
    return;
  }
  m_replies.OnTimer(id);
}

void CMainDialog::SetUpReplies(CListBox& receivedList) {
  m_pReceivedList = &receivedList;
  receivedList.AddMenuCommand(ID_REPLY_AUTOMATICALLY, u"Reply Automatically",
                              LMC_SEPARATOR | LMC_CHECKABLE | LMC_BEFORELAST);
  receivedList.AddMenuCommand(ID_EDIT_REPLIES, u"Edit Replies\u2026", LMC_BEFORELAST);
  m_replies.Attach(m_hWnd, [this](const CString& line) { AddTimestampedLine(LogList(), line); });
  const std::string problem = ApplyProfileOption(m_replies);
  if (!problem.empty()) {
    CString line(u"Cannot use the profile: ");
    line += CString(FromUtf8(problem));
    AddTimestampedLine(LogList(), line);
  }
  ShowReplyChoice();
}

LRESULT CMainDialog::OnMessageReceived(WPARAM wParam, LPARAM /*lParam*/) {
  const ReceivedMessage& message = ReceivedMessageOf(wParam);
  m_replies.Received(*message.connection, message.bytes);
  return 0;
}

void CMainDialog::OnReplyAutomatically() {
  m_replies.Choose(!m_replies.IsOn());
  ShowReplyChoice();
}

void CMainDialog::ShowReplyChoice() {
  if (m_pReceivedList) m_pReceivedList->CheckMenuItem(ID_REPLY_AUTOMATICALLY, m_replies.IsOn());
}

void CMainDialog::OnEditReplies() {
  const RuleReading reading;
  CReplyRulesDialog edit(this, reading);
  edit.m_rules = m_replies.Rules().Settings();
  edit.m_hits = m_replies.Rules().Hits();
  if (edit.DoModal() != IDOK) return;
  // OK on the rules as they were changes nothing, and so saves nothing: a profile's rules stay
  // its run's. (The hits came back as they went.)
  if (edit.m_rules == m_replies.Rules().Settings()) return;
  // Every rule was read when its dialog closed; a refusal here would be a fault of ours, and the
  // rules stay as they were.
  const std::string refused = m_replies.Edit(edit.m_rules, edit.m_hits);
  if (!refused.empty()) MessageBox(CString(FromUtf8(refused)), nullptr, MB_OK);
}

void CMainDialog::RepeatBeat() {
  // A beat that comes while the last one's box is open is skipped: that box ends the repeat.
  if (!m_repeat || m_inBeat) return;
  m_inBeat = true;
  // Exactly what a press of Send does now: the fields as they read, the selection as it is.
  const BOOL fieldsRead = UpdateData(TRUE);
  const BOOL sent = SendNow();
  m_inBeat = false;
  // A box's loop may have seen the repeat end already (the connection went).
  if (!m_repeat) return;
  if (!sent) {
    StopRepeating();
    return;
  }
  const std::optional<std::chrono::milliseconds> wait = m_repeat->Sent(RepeatSchedule::Clock::now());
  // A field that could not be read has said so in a box; one box is enough, not one a beat.
  if (!wait || !fieldsRead) {
    StopRepeating();
    return;
  }
  SetTimer(m_hWnd, kRepeatTimer, static_cast<UINT>(wait->count()));
}

BOOL CMainDialog::StopRepeating() {
  if (!m_repeat) return FALSE;
  KillTimer(m_hWnd, kRepeatTimer);
  const unsigned sends = m_repeat->Sends();
  m_repeat.reset();
  SetSendButtonText(u"Send");
  CString line;
  line.Format(u"Repeat stopped after %u sends.", sends);
  AddTimestampedLine(LogList(), line);
  return TRUE;
}

void CMainDialog::SetSendButtonText(LPCWSTR text) {
  CWnd button;
  button.m_hWnd = GetDlgItem(m_hWnd, static_cast<int>(m_sendButtonId));
  button.SetWindowText(text);
  button.m_hWnd = nullptr;
}

void CMainDialog::OnPaint() {
  if (IsIconic()) DrawIconCentred(*this, m_hIcon);
}

HCURSOR CMainDialog::OnQueryDragIcon() { return m_hIcon; }

LRESULT CMainDialog::OnLayerNotice(WPARAM wParam, LPARAM /*lParam*/) {
  AddTimestampedLine(LogList(), MessageText(wParam));
  return 0;
}

LRESULT CMainDialog::OnSplitChanged(WPARAM /*wParam*/, LPARAM /*lParam*/) {
  // Only connections that hold part of a message have anything to list now; the others take the
  // new split at their next read. Each listing may end another connection (a box's loop), so
  // each is looked up again before it is told: a few lookups, not one per connection.
  std::vector<CConnectionSocket*> holding;
  for (CConnectionSocket* connection : OpenConnections()) {
    if (connection->HoldsUnfinishedMessage()) holding.push_back(connection);
  }
  for (CConnectionSocket* connection : holding) {
    const std::vector<CConnectionSocket*> open = OpenConnections();
    if (std::find(open.begin(), open.end(), connection) != open.end()) connection->SplitChanged();
  }
  return 0;
}
