#pragma once
// Dorvel's one window: the server's address and port, the Connect/Disconnect button, the text to
// send, and the received and log lists. Owns the connection socket, which reports to it with the
// private messages of DorvelMessages.h.
#include "client/AutoReconnect.h"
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
  BOOL m_bConnected = FALSE;  // as the button says: "Disconnect" while connected
  CAutoReconnect m_reconnect;
  BOOL m_bReconnectWaiting = FALSE;  // a wait before the next attempt is under way

 protected:
  void DoDataExchange(CDataExchange* pDX) override;
  BOOL OnInitDialog() override;
  CListBox& LogList() override { return m_logList; }

  LRESULT OnLogMessage(WPARAM wParam, LPARAM lParam);
  LRESULT OnRecvMessage(WPARAM wParam, LPARAM lParam);
  void OnBnClickedConnect();
  void OnBnClickedSend();
  BOOL SendNow() override;
  std::vector<CConnectionSocket*> OpenConnections() override;
  void OnReconnectAutomatically();
  void OnUseTls();
  void OnTlsSettings();
  void OnTimer(UINT_PTR id);

  // The check mark and the socket's boxes follow the choice.
  void ShowReconnectChoice();
  // Logs the wait before the next attempt and starts it.
  void StartReconnectWait();
  // FALSE when no wait was under way.
  BOOL CancelReconnectWait();

  DECLARE_MESSAGE_MAP()
};
