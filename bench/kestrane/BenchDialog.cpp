/*
 * Routes WM_RECV_MESSAGE to OnRecvListed ahead of the base map, so listing precedes reporting.
 */
#include "bench/kestrane/BenchDialog.h"

BEGIN_MESSAGE_MAP(CBenchKestraneDlg, CKestraneDlg)
  ON_MESSAGE(WM_RECV_MESSAGE, &CBenchKestraneDlg::OnRecvListed)
END_MESSAGE_MAP()
