// The toolkit's application object and the loop-pumping waits that tests use.
#include <QApplication>
#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <QThread>
#include <clocale>
#include <memory>

#include "platform/Testing.h"

namespace testing_support {

// QApplication keeps a reference to argc, so argc and argv must outlive the application object.
void InitApplication(int& argc, char** argv) {
  std::setlocale(LC_ALL, "");
  // Has to come before the QApplication constructor, which picks the platform plugin; a non-empty
  // setting from the environment wins.
  if (qgetenv("QT_QPA_PLATFORM").isEmpty()) qputenv("QT_QPA_PLATFORM", "offscreen");
  static std::unique_ptr<QApplication> app;
  if (!QCoreApplication::instance()) app = std::make_unique<QApplication>(argc, argv);
}

bool PumpUntil(const std::function<bool()>& condition, int timeoutMs) {
  // A negative timeout never expires in QDeadlineTimer, so the loop then ends only once the
  // condition holds.
  QDeadlineTimer deadline(timeoutMs);
  while (!condition()) {
    // With a timeout of 0 the condition is tested twice and no events are processed.
    if (deadline.hasExpired()) return condition();
    QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents, 10);
    // processEvents alone does not deliver deleteLater requests made outside a running event loop,
    // so they are sent explicitly.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  }
  return true;
}

void PumpFor(int milliseconds) {
  QDeadlineTimer deadline(milliseconds);
  while (!deadline.hasExpired()) {
    // The remaining time can reach 0 after the loop's test, so the limit is held at 1 ms or more.
    QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents,
                                    static_cast<int>(std::max<qint64>(1, deadline.remainingTime())));
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  }
}

}  // namespace testing_support
