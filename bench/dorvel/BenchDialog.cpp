/*
 * Floods a new Dorvel window once, its message map passing WM_RECV_MESSAGE to the derived handler
 * that reports each listed message.
 */
#include "bench/dorvel/BenchDialog.h"

#include <cstdio>
#include <string>

BEGIN_MESSAGE_MAP(CBenchDorvelDlg, CDorvelDlg)
  ON_MESSAGE(WM_RECV_MESSAGE, &CBenchDorvelDlg::OnRecvListed)
END_MESSAGE_MAP()

namespace bench {

WindowRun DorvelReceivesFrom(Child& server, unsigned port, long long bytes, int logLines) {
  if (!port) {
    std::fprintf(stderr, "the flooding server did not start\n");
    return {};
  }
  CBenchDorvelDlg dialog;
  Window window(dialog);
  window.Type(IDC_PORT, std::to_string(port));
  return MeasureFlood(
      window, IDC_RECV_LIST, dialog.listed, bytes, Rows::Text,
      [&]() -> Child& {
        // Connecting waits for this callback, after the port is typed, so no bytes flow before
        // MeasureFlood asks.
        window.Click(IDC_CONNECT);
        return server;
      },
      [&] { return !dialog.m_bConnected && window.Count(IDC_LOG_LIST) >= logLines; });
}

}  // namespace bench
