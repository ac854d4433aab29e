#pragma once
// A one-shot timer for an object that has no window (a connection waiting for its peer's pause):
// the callback runs once, from the event loop, elapse milliseconds after the last Start. The
// layer keeps the timers; this object only names one, and stops it when it goes, so the object
// that owns it may be deleted inside the callback.
#include <cstdint>
#include <functional>

#include "platform/text/WinTypes.h"

class CCallbackTimer {
 public:
  explicit CCallbackTimer(std::function<void()> callback);
  ~CCallbackTimer();
  CCallbackTimer(const CCallbackTimer&) = delete;
  CCallbackTimer& operator=(const CCallbackTimer&) = delete;

  // Starts the wait again from now.
  void Start(UINT elapse);
  void Stop();
  bool Running() const;

 private:
  std::function<void()> m_callback;
  std::uint64_t m_id;
};
