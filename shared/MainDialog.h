#pragma once
// What the two programs' main windows share: the icon, the default address and port shown when
// the window opens, the picture painted while minimised, sending the typed text, sending it again
// on a beat (Repeat Send), and the layer's own lines listed in the log list. Each program's dialog
// derives from it and lists OnPaint and OnQueryDragIcon in its own message map.
#include <optional>
#include <vector>

#include "platform/ui/Controls.h"
#include "platform/ui/Dialog.h"
#include "shared/ConnectionSocket.h"
#include "shared/replies/AutoReplies.h"
#include "shared/sending/DrainingSockets.h"
#include "shared/sending/RepeatSchedule.h"

class CMainDialog : public CDialogEx {
 public:
  // sendButtonId: the Send button, which reads "Stop" while a repeat runs.
  CMainDialog(UINT templateId, UINT iconId, UINT sendButtonId, CWnd* parent);
  ~CMainDialog() override;

  HICON m_hIcon = nullptr;

 protected:
  // The window's icons, then 127.0.0.1 in the address control and 6868 in the port field.
  void ShowDefaults(CIPAddressCtrl& address, UINT& port);
  // A file of the send field (history, settings) that cannot be written is said once in the list.
  void ReportSendFieldProblemsIn(CListBox& logList);
  // Sends the typed text to each connection in turn as the send field's settings make it
  // (escapes, charset, line ending), from the fixed send buffer, through each one's send path. A
  // text that may not go (a bad escape, over the buffer) is refused in a message box and nothing
  // is sent; a connection whose queue it would pass gets none of it, and the log says so once
  // until its queue drains; a connection that fails does not keep the text from the others. A
  // text one connection took joins the history. FALSE unless every connection took it whole.
  // NOTE: the box runs a loop of its own, so the connections may be gone after a refusal.
  BOOL SendTypedText(const std::vector<CConnectionSocket*>& connections, const CString& text);
  // Receive Message's "Reply Automatically" and "Edit Replies…" before its Clear, the remembered
  // replies, then --profile's sections for the run (a profile that became unusable since the
  // start is said in the log).
  void SetUpReplies(CListBox& receivedList);
  // A connection's message (WM_MESSAGE_RECEIVED): the replies answer it.
  LRESULT OnMessageReceived(WPARAM wParam, LPARAM lParam);
  void OnReplyAutomatically();
  void OnEditReplies();
  CAutoReplies& Replies() { return m_replies; }
  // Where connections ended from this side finish sending what waits.
  DrainingSockets& Draining() { return m_draining; }

  // What one press of Send sends, with the fields already read: the program's own part of Send,
  // which the repeat's beats use too. FALSE when the send was refused (its box, if it has one,
  // shown): nothing selected, no connection, a text that may not go.
  virtual BOOL SendNow() = 0;
  // Ends a repeat under way, saying so in the log; FALSE when none runs. Pressing Send while one
  // runs (the button reads "Stop") does this and nothing else.
  BOOL StopRepeating();
  // The send field's Repeat Send…: asks how often, then sends at once and on every beat.
  void OnRepeatSend();
  void OnTimer(UINT_PTR id);

  void OnPaint();
  HCURSOR OnQueryDragIcon();

  // The connections open now, whose unfinished messages a change of split lists.
  virtual std::vector<CConnectionSocket*> OpenConnections() = 0;
  LRESULT OnSplitChanged(WPARAM wParam, LPARAM lParam);

  // The list the window's log lines go to.
  virtual CListBox& LogList() = 0;
  // A line of the layer's own (reading paused, a log file that failed), stamped like every log line.
  LRESULT OnLayerNotice(WPARAM wParam, LPARAM lParam);

  DECLARE_MESSAGE_MAP()

 private:
  void RepeatBeat();
  void SetSendButtonText(LPCWSTR text);

  void ShowReplyChoice();

  UINT m_sendButtonId;
  DrainingSockets m_draining;
  CAutoReplies m_replies;
  CListBox* m_pReceivedList = nullptr;
  std::optional<RepeatSchedule> m_repeat;  // while a repeat runs
  bool m_inBeat = false;                   // a beat's send (and any box it shows) is under way
};
