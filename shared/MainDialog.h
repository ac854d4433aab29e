#pragma once
// What the two programs' main windows share: the icon, the default address and port shown when
// the window opens, the picture painted while minimised, and the layer's own lines listed in the
// log list. Each program's dialog derives from it and lists OnPaint and OnQueryDragIcon in its
// own message map.
#include "platform/Controls.h"
#include "platform/Dialog.h"

class CMainDialog : public CDialogEx {
 public:
  CMainDialog(UINT templateId, UINT iconId, CWnd* parent);

  HICON m_hIcon = nullptr;

 protected:
  // The window's icons, then 127.0.0.1 in the address control and 6868 in the port field.
  void ShowDefaults(CIPAddressCtrl& address, UINT& port);

  void OnPaint();
  HCURSOR OnQueryDragIcon();

  // The list the window's log lines go to.
  virtual CListBox& LogList() = 0;
  // A line of the layer's own (reading paused, a log file that failed), stamped like every log line.
  LRESULT OnLayerNotice(WPARAM wParam, LPARAM lParam);

  DECLARE_MESSAGE_MAP()
};
