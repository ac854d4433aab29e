#pragma once
// Kestrane's real window with two additions: it tells the benchmark of every received message
// the moment the window has listed it, and takes reply rules for the run as --profile gives them.
// Everything else is the program's own code. Beside it, the click that makes it listen.
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "bench/support/BenchSupport.h"
#include "bench/support/Flood.h"
#include "server/KestraneDlg.h"
#include "server/KestraneMessages.h"

class CBenchKestraneDlg : public CKestraneDlg {
 public:
  // Each received message, and when it was listed.
  bench::Listed listed;
  // Rules that answer from now on, with Reply Automatically on; a refusal when one cannot be read.
  std::string UseRules(const std::vector<ReplyRuleSettings>& rules) { return Replies().UseForRun(rules); }

 protected:
  LRESULT OnRecvListed(WPARAM wParam, LPARAM lParam) {
    const LRESULT result = OnRecvMessage(wParam, lParam);
    if (listed) listed(bench::MessageOf(wParam, lParam), bench::NowNs());
    return result;
  }

  DECLARE_MESSAGE_MAP()
};

namespace bench {

// Kestrane listening on a port of its own choosing, as 0 typed in the port box and Listen
// clicked; the benchmark ends when it does not listen.
std::uint16_t Listen(Window& window, CKestraneDlg& dialog);

}  // namespace bench
