#pragma once
// The reactor: the one object behind every socket's notifications. It owns the readiness set all
// sockets are watched through, the notifier that wakes the toolkit's loop for that set, the
// watches by descriptor, and where an exception that escapes a notification goes.
// The entry point makes one for a program and the test main one for the tests, after the
// toolkit's application object and before any socket; a socket is watched by the reactor that was
// current when it was opened.
#include <cstdint>
#include <exception>
#include <functional>
#include <memory>
#include <vector>

#include "platform/text/WinTypes.h"
#include "platform/net/SocketCalls.h"

class QObject;
class QSocketNotifier;

namespace net {

// A descriptor's watch as the reactor sees it: handed the descriptor's readiness, it does with it
// what the socket above wants (SocketWatch is the one kind). The reactor knows nothing more of it.
class ReadinessWatch {
 public:
  // True when it delivered a notification that the program may have answered at once, so that
  // more may be waiting. Either may end by deleting the watch.
  virtual bool OnReadable(bool woken) = 0;  // woken: the loop saw the descriptor readable just now
  virtual bool OnWritable() = 0;
  // OnReadable said more may be waiting once too often for one wake-up: the rest is for later.
  virtual void TurnsEnded() = 0;
  virtual void ReadingPauseChanged() = 0;
  virtual void ReactorGone() = 0;  // the reactor is going: the watch must not reach it again
  virtual std::uint64_t Serial() const = 0;
  virtual bool WatchingRead() const = 0;
  virtual bool WatchingWrite() const = 0;

 protected:
  ~ReadinessWatch() = default;
};

class Reactor {
 public:
  // Nothing may escape into the toolkit's loop: an exception out of a notification goes here. The
  // argument is null for an exception that is not a std::exception.
  using ExceptionHandler = void (*)(const std::exception* error);

  // Becomes the current reactor until it is destroyed; null prints such exceptions to stderr.
  explicit Reactor(ExceptionHandler handler = nullptr);
  virtual ~Reactor();
  Reactor(const Reactor&) = delete;
  Reactor& operator=(const Reactor&) = delete;

  // The reactor new sockets are watched by: the newest one alive, null before the first.
  static Reactor* Current();

  // Returns the handler it replaces.
  ExceptionHandler SetExceptionHandler(ExceptionHandler handler);
  // How often the loop was woken for a socket (one ready direction of one socket, as the readiness
  // set reported it): tests check with it that the loop does not spin.
  std::uint64_t Activations() const { return m_activations; }

  // Stops (true) or restarts the read notifications of every connected socket, those connected
  // later included; accepting, connecting and sending go on. While paused, what arrives waits in
  // the kernel and at the peers, and a peer's close is seen after its data once reading resumes.
  void PauseReading(bool paused);
  bool ReadingPaused() const { return m_readingPaused; }

  // The watch of a descriptor, if a socket object of this reactor holds it.
  ReadinessWatch* Find(int fd) const;

  // A new socket (IPv4 TCP, non-blocking) for a socket object, or for AfxSocketInit's probe: the
  // descriptor, or the id of why there is none. Virtual so that a test can have sockets missing.
  virtual sys::Result<int> OpenSocket();

 protected:
  // Changes what the readiness set watches a descriptor for: 0, or the id of why it could not.
  // Virtual so that a test can make the kernel refuse.
  virtual DWORD ChangeWatch(int fd, std::uint64_t tag, bool read, bool write, bool* inSet);

 public:
  // What a watch asks of its reactor.
  std::uint64_t Register(ReadinessWatch& watch, int fd);  // returns the watch's serial
  void Unregister(const ReadinessWatch& watch, int fd);
  DWORD Watch(int fd, std::uint64_t serial, bool read, bool write, bool* inSet);
  // Runs the action from the loop after the given time, unless the reactor is gone by then.
  void After(int milliseconds, std::function<void()> action);
  // The watch of a descriptor if it is still the one of that serial.
  ReadinessWatch* Find(int fd, std::uint64_t serial) const;
  // From the loop, soon: the watch is handed readability as if the set had reported it. For what
  // waits above the socket (a TLS session's decrypted bytes), of which the set knows nothing.
  void Poke(int fd, std::uint64_t serial);

 private:

  // The readiness set, made at the first need: one fewer descriptor for a program without sockets.
  DWORD MakeReadySet();
  void DeliverReady();  // one batch from the readiness set, each to its watch
  void Activated(int fd, std::uint64_t serial, bool writable);

  Reactor* const m_previous;
  ExceptionHandler m_exceptionHandler;
  int m_readySet = -1;
  std::unique_ptr<QSocketNotifier> m_readyNotifier;
  std::unique_ptr<QObject> m_timers;  // the parent of pending timers, which go with it
  std::vector<ReadinessWatch*> m_watches;  // by descriptor, for O(1) lookups however many are open
  std::uint64_t m_nextSerial = 1;
  std::uint64_t m_activations = 0;
  bool m_readingPaused = false;
  // Counts the batches taken from the set. A notification may run a nested loop (a message box)
  // that takes a batch of its own; what is left of the outer one is stale then, and is dropped:
  // the set is level-triggered, so whatever is still ready is reported again.
  std::uint64_t m_batches = 0;
};

}  // namespace net
