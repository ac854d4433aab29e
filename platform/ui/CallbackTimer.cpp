// One-shot timers on the toolkit's timers, all owned by one object of the layer, as window timers are.
#include "platform/ui/CallbackTimer.h"

#include <QCoreApplication>
#include <QObject>
#include <QPointer>
#include <QTimerEvent>
#include <map>

namespace {

class CallbackTimers : public QObject {
 public:
  void Start(std::uint64_t id, UINT elapse, std::function<void()>* callback) {
    Stop(id);
    const int running = startTimer(static_cast<int>(elapse), Qt::PreciseTimer);
    if (running == 0) return;
    m_byId[id] = {running, callback};
    m_byToolkit[running] = id;
  }

  void Stop(std::uint64_t id) {
    const auto it = m_byId.find(id);
    if (it == m_byId.end()) return;
    killTimer(it->second.toolkit);
    m_byToolkit.erase(it->second.toolkit);
    m_byId.erase(it);
  }

  bool Running(std::uint64_t id) const { return m_byId.count(id) != 0; }

 protected:
  void timerEvent(QTimerEvent* event) override {
    const auto it = m_byToolkit.find(event->timerId());
    if (it == m_byToolkit.end()) return;
    // A copy, forgotten before the call: the callback may start its timer again, or delete the
    // object that owns it, and the function with it.
    const std::function<void()> callback = *m_byId[it->second].callback;
    Stop(it->second);
    callback();
  }

 private:
  struct Entry {
    int toolkit;
    std::function<void()>* callback;
  };
  std::map<std::uint64_t, Entry> m_byId;
  std::map<int, std::uint64_t> m_byToolkit;
};

// Null once the application object, its parent, is gone: then no timer runs.
CallbackTimers* Timers() {
  static QPointer<CallbackTimers> timers;
  if (!timers && QCoreApplication::instance()) {
    timers = new CallbackTimers;
    timers->setParent(QCoreApplication::instance());
  }
  return timers;
}

std::uint64_t NextId() {
  static std::uint64_t last = 0;
  return ++last;
}

}  // namespace

CCallbackTimer::CCallbackTimer(std::function<void()> callback) : m_callback(std::move(callback)), m_id(NextId()) {}

CCallbackTimer::~CCallbackTimer() { Stop(); }

void CCallbackTimer::Start(UINT elapse) {
  if (CallbackTimers* timers = Timers()) timers->Start(m_id, elapse, &m_callback);
}

void CCallbackTimer::Stop() {
  // The static pointer outlives the application object; a timer that ends after it has nothing to stop.
  if (CallbackTimers* timers = Timers(); timers && timers->Running(m_id)) timers->Stop(m_id);
}

bool CCallbackTimer::Running() const {
  const CallbackTimers* timers = Timers();
  return timers && timers->Running(m_id);
}
