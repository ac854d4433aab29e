// The toolkit's application object and the loop-pumping waits that tests use.
#include <QApplication>
#include <QDeadlineTimer>
#include <QTimer>
#include <algorithm>
#include <clocale>

#include "platform/testing/Testing.h"

namespace {

// Blocks until an event arrives or the time passes; a timer bounds the wait.
void WaitOnce(int milliseconds) {
  QTimer wake;
  wake.setSingleShot(true);
  wake.start(std::max(1, milliseconds));
  QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

}  // namespace

namespace testing_support {

void InitApplication(int& argc, char** argv) {
  std::setlocale(LC_ALL, "");
  if (qgetenv("QT_QPA_PLATFORM").isEmpty()) qputenv("QT_QPA_PLATFORM", "offscreen");
  // Lives until the process ends: the toolkit does not expect to be torn down during static
  // destruction, and a pointer held here is not a leak.
  static QApplication* app = nullptr;
  if (!QCoreApplication::instance()) app = new QApplication(argc, argv);
  Q_UNUSED(app);
}

bool PumpUntil(const std::function<bool()>& condition, int timeoutMs) {
  QDeadlineTimer deadline(timeoutMs);
  while (!condition()) {
    if (deadline.hasExpired()) return condition();
    WaitOnce(static_cast<int>(std::min<qint64>(10, deadline.remainingTime())));
  }
  return true;
}

void PumpFor(int milliseconds) {
  QDeadlineTimer deadline(milliseconds);
  while (!deadline.hasExpired()) {
    WaitOnce(static_cast<int>(deadline.remainingTime()));
  }
}

}  // namespace testing_support
