#pragma once
// Dorvel's one window: the server's address and port, the Connect/Disconnect button, the text to
// send, and the received and log lists. Owns the connection socket, which reports to it with the
// private messages of DorvelMessages.h.
#include "client/ClientSocket.h"
#include "client/Resource.h"
#include "shared/MainDialog.h"

class CDorvelDlg : public CMainDialog {
 public:
  explicit CDorvelDlg(CWnd* parent = nullptr);
  ~CDorvelDlg() override;

  enum { IDD = IDD_MAIN_DIALOG };

  CClientSocket m_clientSocket;
  CListBox m_logList;
  CIPAddressCtrl m_ipAddress;
  UINT m_nPort = 0;
  CButton m_connectButton;
  CString m_strSendText;
  CListBox m_recvList;

 protected:
  void DoDataExchange(CDataExchange* pDX) override;
  BOOL OnInitDialog() override;
  CListBox& LogList() override { return m_logList; }

  LRESULT OnLogMessage(WPARAM wParam, LPARAM lParam);
  LRESULT OnRecvMessage(WPARAM wParam, LPARAM lParam);
  void OnBnClickedConnect();
  void OnBnClickedSend();

  DECLARE_MESSAGE_MAP()
};
