// Window timers on the toolkit's precise timers, all owned by one object of the layer.
#include "platform/ui/Timers.h"

#include <QCoreApplication>
#include <QObject>
#include <QPointer>
#include <QTimerEvent>
#include <map>
#include <utility>

#include "platform/ui/Window.h"
#include "platform/ui/Wnd.h"

namespace ui {
namespace {

// Keeps every window timer: the toolkit's timer id each one runs on, and back.
class WindowTimers : public QObject {
 public:
  UINT_PTR Set(HWND window, UINT_PTR id, UINT elapse) {
    Kill(window, id);
    // Precise: each tick comes elapse after the one before, as a beat should.
    const int running = startTimer(static_cast<int>(elapse), Qt::PreciseTimer);
    if (running == 0) return 0;
    m_byWindow[{window, id}] = running;
    m_byToolkit[running] = {window, id};
    return id;
  }

  BOOL Kill(HWND window, UINT_PTR id) {
    const auto it = m_byWindow.find({window, id});
    if (it == m_byWindow.end()) return FALSE;
    killTimer(it->second);
    m_byToolkit.erase(it->second);
    m_byWindow.erase(it);
    return TRUE;
  }

 protected:
  void timerEvent(QTimerEvent* event) override {
    const auto it = m_byToolkit.find(event->timerId());
    if (it == m_byToolkit.end()) return;
    const auto [window, id] = it->second;
    if (!Lookup(window)) {
      Kill(window, id);
      return;
    }
    // The handler may kill or set timers, this one included.
    SendMessageW(window, WM_TIMER, id, 0);
  }

 private:
  using Key = std::pair<HWND, UINT_PTR>;
  std::map<Key, int> m_byWindow;
  std::map<int, Key> m_byToolkit;
};

// Null once the application object, its parent, is gone: then no timer runs.
WindowTimers* Timers() {
  static QPointer<WindowTimers> timers;
  if (!timers && QCoreApplication::instance()) {
    timers = new WindowTimers;
    timers->setParent(QCoreApplication::instance());
  }
  return timers;
}

}  // namespace
}  // namespace ui

UINT_PTR SetTimer(HWND window, UINT_PTR id, UINT elapse, void* /*timerProc*/) {
  ui::WindowTimers* timers = ui::Timers();
  return timers && ui::Lookup(window) ? timers->Set(window, id, elapse) : 0;
}

BOOL KillTimer(HWND window, UINT_PTR id) {
  ui::WindowTimers* timers = ui::Timers();
  return timers ? timers->Kill(window, id) : FALSE;
}
