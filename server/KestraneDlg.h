#pragma once
// Kestrane's one window: the address and port to listen on, the connected clients, the text to
// send, and the received and log lists. Owns the listening socket (and through it the registry
// of connections); the sockets report to it with the private messages of KestraneMessages.h.
#include <functional>
#include <vector>

#include "server/ListenSocket.h"
#include "server/Resource.h"
#include "shared/MainDialog.h"

class CKestraneDlg : public CMainDialog {
 public:
  explicit CKestraneDlg(CWnd* parent = nullptr);
  ~CKestraneDlg() override;

  enum { IDD = IDD_MAIN_DIALOG };

  CListenSocket m_listenSocket;
  CIPAddressCtrl m_ipAddress;
  UINT m_nPort = 0;
  CListBox m_logList;
  CListBox m_clientList;
  CListBox m_recvList;
  CString m_strSendText;

 protected:
  void DoDataExchange(CDataExchange* pDX) override;
  BOOL OnInitDialog() override;
  CListBox& LogList() override { return m_logList; }

  void OnBnClickedListen();
  LRESULT OnLogMessage(WPARAM wParam, LPARAM lParam);
  LRESULT OnAddClient(WPARAM wParam, LPARAM lParam);
  LRESULT OnRecvMessage(WPARAM wParam, LPARAM lParam);
  LRESULT OnClientClose(WPARAM wParam, LPARAM lParam);
  void OnBnClickedSend();
  BOOL SendNow() override;
  std::vector<CConnectionSocket*> OpenConnections() override;
  void OnClientDisconnect();
  void OnClientReset();
  void OnUseTls();
  void OnTlsSettings();
  LRESULT OnGetItemTip(WPARAM wParam, LPARAM lParam);

  // TRUE when the step on the listening socket succeeded; otherwise closes it and reports why.
  BOOL CheckSocketResult(BOOL result, CString operation);
  // The client numbers of the selected entries in list order, leaving out entries without one.
  std::vector<int> GetSelectedClientIds();
  // The client number the entry at the index stands for (its item data); 0 when it has none.
  int ClientIdOf(int index);
  // Ends each selected connection from this side, prepared for the close as given, then as if
  // its peer had closed: the entry goes, the log says so, and nothing more is read.
  void EndSelectedClients(const std::function<void(CClientSocket&)>& prepareClose);

  DECLARE_MESSAGE_MAP()
};
