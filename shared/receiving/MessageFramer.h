#pragma once
// One connection's byte stream cut into messages, as the chosen split frames them. The framer
// owns the unfinished message (never more than kMaxMessageBytes) and nothing else; each kind
// only says where the message at the start of what waits ends. Bytes only, no socket, no window.
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "platform/text/SplitSpec.h"

class MessageFramer {
 public:
  // A whole message; false stops the feed at once (the framer may be gone by then).
  using Sink = std::function<bool(std::string_view message)>;

  virtual ~MessageFramer() = default;

  // Hands each message the bytes complete to the sink, in order, and keeps the rest. False when
  // the sink stopped it; nothing of the framer is touched after that.
  bool Feed(std::string_view bytes, const Sink& sink);
  bool HasUnfinished() const { return !m_pending.empty(); }
  // The unfinished message as it stands, handed over and forgotten (the connection ends, or
  // the choice changes).
  std::string TakeUnfinished();
  // The length a header gave that no message can have (smaller than the header itself), once
  // for each time it happened since last asked; those bytes were handed out as they came.
  std::optional<std::int64_t> TakeImpossibleLength();

 protected:
  // How many bytes the message at the start of waiting takes: 0 while more bytes are needed to
  // tell, never more than waiting holds nor more than kMaxMessageBytes.
  virtual std::size_t NextMessage(std::string_view waiting) = 0;
  // The message NextMessage measured was handed out.
  virtual void MessageTaken() {}
  // Called from NextMessage when a header cannot be right: the bytes go out as they came.
  std::size_t Impossible(std::int64_t length, std::size_t waiting);

 private:
  std::string m_pending;
  std::optional<std::int64_t> m_impossible;
};
