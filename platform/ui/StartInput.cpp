#include "platform/ui/StartInput.h"

#include <QCoreApplication>
#include <QTimer>
#include <memory>

#include "platform/text/CodePage.h"
#include "platform/ui/CurrentApp.h"
#include "platform/ui/Wnd.h"
#include "platform/ui/dialog/DialogWindow.h"

namespace {

CString FromLocaleBytes(const std::string& bytes) {
  if (bytes.empty()) return CString();
  const int size = static_cast<int>(bytes.size());
  std::u16string text(static_cast<std::size_t>(MultiByteToWideChar(CP_THREAD_ACP, 0, bytes.data(), size, nullptr, 0)),
                      u'\0');
  MultiByteToWideChar(CP_THREAD_ACP, 0, bytes.data(), size, text.data(), static_cast<int>(text.size()));
  return CString(text);
}

HWND ShownMainWindow() {
  const ui::CurrentApp* app = ui::CurrentApp::Get();
  const HWND main = app ? app->MainWindow() : nullptr;
  const ui::DialogWindow* window = ui::DialogOf(main);
  return window && window->Widget() && window->Widget()->isVisible() ? main : nullptr;
}

}  // namespace

void ApplyStartInput(HWND dialog, const std::vector<StartInput>& inputs) {
  for (const StartInput& input : inputs) {
    const HWND control = GetDlgItem(dialog, input.option->controlId);
    if (input.option->effect == OptionEffect::Press) {
      SendMessageW(control, BM_CLICK, 0, 0);
    } else {
      const CString text = FromLocaleBytes(input.value);
      SendMessageW(control, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text.GetString()));
    }
  }
}

void ApplyStartInputWhenShown(std::vector<StartInput> inputs) {
  if (inputs.empty()) return;
  auto pending = std::make_shared<std::vector<StartInput>>(std::move(inputs));
  // Polled rather than hooked into the dialog: the window comes from the program's own
  // InitInstance, and it may show a box (sockets unavailable) and no window at all.
  auto* timer = new QTimer(QCoreApplication::instance());
  timer->setInterval(10);
  QObject::connect(timer, &QTimer::timeout, timer, [timer, pending] {
    const HWND main = ShownMainWindow();
    if (!main) return;
    // Stopped before pressing: a press may open a box whose loop would fire the timer again.
    timer->stop();
    timer->deleteLater();
    ApplyStartInput(main, *pending);
  });
  timer->start();
}
