#include "platform/ui/capture/SignalWatch.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>

namespace ui {
namespace {

constexpr int kEndingSignals[] = {SIGTERM, SIGINT, SIGHUP};

// Written by the handler, read by the loop; one watch at a time.
volatile sig_atomic_t g_writeEnd = -1;

void OnEndingSignal(int number) {
  // Only what a handler may do: one write, with errno kept for the code it interrupted. A full
  // pipe already holds a wake-up, so a lost byte loses nothing.
  const int saved = errno;
  const char byte = static_cast<char>(number);
  [[maybe_unused]] const ssize_t written = ::write(g_writeEnd, &byte, 1);
  errno = saved;
}

}  // namespace

SignalWatch::SignalWatch(std::function<void()> onSignal) : m_onSignal(std::move(onSignal)) {
  if (::pipe2(m_pipe, O_CLOEXEC | O_NONBLOCK) != 0) return;
  g_writeEnd = m_pipe[1];
  m_notifier = std::make_unique<QSocketNotifier>(m_pipe[0], QSocketNotifier::Read);
  QObject::connect(m_notifier.get(), &QSocketNotifier::activated, [this] { Drain(); });
  for (const int number : kEndingSignals) {
    struct sigaction previous {};
    if (::sigaction(number, nullptr, &previous) != 0 || previous.sa_handler == SIG_IGN) continue;
    struct sigaction ours {};
    ours.sa_handler = OnEndingSignal;
    sigemptyset(&ours.sa_mask);
    ours.sa_flags = SA_RESTART;
    if (::sigaction(number, &ours, nullptr) == 0) m_caught.emplace_back(number, previous);
  }
}

SignalWatch::~SignalWatch() {
  for (const auto& [number, previous] : m_caught) ::sigaction(number, &previous, nullptr);
  m_notifier.reset();
  g_writeEnd = -1;
  for (const int fd : m_pipe) {
    if (fd >= 0) ::close(fd);
  }
}

void SignalWatch::Drain() {
  char bytes[16];
  bool any = false;
  while (::read(m_pipe[0], bytes, sizeof bytes) > 0) any = true;
  if (any && m_onSignal) m_onSignal();
}

}  // namespace ui
