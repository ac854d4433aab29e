#include "platform/ui/dialog/DialogWindow.h"

#include <QCloseEvent>
#include <QContextMenuEvent>
#include <QEventLoop>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QPainter>
#include <QPushButton>
#include <QResizeEvent>
#include <QScreen>
#include <algorithm>

#include "platform/text/LayerExtensions.h"
#include "platform/ui/WindowCalls.h"
#include "platform/ui/dialog/ControlFactory.h"
#include "platform/ui/dialog/LabelPairing.h"
#include "platform/ui/Painting.h"
#include "platform/ui/sendfield/SavedMessagesMenu.h"
#include "platform/ui/sendfield/SendFieldControl.h"
#include "platform/ui/sendfield/SendFieldState.h"
#include "platform/ui/Text.h"

namespace ui {
namespace {

// The dialog's top-level widget: it turns the close box, painting and the dialog keys (seen on
// any of its controls through an event filter) into the dialog's messages.
class DialogWidget : public QWidget {
 public:
  explicit DialogWidget(DialogWindow* window) : m_window(window) {}
  ~DialogWidget() override {
    for (QWidget* child : findChildren<QWidget*>()) child->removeEventFilter(this);
    m_window.reset();
  }

  // A control's widgets only: a menu, file dialog or message box is a window of its own, even
  // when the dialog is its parent, and its Enter and Escape are its own.
  void WatchKeysOf(QWidget* child) {
    if (!child->isWindow()) child->installEventFilter(this);
  }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::KeyPress && m_window && IsOwnControl(watched))
      return m_window->HandleKey(static_cast<QKeyEvent*>(event), watched);
    return QWidget::eventFilter(watched, event);
  }

  // Still inside this window: a widget may have been moved into a window of its own since.
  bool IsOwnControl(QObject* watched) const {
    return watched->isWidgetType() && static_cast<QWidget*>(watched)->window() == this;
  }

  void keyPressEvent(QKeyEvent* event) override {
    if (!m_window || !m_window->HandleKey(event, this)) QWidget::keyPressEvent(event);
  }

  void closeEvent(QCloseEvent* event) override {
    // The close box is Cancel; whether the window goes is up to the dialog.
    event->ignore();
    if (m_window) SendMessageW(m_window->Handle(), WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), 0);
  }

  void resizeEvent(QResizeEvent* event) override {
    if (m_window) m_window->FollowSize(event->size());
  }

  void paintEvent(QPaintEvent*) override {
    if (!m_window) return;
    QPainter painter(this);
    PaintScope scope(m_window->Handle(), &painter);
    SendMessageW(m_window->Handle(), WM_PAINT, 0, 0);
  }

 private:
  std::unique_ptr<DialogWindow> m_window;
};

}  // namespace

DialogWindow* DialogWindow::Create(MessageHandler handler, const DialogTemplate& dialogTemplate) {
  auto* window = new DialogWindow(std::move(handler));
  auto* widget = new DialogWidget(window);
  window->m_widget = widget;
  window->Tag(widget);
  window->Build(dialogTemplate);
  return window;
}

void DialogWindow::Build(const DialogTemplate& t) {
  auto* widget = static_cast<DialogWidget*>(m_widget.data());
  // A window of its own (a taskbar entry), with a close box and no minimise box. One that can be
  // resized can be maximised too: window managers refuse that to a window without the box.
  Qt::WindowFlags flags = Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint;
  if (t.style & WS_SYSMENU) flags |= Qt::WindowSystemMenuHint;
  if (t.style & WS_THICKFRAME) flags |= Qt::WindowMaximizeButtonHint;
  widget->setWindowFlags(flags);
  widget->setWindowTitle(ToQString(t.caption));

  const QFont font = DialogFont(t);
  widget->setFont(font);
  m_units = MeasureBaseUnits(font);
  const QRect client = ToPixels(m_units, 0, 0, t.cx, t.cy);
  m_layout = DialogLayout(t, m_units);
  if (t.style & WS_THICKFRAME) {
    widget->setMinimumSize(client.size());
    widget->resize(client.size());
  } else {
    widget->setFixedSize(client.size());
  }

  // Controls sit where the template puts them; FollowSize moves them when the window grows.
  const std::vector<int> labels = PairLabels(t.items, t.itemCount);
  QWidget* previousTabStop = nullptr;
  for (std::size_t i = 0; i < t.itemCount; ++i) {
    const DialogItem& item = t.items[i];
    auto control = CreateControl(item, Handle(), widget, ToPixels(m_units, item.x, item.y, item.cx, item.cy));
    if (labels[i] >= 0) {
      control->SetAccessibleName(ToQString(std::u16string_view(NameFromLabel(t.items[labels[i]].text ? t.items[labels[i]].text : u""))));
    }
    QWidget* focus = control->FocusTarget();
    if (item.kind != ControlKind::Static) {
      if (item.style & WS_TABSTOP) {
        focus->setFocusPolicy(Qt::StrongFocus);
        // Tab order is template order.
        if (previousTabStop) QWidget::setTabOrder(previousTabStop, focus);
        previousTabStop = focus;
      } else {
        focus->setFocusPolicy(Qt::ClickFocus);
      }
    }
    m_controls.push_back(std::move(control));
  }
  for (QWidget* child : widget->findChildren<QWidget*>()) widget->WatchKeysOf(child);

  if (QScreen* screen = QGuiApplication::primaryScreen()) {
    const QRect available = screen->availableGeometry();
    widget->move(available.center() - QPoint(client.width() / 2, client.height() / 2));
  }
}

