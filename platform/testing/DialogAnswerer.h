#pragma once
// Answers every dialog of one kind that is shown while a handler is set, from inside the dialog's
// own loop, as a person would. The kind's answer function reads the dialog, asks the handler and
// closes it; this class only finds the dialogs and keeps the handler.
#include <QApplication>
#include <QEvent>
#include <QPointer>
#include <utility>

namespace testing_support {

template <class Dialog, class Handler>
class DialogAnswerer : public QObject {
 public:
  using AnswerFunction = void (*)(const QPointer<Dialog>& dialog, const Handler& handler);

  explicit DialogAnswerer(AnswerFunction answer) : m_answer(answer) {}

  void SetHandler(Handler handler) {
    m_handler = std::move(handler);
    if (m_handler) {
      qApp->installEventFilter(this);
    } else {
      qApp->removeEventFilter(this);
    }
  }

 protected:
  bool eventFilter(QObject* object, QEvent* event) override {
    auto* dialog = event->type() == QEvent::Show ? qobject_cast<Dialog*>(object) : nullptr;
    // Answered once the dialog's loop runs: closing it while it is being shown would leave the
    // loop waiting for good.
    if (dialog) QMetaObject::invokeMethod(this, [this, guard = QPointer<Dialog>(dialog)] { Answer(guard); }, Qt::QueuedConnection);
    return false;
  }

 private:
  void Answer(const QPointer<Dialog>& dialog) {
    if (!dialog || !dialog->isVisible() || !m_handler) return;
    // A copy: the handler may replace itself while it runs.
    const Handler handler = m_handler;
    m_answer(dialog, handler);
  }

  AnswerFunction m_answer;
  Handler m_handler;
};

}  // namespace testing_support
