// Readiness into notifications. Qt's socket notifiers are level-triggered: left on, a readable
// socket whose program does not read at once (a message box is open) would be reported again and
// again. So each notification is delivered once and armed again only by the call that answers it,
// as Winsock does; a notifier that fires while unarmed is switched off then, which keeps the
// common case (the program reads inside the notification) free of any switching.
#include "platform/net/SocketWatch.h"

#include <QSocketNotifier>
#include <QTimer>
#include <cstdio>
#include <vector>

#include "platform/AsyncSocket.h"
#include "platform/net/SocketCalls.h"

namespace {

constexpr int kAcceptBackoffMs = 300;
constexpr int kRoundsPerWake = 64;

// The watches by descriptor, for O(1) lookups however many sockets are open. Never destroyed:
// sockets still open when the program ends (a server's connections) stay registered, and so
// reachable, until the process is gone.
std::vector<SocketWatch*>& Registry() {
  static auto* registry = new std::vector<SocketWatch*>;
  return *registry;
}

std::uint64_t g_nextSerial = 1;
std::uint64_t g_activations = 0;

void PrintException(const std::exception* error) {
  std::fprintf(stderr, "Exception in a socket notification: %s\n", error ? error->what() : "unknown");
}
SocketWatch::ExceptionHandler g_exceptionHandler = PrintException;

// A notifier must not be deleted while its activation is on the stack, and a notification can
// close any socket, its own included, and run nested loops. So notifiers that stop while some
// notification is being delivered wait here until none is, and are deleted from the loop.
int g_dispatchDepth = 0;
// Never destroyed, like the registry: notifiers still waiting when the program ends stay reachable.
std::vector<QSocketNotifier*>& g_graveyard = *new std::vector<QSocketNotifier*>;
bool g_purgeScheduled = false;

void SchedulePurge() {
  if (g_purgeScheduled || g_graveyard.empty()) return;
  g_purgeScheduled = true;
  QTimer::singleShot(0, [] {
    g_purgeScheduled = false;
    if (g_dispatchDepth > 0) return;  // the outermost notification schedules it again
    std::vector<QSocketNotifier*> dead;
    dead.swap(g_graveyard);
    for (QSocketNotifier* notifier : dead) delete notifier;
  });
}

void Retire(QSocketNotifier* notifier) {
  if (!notifier) return;
  notifier->setEnabled(false);
  QObject::disconnect(notifier, nullptr, nullptr, nullptr);
  if (g_dispatchDepth == 0) {
    delete notifier;
  } else {
    g_graveyard.push_back(notifier);
  }
}

struct DispatchScope {
  DispatchScope() { ++g_dispatchDepth; }
  ~DispatchScope() {
    if (--g_dispatchDepth == 0) SchedulePurge();
  }
  DispatchScope(const DispatchScope&) = delete;
  DispatchScope& operator=(const DispatchScope&) = delete;
};

}  // namespace

SocketWatch::SocketWatch(CAsyncSocket& owner, int fd) : m_owner(owner), m_fd(fd), m_serial(g_nextSerial++) {
  auto& registry = Registry();
  if (static_cast<std::size_t>(fd) >= registry.size()) registry.resize(static_cast<std::size_t>(fd) + 1, nullptr);
  registry[static_cast<std::size_t>(fd)] = this;
}

SocketWatch::~SocketWatch() {
  auto& registry = Registry();
  if (registry[static_cast<std::size_t>(m_fd)] == this) registry[static_cast<std::size_t>(m_fd)] = nullptr;
  Retire(m_read);
  Retire(m_write);
}

SocketWatch* SocketWatch::Find(int fd) {
  const auto& registry = Registry();
  if (fd < 0 || static_cast<std::size_t>(fd) >= registry.size()) return nullptr;
  return registry[static_cast<std::size_t>(fd)];
}

SocketWatch* SocketWatch::Find(int fd, std::uint64_t serial) {
  SocketWatch* watch = Find(fd);
  return watch && watch->m_serial == serial ? watch : nullptr;
}

void SocketWatch::StartListening() {
  m_state = State::Listening;
  ArmRead();
}

void SocketWatch::StartConnecting() {
  m_state = State::Connecting;
  WatchRead(false);
  WatchWrite(true);
}

void SocketWatch::StartReading() {
  m_state = State::Connected;
  ArmRead();
}

void SocketWatch::ReceiveCalled() {
  if (m_state == State::Connected) ArmRead();
}

void SocketWatch::AcceptCalled(bool outOfDescriptors) {
  if (m_state != State::Listening) return;
  if (outOfDescriptors) {
    // The waiting connection keeps the socket readable: watching it now would wake the loop
    // without pause until descriptors are freed. Look again a little later.
    m_readArmed = true;
    m_backingOff = true;
    WatchRead(false);
    QTimer::singleShot(kAcceptBackoffMs, [fd = m_fd, serial = m_serial] {
      if (SocketWatch* watch = Find(fd, serial)) watch->EndBackoff();
    });
    return;
  }
  ArmRead();
}

