#pragma once
// Dorvel's real window with one addition: it tells the benchmark of every received message the
// moment the window has listed it. Everything else is the program's own code. Beside it, one
// flood into such a window, whatever the server that sends it.
#include <cstdint>
#include <functional>
#include <string_view>

#include "bench/support/BenchSupport.h"
#include "bench/support/Flood.h"
#include "client/DorvelDlg.h"
#include "client/DorvelMessages.h"

class CBenchDorvelDlg : public CDorvelDlg {
 public:
  // Each received message, and when it was listed.
  bench::Listed listed;

 protected:
  LRESULT OnRecvListed(WPARAM wParam, LPARAM lParam) {
    const LRESULT result = OnRecvMessage(wParam, lParam);
    if (listed) listed(bench::MessageOf(wParam, lParam), bench::NowNs());
    return result;
  }

  DECLARE_MESSAGE_MAP()
};

namespace bench {

// One flood into a fresh window, from the click on Connect to `port` (0: the server did not
// start) until every byte is listed and the server's close is logged, the log's `logLines`th line.
WindowRun DorvelReceivesFrom(Child& server, unsigned port, long long bytes, int logLines);

}  // namespace bench
