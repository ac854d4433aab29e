#pragma once
// What the two programs' main windows share: the icon, the default address and port shown when
// the window opens, and the picture painted while minimised. Each program's dialog derives from
// it and lists OnPaint and OnQueryDragIcon in its own message map.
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
};
