#pragma once
// What the two programs' main windows share: the icon, the default address and port shown when
// the window opens, the picture painted while minimised, sending the typed text, sending it again
// on a beat (Repeat Send), and the layer's own lines listed in the log list. Each program's dialog
// derives from it and lists OnPaint and OnQueryDragIcon in its own message map.
#include <optional>
#include <vector>

#include "platform/net/AsyncSocket.h"
#include "platform/ui/Controls.h"
#include "platform/ui/Dialog.h"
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
  // Sends the typed text to the socket as the send field's settings make it (escapes, charset,
  // line ending), from the fixed send buffer; a text that may not go (a bad escape, over the
  // buffer) is refused in a message box and nothing is sent. A text the socket took joins the
  // history. FALSE when the text was refused. NOTE: the box runs a loop of its own, so the
  // socket may be gone after a refusal.
  BOOL SendTypedText(CAsyncSocket& socket, const CString& text);
  // The same to each socket in turn, the bytes made once: a refusal is said once and nothing is
  // sent, and a send that fails on one socket does not keep the text from the others.
  BOOL SendTypedText(const std::vector<CAsyncSocket*>& sockets, const CString& text);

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

  // The list the window's log lines go to.
  virtual CListBox& LogList() = 0;
  // A line of the layer's own (reading paused, a log file that failed), stamped like every log line.
  LRESULT OnLayerNotice(WPARAM wParam, LPARAM lParam);

  DECLARE_MESSAGE_MAP()

 private:
  void RepeatBeat();
  void SetSendButtonText(LPCWSTR text);

  UINT m_sendButtonId;
  std::optional<RepeatSchedule> m_repeat;  // while a repeat runs
  bool m_inBeat = false;                   // a beat's send (and any box it shows) is under way
};
