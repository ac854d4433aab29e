#pragma once
// A dialog's window: the top-level widget built from a template, its controls in tab order,
// and its keys (Enter, Escape, F1), close box and painting turned into the dialog's messages.
// The widget owns this object; the CDialog only refers to it through its handle.
#include <QPointer>
#include <QWidget>
#include <functional>
#include <memory>
#include <vector>

#include "platform/ui/DialogTemplate.h"
#include "platform/ui/dialog/Control.h"
#include "platform/ui/dialog/DialogLayout.h"
#include "platform/ui/dialog/DialogUnits.h"
#include "platform/ui/Window.h"

class QEventLoop;
class QKeyEvent;

namespace ui {

class DialogWindow : public Window {
 public:
  // The procedure the dialog's messages run: its CDialog's, which the window does not know.
  using MessageHandler = std::function<LRESULT(UINT message, WPARAM wParam, LPARAM lParam)>;

  // Builds the window and its controls, hidden; the window's widget owns the result.
  static DialogWindow* Create(MessageHandler handler, const DialogTemplate& dialogTemplate);

  QWidget* Widget() const override { return m_widget; }
  LRESULT Procedure(UINT message, WPARAM wParam, LPARAM lParam) override;

  Control* FindControl(int id) const;
  Control* ControlOf(HWND handle) const;
  const BaseUnits& Units() const { return m_units; }

  void Show(bool focusFirstTabStop);
  void Hide();
  void SetModalLoop(QEventLoop* loop) { m_modalLoop = loop; }
  void QuitModalLoop();
  // Forgets every handle at once; the widgets go now, or after the message under way returns.
  void Destroy();
  HICON SetIcon(WPARAM which, HICON icon);
  // Places the controls for a client area of that size, as the template's stretches say.
  void FollowSize(const QSize& client);

  // Enter, Escape and F1 for the dialog, Alt+1 to Alt+9 for its saved messages, and Shift+F10
  // for the control's context menu; true when the key was the dialog's. Only for keys aimed at
  // the dialog's own controls.
  bool HandleKey(QKeyEvent* event, QObject* target);

 private:
  bool OpenContextMenu(QObject* target);
  // Enter in a send field with Enter Sends on: presses the push button after the field in the
  // template. False when the target is no such field.
  bool EnterSends(QObject* target);
  // Alt+1 to Alt+9: sends the dialog the saved message of that number; false when there is none.
  bool SendSavedMessage(int key);
  explicit DialogWindow(MessageHandler handler) : m_handler(std::move(handler)) {}
  void Build(const DialogTemplate& dialogTemplate);

  MessageHandler m_handler;
  QPointer<QWidget> m_widget;
  std::vector<std::unique_ptr<Control>> m_controls;
  BaseUnits m_units;
  DialogLayout m_layout;
  QEventLoop* m_modalLoop = nullptr;
  int m_dispatchDepth = 0;
  HICON m_icons[2] = {nullptr, nullptr};
};

// The dialog window with this handle, or null.
DialogWindow* DialogOf(HWND handle);

}  // namespace ui
