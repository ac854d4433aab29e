#pragma once
// Messages that end when the peer pauses. The framer only caps them: the receive path's timer
// tells the pause and takes the unfinished message then.
#include "shared/receiving/MessageFramer.h"

class PauseFramer : public MessageFramer {
 protected:
  std::size_t NextMessage(std::string_view waiting) override {
    return waiting.size() >= kMaxMessageBytes ? kMaxMessageBytes : 0;
  }
};
