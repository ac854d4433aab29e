#pragma once
// SIGTERM, SIGINT and SIGHUP end the program as Cancel does: the handler only writes the
// signal's number into a pipe, and the loop reads it and runs the action, so everything the
// normal end does (the log file written out) happens. A signal ignored when the program started
// (nohup) stays ignored. Owns the pipe and the handlers; restores the handlers when it goes.
#include <QSocketNotifier>
#include <csignal>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

namespace ui {

class SignalWatch {
 public:
  explicit SignalWatch(std::function<void()> onSignal);
  ~SignalWatch();
  SignalWatch(const SignalWatch&) = delete;
  SignalWatch& operator=(const SignalWatch&) = delete;

 private:
  void Drain();

  std::function<void()> m_onSignal;
  int m_pipe[2] = {-1, -1};
  std::unique_ptr<QSocketNotifier> m_notifier;
  std::vector<std::pair<int, struct sigaction>> m_caught;  // our signals, with what was there before
};

}  // namespace ui
