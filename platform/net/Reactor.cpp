// Readiness into notifications. Every socket is watched through one epoll set, and that set
// through one notifier in the Qt loop: the loop then polls a single descriptor each turn however
// many sockets are open, where a notifier per socket would make every turn sweep them all.
#include "platform/net/Reactor.h"

#include <QObject>
#include <QSocketNotifier>
#include <QTimer>
#include <array>
#include <cstdio>

#include "platform/net/SocketCalls.h"

namespace net {
namespace {

// Notifications one socket gets in a row before the others' turn: a flood's reader takes 256 KiB
// a notification, so this is 4 MiB, a few milliseconds of listing, between two looks at the rest.
constexpr int kRoundsPerWake = 16;
// Ready sockets taken from the set per wake-up of the loop: what is left waits for the next turn,
// so painting, clicks and timers run between batches.
constexpr int kReadyPerWake = 256;

Reactor* g_current = nullptr;

void PrintException(const std::exception* error) {
  std::fprintf(stderr, "Exception in a socket notification: %s\n", error ? error->what() : "unknown");
}

// The readiness set's tag for a watch: its descriptor, and the low half of its serial, so that a
// descriptor closed and opened again while a batch is delivered is not taken for the old socket.
std::uint64_t Tag(int fd, std::uint64_t serial) {
  return (serial << 32) | static_cast<std::uint32_t>(fd);
}

}  // namespace

Reactor::Reactor(ExceptionHandler handler)
    : m_previous(g_current), m_exceptionHandler(handler ? handler : PrintException), m_timers(new QObject) {
  g_current = this;
}

Reactor::~Reactor() {
  if (g_current == this) g_current = m_previous;
  // Sockets still open now (a server's connections when the program ends) stay open until the
  // process is gone, never watched again, and reachable from here until then.
  static auto* leftOpen = new std::vector<ReadinessWatch*>;
  for (ReadinessWatch* watch : m_watches) {
    if (!watch) continue;
    watch->ReactorGone();
    leftOpen->push_back(watch);
  }
  m_readyNotifier.reset();
  if (m_readySet >= 0) sys::Close(m_readySet);
}

Reactor* Reactor::Current() { return g_current; }

Reactor::ExceptionHandler Reactor::SetExceptionHandler(ExceptionHandler handler) {
  const ExceptionHandler previous = m_exceptionHandler;
  m_exceptionHandler = handler ? handler : PrintException;
  return previous;
}

void Reactor::PauseReading(bool paused) {
  if (paused == m_readingPaused) return;
  m_readingPaused = paused;
  for (ReadinessWatch* watch : m_watches) {
    if (watch) watch->ReadingPauseChanged();
  }
}

ReadinessWatch* Reactor::Find(int fd) const {
  if (fd < 0 || static_cast<std::size_t>(fd) >= m_watches.size()) return nullptr;
  return m_watches[static_cast<std::size_t>(fd)];
}

ReadinessWatch* Reactor::Find(int fd, std::uint64_t serial) const {
  ReadinessWatch* watch = Find(fd);
  return watch && watch->Serial() == serial ? watch : nullptr;
}

sys::Result<int> Reactor::OpenSocket() { return sys::Socket(); }

std::uint64_t Reactor::Register(ReadinessWatch& watch, int fd) {
  const auto index = static_cast<std::size_t>(fd);
  if (index >= m_watches.size()) m_watches.resize(index + 1, nullptr);
  m_watches[index] = &watch;
  return m_nextSerial++;
}

void Reactor::Unregister(const ReadinessWatch& watch, int fd) {
  const auto index = static_cast<std::size_t>(fd);
  if (index < m_watches.size() && m_watches[index] == &watch) m_watches[index] = nullptr;
}

DWORD Reactor::Watch(int fd, std::uint64_t serial, bool read, bool write, bool* inSet) {
  return ChangeWatch(fd, Tag(fd, serial), read, write, inSet);
}

DWORD Reactor::ChangeWatch(int fd, std::uint64_t tag, bool read, bool write, bool* inSet) {
  if (DWORD error = MakeReadySet()) return error;
  return sys::WatchInSet(m_readySet, fd, tag, read, write, inSet);
}

DWORD Reactor::MakeReadySet() {
  if (m_readySet >= 0) return 0;
  // Tried again at the next need when it fails: descriptors may have been freed by then.
  const sys::Result<int> set = sys::NewReadySet();
  if (!set.ok()) return set.error;
  m_readySet = set.value;
  m_readyNotifier = std::make_unique<QSocketNotifier>(m_readySet, QSocketNotifier::Read);
  QObject::connect(m_readyNotifier.get(), &QSocketNotifier::activated, [this] { DeliverReady(); });
  return 0;
}

void Reactor::After(int milliseconds, std::function<void()> action) {
  QTimer::singleShot(milliseconds, m_timers.get(), std::move(action));
}

void Reactor::Poke(int fd, std::uint64_t serial) {
  After(0, [this, fd, serial] {
    if (Find(fd, serial)) Activated(fd, serial, false);
  });
}

void Reactor::DeliverReady() {
  std::array<sys::Readiness, kReadyPerWake> ready;
  const sys::Result<int> count = sys::TakeReady(m_readySet, ready.data(), kReadyPerWake);
  const std::uint64_t batch = ++m_batches;
  for (int i = 0; i < count.value && batch == m_batches; ++i) {
    const sys::Readiness& one = ready[static_cast<std::size_t>(i)];
    const int fd = static_cast<int>(static_cast<std::uint32_t>(one.tag));
    // Looked up again before each direction: the notification before may have closed the socket,
    // or some other, or run a nested loop that took a newer batch.
    auto current = [&]() -> ReadinessWatch* {
      ReadinessWatch* watch = batch == m_batches ? Find(fd) : nullptr;
      return watch && static_cast<std::uint32_t>(watch->Serial()) == one.tag >> 32 ? watch : nullptr;
    };
    ReadinessWatch* watch = current();
    if (watch && one.readable && watch->WatchingRead()) Activated(fd, watch->Serial(), false);
    watch = current();
    if (watch && one.writable && watch->WatchingWrite()) Activated(fd, watch->Serial(), true);
  }
}

void Reactor::Activated(int fd, std::uint64_t serial, bool writable) {
  ++m_activations;
  try {
    // When the program answers a notification at once (it read, or accepted) and more is
    // waiting, it is told again here, as Winsock would post the next one, up to a bound that
    // keeps other sockets served; the rest comes with the next batch.
    for (int round = 0; round < kRoundsPerWake; ++round) {
      ReadinessWatch* watch = Find(fd, serial);
      if (!watch) return;  // closed since the set saw it ready, or by the last notification
      if (!(writable ? watch->OnWritable() : watch->OnReadable(round == 0))) return;
    }
    // Turns are over for now, though more may wait: where the set cannot see it, the watch says.
    if (ReadinessWatch* watch = Find(fd, serial); watch && !writable) watch->TurnsEnded();
  } catch (const std::exception& error) {
    m_exceptionHandler(&error);
  } catch (...) {
    m_exceptionHandler(nullptr);
  }
}

}  // namespace net
