/*
 * Starts the listener through the window's own controls, with WM_RECV_MESSAGE routed to the
 * reporting handler.
 */
#include "bench/kestrane/BenchDialog.h"

#include <cstdio>
#include <cstdlib>

BEGIN_MESSAGE_MAP(CBenchKestraneDlg, CKestraneDlg)
  ON_MESSAGE(WM_RECV_MESSAGE, &CBenchKestraneDlg::OnRecvListed)
END_MESSAGE_MAP()

namespace bench {

std::uint16_t Listen(Window& window, CKestraneDlg& dialog) {
  window.Type(IDC_PORT, "0");
  window.Click(IDC_LISTEN);
  CString address;
  UINT port = 0;
  // The box still holds 0, so the bound port must come from the socket.
  if (!dialog.m_listenSocket.GetSockName(address, port) || port == 0) {
    std::fprintf(stderr, "Kestrane did not listen\n");
    std::exit(1);
  }
  return static_cast<std::uint16_t>(port);
}

}  // namespace bench