LRESULT DialogWindow::Procedure(UINT message, WPARAM wParam, LPARAM lParam) {
  // While the dialog's own handler runs, its widgets must not be deleted under it.
  struct Depth {
    int& depth;
    explicit Depth(int& d) : depth(d) { ++depth; }
    ~Depth() { --depth; }
  } depth(m_dispatchDepth);
  return m_handler(message, wParam, lParam);
}

Control* DialogWindow::FindControl(int id) const {
  for (const auto& control : m_controls) {
    if (control->Id() == id) return control.get();
  }
  return nullptr;
}

Control* DialogWindow::ControlOf(HWND handle) const {
  for (const auto& control : m_controls) {
    if (control->Handle() == handle) return control.get();
  }
  return nullptr;
}

void DialogWindow::Show(bool focusFirstTabStop) {
  m_widget->show();
  // The headless platform has no stacking order and says so on every raise.
  if (QGuiApplication::platformName() != QLatin1String("offscreen")) m_widget->raise();
  m_widget->activateWindow();
  if (!focusFirstTabStop) return;
  for (const auto& control : m_controls) {
    QWidget* focus = control->FocusTarget();
    if (focus->focusPolicy() & Qt::TabFocus && focus->isEnabled() && control->Widget()->isVisibleTo(m_widget)) {
      focus->setFocus(Qt::TabFocusReason);
      return;
    }
  }
}

void DialogWindow::Hide() {
  if (m_widget) m_widget->hide();
}

void DialogWindow::QuitModalLoop() {
  if (m_modalLoop) m_modalLoop->quit();
}

void DialogWindow::Destroy() {
  QuitModalLoop();
  m_modalLoop = nullptr;
  for (const auto& control : m_controls) control->Unregister();
  Unregister();
  QWidget* widget = m_widget;
  if (!widget) return;
  widget->hide();
  if (m_dispatchDepth > 0) {
    widget->deleteLater();
  } else {
    delete widget;  // and with it this object
  }
}

HICON DialogWindow::SetIcon(WPARAM which, HICON icon) {
  const std::size_t slot = which == ICON_BIG ? 1 : 0;
  const HICON previous = m_icons[slot];
  m_icons[slot] = icon;
  // The toolkit has one window icon; the big one wins when both are set.
  const HICON shown = m_icons[1] ? m_icons[1] : m_icons[0];
  if (m_widget) m_widget->setWindowIcon(IconOf(shown));
  return previous;
}

void DialogWindow::FollowSize(const QSize& client) {
  const std::vector<QRect> places = m_layout.Place(client);
  for (std::size_t i = 0; i < places.size() && i < m_controls.size(); ++i) {
    if (QWidget* widget = m_controls[i]->Widget()) widget->setGeometry(places[i]);
  }
}

bool DialogWindow::HandleKey(QKeyEvent* event, QObject* target) {
  if (!Lookup(Handle())) return false;
  const Qt::KeyboardModifiers modifiers = event->modifiers() & ~Qt::KeypadModifier;
  if (event->key() == Qt::Key_F10 && modifiers == Qt::ShiftModifier) return OpenContextMenu(target);
  if (modifiers == Qt::AltModifier) return SendSavedMessage(event->key());
  if (modifiers != Qt::NoModifier) return false;
  switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
      if (EnterSends(target)) return true;
      // A push button with the focus takes Enter itself; anywhere else Enter is OK.
      if (auto* button = qobject_cast<QPushButton*>(target)) {
        button->click();
      } else {
        SendMessageW(Handle(), WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
      }
      return true;
    case Qt::Key_Escape:
      SendMessageW(Handle(), WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), 0);
      return true;
    case Qt::Key_F1:
      SendMessageW(Handle(), WM_COMMAND, MAKEWPARAM(ID_HELP, 0), 0);
      return true;
    default:
      return false;
  }
}

// Shift+F10 asks for the context menu as the Menu key does, of whatever control has the focus.
bool DialogWindow::OpenContextMenu(QObject* target) {
  auto* widget = qobject_cast<QWidget*>(target);
  if (!widget) return false;
  // At the caret where there is one, as the toolkit places a menu asked for by the Menu key.
  const QRect caret = widget->inputMethodQuery(Qt::ImCursorRectangle).toRect();
  const QPoint at = caret.isValid() ? caret.center() : widget->rect().center();
  QContextMenuEvent request(QContextMenuEvent::Keyboard, at, widget->mapToGlobal(at), Qt::NoModifier);
  QCoreApplication::sendEvent(widget, &request);
  return true;
}

bool DialogWindow::SendSavedMessage(int key) {
  if (key < Qt::Key_1 || key > Qt::Key_9) return false;
  const auto index = static_cast<std::size_t>(key - Qt::Key_1);
  // A key with no message behind it is left alone, as it was before any was saved.
  if (index >= SavedMessagesMenu::Get().Count()) return false;
  SendMessageW(Handle(), WM_SENDSAVEDMESSAGE, static_cast<WPARAM>(index), 0);
  return true;
}

bool DialogWindow::EnterSends(QObject* target) {
  const auto field = std::find_if(m_controls.begin(), m_controls.end(), [&](const auto& control) {
    return control->Widget() == target && dynamic_cast<SendFieldControl*>(control.get());
  });
  if (field == m_controls.end() || !SendFieldState::Get().Settings().enterSends) return false;
  const auto button = std::find_if(field, m_controls.end(),
                                   [](const auto& control) { return control->Kind() == ControlKind::PushButton; });
  if (button == m_controls.end()) return false;
  SendMessageW((*button)->Handle(), BM_CLICK, 0, 0);
  return true;
}

DialogWindow* DialogOf(HWND handle) { return dynamic_cast<DialogWindow*>(Lookup(handle)); }

}  // namespace ui
