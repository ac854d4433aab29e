// Readiness into notifications. Every socket is watched through one epoll set, and that set
// through one notifier in the Qt loop: the loop then polls a single descriptor each turn however
// many sockets are open, where a notifier per socket would make every turn sweep them all.
// The set is level-triggered: left on, a readable socket whose program does not read at once (a
// message box is open) would be reported again and again. So each notification is delivered once
// and armed again only by the call that answers it, as Winsock does; a socket reported while
// unarmed is taken off the watch then, which keeps the common case (the program reads inside the
// notification) free of any switching.
#include "platform/net/SocketWatch.h"

#include <QSocketNotifier>
#include <QTimer>
#include <array>
#include <cstdio>
#include <vector>

#include "platform/AsyncSocket.h"
#include "platform/net/SocketCalls.h"

namespace {

constexpr int kAcceptBackoffMs = 300;
constexpr int kRoundsPerWake = 64;
// Ready sockets taken from the set per wake-up of the loop: what is left waits for the next turn,
// so painting, clicks and timers run between batches.
constexpr int kReadyPerWake = 256;

// The watches by descriptor, for O(1) lookups however many sockets are open. Never destroyed:
// sockets still open when the program ends (a server's connections) stay registered, and so
// reachable, until the process is gone.
std::vector<SocketWatch*>& Registry() {
  static auto* registry = new std::vector<SocketWatch*>;
  return *registry;
}

std::uint64_t g_nextSerial = 1;
std::uint64_t g_activations = 0;
// Counts the batches taken from the set. A notification may run a nested loop (a message box)
// that takes a batch of its own; what is left of the outer one is stale then, and is dropped:
// the set is level-triggered, so whatever is still ready is reported again.
std::uint64_t g_batches = 0;

void PrintException(const std::exception* error) {
  std::fprintf(stderr, "Exception in a socket notification: %s\n", error ? error->what() : "unknown");
}
SocketWatch::ExceptionHandler g_exceptionHandler = PrintException;

// The readiness set's tag for a watch: its descriptor, and the low half of its serial, so that a
// descriptor closed and opened again while a batch is delivered is not taken for the old socket.
std::uint64_t Tag(int fd, std::uint64_t serial) {
  return (serial << 32) | static_cast<std::uint32_t>(fd);
}

// The one readiness set, and the one notifier that wakes the loop for it, made when the first
// socket needs watching; -1 while it cannot be made (no descriptor left), tried again at the next
// need. Never destroyed, like the registry: sockets may stay watched until the process ends.
QSocketNotifier* g_readyNotifier = nullptr;

int ReadySet(void (*onReady)()) {
  static int set = -1;
  if (set >= 0) return set;
  set = net::sys::NewReadySet();
  if (set < 0) {
    std::fprintf(stderr, "Sockets cannot be watched: no readiness set (error %u)\n", static_cast<unsigned>(GetLastError()));
    return -1;
  }
  g_readyNotifier = new QSocketNotifier(set, QSocketNotifier::Read);
  QObject::connect(g_readyNotifier, &QSocketNotifier::activated, onReady);
  return set;
}

}  // namespace

SocketWatch::SocketWatch(CAsyncSocket& owner, int fd) : m_owner(owner), m_fd(fd), m_serial(g_nextSerial++) {
  auto& registry = Registry();
  if (static_cast<std::size_t>(fd) >= registry.size()) registry.resize(static_cast<std::size_t>(fd) + 1, nullptr);
  registry[static_cast<std::size_t>(fd)] = this;
}

SocketWatch::~SocketWatch() {
  auto& registry = Registry();
  if (registry[static_cast<std::size_t>(m_fd)] == this) registry[static_cast<std::size_t>(m_fd)] = nullptr;
  // Out of the set before the descriptor is closed and can be reused; a batch already taken may
  // still hold its readiness, which the serial in the tag then keeps from anyone else.
  Watch(false, false);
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

void SocketWatch::DeliverReady() {
  const int set = ReadySet(DeliverReady);
  if (set < 0) return;
  std::array<net::sys::Readiness, kReadyPerWake> ready;
  const int count = net::sys::TakeReady(set, ready.data(), kReadyPerWake);
  const std::uint64_t batch = ++g_batches;
  for (int i = 0; i < count && batch == g_batches; ++i) {
    const net::sys::Readiness& one = ready[static_cast<std::size_t>(i)];
    const int fd = static_cast<int>(static_cast<std::uint32_t>(one.tag));
    // Looked up again before each direction: the notification before may have closed the socket,
    // or some other, or run a nested loop that took a newer batch.
    auto current = [&]() -> SocketWatch* {
      SocketWatch* watch = batch == g_batches ? Find(fd) : nullptr;
      return watch && static_cast<std::uint32_t>(watch->m_serial) == one.tag >> 32 ? watch : nullptr;
    };
    SocketWatch* watch = current();
    if (watch && one.readable && watch->m_watchingRead) Activated(fd, watch->m_serial, false);
    watch = current();
    if (watch && one.writable && watch->m_watchingWrite) Activated(fd, watch->m_serial, true);
  }
}

void SocketWatch::Activated(int fd, std::uint64_t serial, bool writable) {
  ++g_activations;
  try {
    // When the program answers a notification at once (it read, or accepted) and more is
    // waiting, it is told again here, as Winsock would post the next one, up to a bound that
    // keeps other sockets served; the rest comes with the next batch.
    for (int round = 0; round < kRoundsPerWake; ++round) {
      SocketWatch* watch = Find(fd, serial);
      if (!watch) return;  // closed since the set saw it ready, or by the last notification
      if (!(writable ? watch->OnWritable() : watch->OnReadable(round == 0))) return;
    }
  } catch (const std::exception& error) {
    g_exceptionHandler(&error);
  } catch (...) {
    g_exceptionHandler(nullptr);
  }
}

SocketWatch::ExceptionHandler SocketWatch::SetExceptionHandler(ExceptionHandler handler) {
  const ExceptionHandler previous = g_exceptionHandler;
  g_exceptionHandler = handler ? handler : PrintException;
  return previous;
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
    // From now on read readiness is watched and write readiness no more: one change to the set.
    m_state = error == 0 ? State::Connected : State::Finished;
    m_readArmed = error == 0 && !m_receivingShut;
    Watch(m_readArmed, false);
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

void SocketWatch::Watch(bool read, bool write) {
  if (read == m_watchingRead && write == m_watchingWrite) return;
  const bool wasRead = m_watchingRead;
  const bool wasWrite = m_watchingWrite;
  m_watchingRead = read;
  m_watchingWrite = write;
  if (!m_inSet && !read && !write) return;
  const DWORD programsError = GetLastError();  // the program may be about to read it
  const int set = ReadySet(DeliverReady);
  if (set >= 0 && net::sys::WatchInSet(set, m_fd, Tag(m_fd, m_serial), read, write, &m_inSet)) return;
  if (set >= 0) std::fprintf(stderr, "Socket %d cannot be watched (error %u)\n", m_fd, static_cast<unsigned>(GetLastError()));
  SetLastError(programsError);
  // What the set still watches it for, so that the next change tries again.
  m_watchingRead = m_inSet && wasRead;
  m_watchingWrite = m_inSet && wasWrite;
}