void SocketWatch::SendWouldBlock() {
  if (m_state != State::Connected) return;
  m_sendBlocked = true;
  WatchWrite(true);
}

void SocketWatch::CallFailed(DWORD errorId) {
  switch (errorId) {
    case WSAENETDOWN:
    case WSAENETRESET:
    case WSAECONNABORTED:
    case WSAECONNRESET:
    case WSAETIMEDOUT:
    case WSAEHOSTUNREACH:
      if (m_closeError == 0) m_closeError = errorId;
      break;
    default:
      break;  // would block, or a mistake in the call: the connection itself is fine
  }
}

void SocketWatch::ReceivingShutDown() {
  m_receivingShut = true;
  m_readArmed = false;
  WatchRead(false);
}

void SocketWatch::EndBackoff() {
  m_backingOff = false;
  if (m_readArmed) ArmRead();
}

void SocketWatch::ArmRead() {
  if (m_receivingShut) return;
  m_readArmed = true;
  if ((m_state == State::Listening && !m_backingOff) || m_state == State::Connected) WatchRead(true);
}

void SocketWatch::Finish() {
  m_state = State::Finished;
  m_readArmed = false;
  m_sendBlocked = false;
  WatchRead(false);
  WatchWrite(false);
}

std::uint64_t SocketWatch::Activations() { return g_activations; }

void SocketWatch::Activated(int fd, std::uint64_t serial, bool writable) {
  DispatchScope scope;
  ++g_activations;
  try {
    // Each wake-up costs the loop a sweep over every watched socket. So when the program answers
    // a notification at once (it read, or accepted) and more is waiting, it is told again here,
    // as Winsock would post the next one, up to a bound that keeps other sockets served.
    for (int round = 0; round < kRoundsPerWake; ++round) {
      SocketWatch* watch = Find(fd, serial);
      if (!watch) return;  // closed since the loop saw it ready, or by the last notification
      if (!(writable ? watch->OnWritable() : watch->OnReadable(round == 0))) return;
    }
  } catch (const std::exception& error) {
    g_exceptionHandler(&error);
  } catch (...) {
    g_exceptionHandler(nullptr);
  }
}

void SocketWatch::SetExceptionHandler(ExceptionHandler handler) {
  g_exceptionHandler = handler ? handler : PrintException;
}

bool SocketWatch::OnReadable(bool woken) {
  const bool wanted =
      m_readArmed && ((m_state == State::Listening && !m_backingOff) || m_state == State::Connected);
  if (!wanted) {
    WatchRead(false);
    return false;
  }
  CAsyncSocket& owner = m_owner;
  const long events = owner.m_events;
  if (m_state == State::Listening) {
    if (!woken && !net::sys::HasInput(m_fd)) return false;
    m_readArmed = false;
    if (events & FD_ACCEPT) owner.OnAccept(0);
    return true;
  }
  // Peeking decides: bytes still waiting are shown before the end of the stream is.
  DWORD error = 0;
  switch (net::sys::PeekOne(m_fd, &error)) {
    case net::sys::Peek::Data:
      m_readArmed = false;
      if (events & FD_READ) owner.OnReceive(0);
      return true;
    case net::sys::Peek::Nothing:
      return false;
    case net::sys::Peek::EndOfStream:
      error = m_closeError;
      [[fallthrough]];
    case net::sys::Peek::Error:
      // A stream that has ended stays readable for good: stop watching, or the loop spins.
      Finish();
      if (events & FD_CLOSE) owner.OnClose(static_cast<int>(error));
      return false;
  }
  return false;
}

bool SocketWatch::OnWritable() {
  CAsyncSocket& owner = m_owner;
  const long events = owner.m_events;
  if (m_state == State::Connecting) {
    const DWORD error = net::sys::PendingError(m_fd);
    WatchWrite(false);
    if (error == 0) {
      StartReading();
    } else {
      m_state = State::Finished;
    }
    if (events & FD_CONNECT) owner.OnConnect(static_cast<int>(error));
    return false;
  }
  WatchWrite(false);
  if (m_sendBlocked && m_state == State::Connected) {
    m_sendBlocked = false;
    if (events & FD_WRITE) owner.OnSend(0);
  }
  return false;
}

QSocketNotifier* SocketWatch::NewNotifier(bool writable) {
  auto* notifier = new QSocketNotifier(m_fd, writable ? QSocketNotifier::Write : QSocketNotifier::Read);
  // The slot holds the descriptor and serial only: the watch may be gone when it runs.
  QObject::connect(notifier, &QSocketNotifier::activated,
                   [fd = m_fd, serial = m_serial, writable] { Activated(fd, serial, writable); });
  return notifier;
}

void SocketWatch::WatchRead(bool on) {
  if (!m_read) {
    if (on) m_read = NewNotifier(false);
    return;
  }
  if (m_read->isEnabled() != on) m_read->setEnabled(on);
}

void SocketWatch::WatchWrite(bool on) {
  if (!m_write) {
    if (on) m_write = NewNotifier(true);
    return;
  }
  if (m_write->isEnabled() != on) m_write->setEnabled(on);
}
