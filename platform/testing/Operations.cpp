// The operations tests perform on windows, as a person would: keys go to the focused widget,
// clicks to the button, typing to the field.
#include "platform/testing/Testing.h"

#include <QAccessible>
#include <QApplication>
#include <QContextMenuEvent>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QMenu>
#include <QMouseEvent>
#include <QPointer>
#include <QPushButton>
#include <QTimer>

#include "platform/ui/Wnd.h"
#include "platform/ui/dialog/DialogWindow.h"
#include "platform/ui/lists/ListBoxControl.h"
#include "platform/ui/lists/ReceiveSettingsState.h"
#include "platform/ui/sendfield/SendFieldState.h"
#include "platform/ui/Text.h"
#include "platform/ui/Window.h"

namespace testing_support {
namespace {

// Null for a handle without a window, which the operations below treat as nothing to do or an
// empty answer.
QWidget* WidgetOf(HWND handle) {
  ui::Window* window = ui::Lookup(handle);
  return window ? window->Widget() : nullptr;
}

// Null as well when the handle is some other kind of control.
ui::ListBoxControl* ListOf(HWND handle) { return dynamic_cast<ui::ListBoxControl*>(ui::Lookup(handle)); }

// Sends the control the event the Menu key sends and returns the menu that opened, or null.
QMenu* OpenContextMenu(HWND handle) {
  QWidget* widget = WidgetOf(handle);
  if (!widget) return nullptr;
  const QPoint centre = widget->rect().center();
  QContextMenuEvent event(QContextMenuEvent::Keyboard, centre, widget->mapToGlobal(centre));
  QApplication::sendEvent(widget, &event);
  QMenu* menu = nullptr;
  // sendEvent returns once the control's handler has; the wait of up to two seconds allows for a
  // menu shown later from the event loop. On timeout menu is left null.
  PumpUntil([&] { return (menu = qobject_cast<QMenu*>(QApplication::activePopupWidget())) != nullptr; }, 2000);
  return menu;
}

// The text as a person reads it: "&Copy\tCtrl+C" gives "Copy". Every ampersand goes, doubled ones
// too.
QString ItemText(const QAction* action) { return action->text().remove(u'&').section(u'\t', 0, 0); }

// Depth first: a submenu's entries follow their parent, two spaces further in. A checked "&Hex"
// one level down is listed as "  [x] Hex", a separator there as "  -".
void ListItems(const QMenu* menu, const QString& indent, std::vector<std::string>& items) {
  for (const QAction* action : menu->actions()) {
    if (action->isSeparator()) {
      items.push_back((indent + u'-').toStdString());
      continue;
    }
    const QString mark = action->isChecked() ? QStringLiteral("[x] ") : QString();
    items.push_back((indent + mark + ItemText(action)).toStdString());
    if (const QMenu* sub = action->menu()) ListItems(sub, indent + QStringLiteral("  "), items);
  }
}


}  // namespace

void PressKey(HWND window, Key key) {
  QWidget* widget = WidgetOf(window);
  if (!widget) return;
  // Where the keyboard goes: an open menu takes every key, then a box or file dialog open over
  // the window, then the window's focused widget.
  QWidget* target = QApplication::activePopupWidget();
  if (!target) target = QApplication::activeModalWidget();
  if (!target) target = widget->window();
  // Popups and dialogs keep a focused widget of their own; without one, the key goes to the popup,
  // dialog or window itself.
  if (QWidget* focus = target->focusWidget()) target = focus;
  int code = Qt::Key_unknown;
  Qt::KeyboardModifiers modifiers = Qt::NoModifier;
  QString text;
  switch (key) {
    case Key::Enter: code = Qt::Key_Return; text = QStringLiteral("\r"); break;
    case Key::Escape: code = Qt::Key_Escape; text = QStringLiteral("\x1b"); break;
    case Key::F1: code = Qt::Key_F1; break;
    case Key::Tab: code = Qt::Key_Tab; text = QStringLiteral("\t"); break;
    case Key::Up: code = Qt::Key_Up; break;
    case Key::Down: code = Qt::Key_Down; break;
    case Key::ShiftF10: code = Qt::Key_F10; modifiers = Qt::ShiftModifier; break;
    case Key::Delete: code = Qt::Key_Delete; break;
  }
  // The target may be deleted by the key (a dialog that closes); hold it by a guarded pointer.
  QPointer<QWidget> guard(target);
  QKeyEvent press(QEvent::KeyPress, code, modifiers, text);
  QApplication::sendEvent(target, &press);
  // The release goes to the widget that got the press, even if the press moved the focus
  // elsewhere.
  if (!guard) return;
  QKeyEvent release(QEvent::KeyRelease, code, modifiers, text);
  QApplication::sendEvent(guard, &release);
}

void ForgetSendFieldState() { ui::SendFieldState::Get().Reset(); }

void ForgetReceiveSettings() { ui::ReceiveSettingsState::Get().Reset(); }

void Focus(HWND control) {
  // The mouse reason matters: a line edit focused by Tab selects its whole text, one focused by a
  // click does not.
  if (QWidget* widget = WidgetOf(control)) widget->setFocus(Qt::MouseFocusReason);
}

std::vector<std::string> ContextMenuItems(HWND control) {
  std::vector<std::string> items;
  QMenu* menu = OpenContextMenu(control);
  if (!menu) return items;
  ListItems(menu, QString(), items);
  // The texts are copied by now, so nothing depends on the menu outliving its closing. Nothing in
  // it is triggered.
  menu->close();
  return items;
}

// Each text of the path is looked up one level deeper: {"Format", "Hex"} finds Format, then
// searches its submenu for Hex. An empty path, a missing item or a path that ends on a submenu
// triggers nothing and gives false.
bool ChooseFromContextMenu(HWND control, const std::vector<std::string>& path) {
  QMenu* menu = OpenContextMenu(control);
  QPointer<QMenu> top(menu);
  QAction* chosen = nullptr;
  for (const std::string& text : path) {
    if (!menu) break;
    chosen = nullptr;
    for (QAction* action : menu->actions()) {
      // No break here: of several items with the same text, the last one is taken.
      if (!action->isSeparator() && ItemText(action) == QString::fromStdString(text)) chosen = action;
    }
    menu = chosen ? chosen->menu() : nullptr;
  }
  // The action is triggered directly, without opening the submenus on screen. A disabled one is
  // found too, but trigger() has no effect on it; ContextMenuItemEnabled tells the difference.
  if (chosen && !chosen->menu()) chosen->trigger();
  // The action may have closed and deleted the menu already, hence the guarded pointer.
  if (top) top->close();
  PumpFor(0);
  return chosen && !chosen->menu();
}

void Click(HWND button) {
  // Only push buttons react, and click() does nothing on a disabled one, as with a real mouse.
  if (auto* widget = qobject_cast<QPushButton*>(WidgetOf(button))) widget->click();
}

void TypeText(HWND edit, const CString& text) {
  ui::Window* window = ui::Lookup(edit);
  if (!window) return;
  if (auto* field = qobject_cast<QLineEdit*>(window->Widget())) {
    field->setFocus(Qt::OtherFocusReason);
    // With everything selected, insert() replaces the old text instead of adding to it, and the
    // field's validator still has its say, which setText() would bypass.
    field->selectAll();
    field->insert(ui::ToQString(text.view()));
    return;
  }
  // Controls made of several fields (the IP address) take the text as their window text.
  SendMessageW(edit, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text.GetString()));
}

void SelectListRow(HWND list, int index) {
  ui::ListBoxControl* control = ListOf(list);
  if (!control) return;
  control->Sync();
  QListView* view = control->View();
  if (index < 0) {
    // Only the selection goes; the view's current row stays where it was.
    view->selectionModel()->clearSelection();
    return;
  }
  const QModelIndex row = view->model()->index(index, 0);
  view->scrollTo(row);
  view->selectionModel()->setCurrentIndex(row, QItemSelectionModel::ClearAndSelect);
}

void ClickListRow(HWND list, int index, RowClick how) {
  ui::ListBoxControl* control = ListOf(list);
  if (!control) return;
  control->Sync();
  QListView* view = control->View();
  QAbstractItemModel* model = view->model();
  QPoint at;
  if (index >= 0) {
    // The row must be scrolled into view first, or its rectangle would lie outside the viewport
    // and the click would miss what a person can see.
    view->scrollTo(model->index(index, 0));
    at = view->visualRect(model->index(index, 0)).center();
  } else {
    // A negative index clicks the empty area: two pixels below the last row, so y is 61 when that
    // row's bottom is 59, or y 2 in an empty list.
    const QRect last = model->rowCount() > 0 ? view->visualRect(model->index(model->rowCount() - 1, 0)) : QRect();
    at = QPoint(view->viewport()->width() / 2, last.isValid() ? last.bottom() + 2 : 2);
  }
  const Qt::MouseButton button = how == RowClick::Right ? Qt::RightButton : Qt::LeftButton;
  const Qt::KeyboardModifiers modifiers = how == RowClick::Control ? Qt::ControlModifier
                                          : how == RowClick::Shift ? Qt::ShiftModifier
                                                                   : Qt::NoModifier;
  // Item views take mouse events on their viewport, and visualRect() gives its coordinates, so the
  // point needs no conversion.
  QWidget* viewport = view->viewport();
  const QPoint global = viewport->mapToGlobal(at);
  QMouseEvent press(QEvent::MouseButtonPress, at, global, button, button, modifiers);
  QApplication::sendEvent(viewport, &press);
  // The buttons argument is the state after the event, so a release names its button but reports
  // none held.
  QMouseEvent release(QEvent::MouseButtonRelease, at, global, button, Qt::NoButton, modifiers);
  QApplication::sendEvent(viewport, &release);
  if (how == RowClick::Double) {
    // The window system's second press of a double click comes as the double click itself.
    QMouseEvent twice(QEvent::MouseButtonDblClick, at, global, button, button, modifiers);
    QApplication::sendEvent(viewport, &twice);
    QMouseEvent again(QEvent::MouseButtonRelease, at, global, button, Qt::NoButton, modifiers);
    QApplication::sendEvent(viewport, &again);
  }
  if (how == RowClick::Right) {
    // The window system follows a right press with the request for the menu.
    QContextMenuEvent request(QContextMenuEvent::Mouse, at, global, modifiers);
    QApplication::sendEvent(viewport, &request);
  }
}

// Looks at the top level of the menu only. False also means that no menu opened or that no item
// has this text.
bool ContextMenuItemEnabled(HWND control, const std::string& text) {
  QMenu* menu = OpenContextMenu(control);
  if (!menu) return false;
  bool enabled = false;
  for (const QAction* action : menu->actions()) {
    if (!action->isSeparator() && ItemText(action) == QString::fromStdString(text)) enabled = action->isEnabled();
  }
  menu->close();
  return enabled;
}

std::string ListRowToolTip(HWND list, int index) {
  ui::ListBoxControl* control = ListOf(list);
  if (!control) return {};
  control->Sync();
  const QAbstractItemModel* model = control->View()->model();
  return model->data(model->index(index, 0), Qt::ToolTipRole).toString().toStdString();
}

std::string ListRowDescription(HWND list, int index) {
  ui::ListBoxControl* control = ListOf(list);
  if (!control) return {};
  control->Sync();
  // Asks through the accessibility interface, as a screen reader would. Qt owns the interfaces, so
  // they are not deleted here.
  QAccessibleInterface* view = QAccessible::queryAccessibleInterface(control->View());
  QAccessibleInterface* row = view ? view->child(index) : nullptr;
  return row ? row->text(QAccessible::Description).toStdString() : std::string();
}

void CloseWindow(HWND window) {
  // A control's handle closes the top-level window that holds it. close() sends the close event,
  // which the window may refuse.
  if (QWidget* widget = WidgetOf(window)) widget->window()->close();
}

void Minimise(HWND window) {
  if (QWidget* widget = WidgetOf(window)) widget->window()->showMinimized();
}

void ResizeWindow(HWND window, int width, int height) {
  QWidget* widget = WidgetOf(window);
  if (!widget) return;
  widget->window()->resize(width, height);
  // The size reaches the controls through the resize event, sent at once to a shown window.
  QCoreApplication::sendPostedEvents(widget->window(), QEvent::Resize);
}

void MoveWindow(HWND window, int x, int y) {
  // setGeometry() places the area inside the frame, where move() would place the frame.
  // ScreenGeometry reads the same rectangle, so the two agree.
  if (QWidget* widget = WidgetOf(window)) widget->window()->setGeometry(QRect(QPoint(x, y), widget->window()->size()));
}

ControlGeometry ScreenGeometry(HWND window) {
  QWidget* widget = WidgetOf(window);
  if (!widget) return {0, 0, 0, 0};
  const QRect rect = widget->window()->geometry();
  return {rect.x(), rect.y(), rect.width(), rect.height()};
}

bool IsMaximised(HWND window) {
  QWidget* widget = WidgetOf(window);
  return widget && widget->window()->isMaximized();
}

void Maximise(HWND window) {
  if (QWidget* widget = WidgetOf(window)) widget->window()->showMaximized();
}

void RunLater(int milliseconds, std::function<void()> action) {
  // Returns at once; the action runs when an event loop next turns after the delay. Set before a
  // call that blocks in a dialog, it can act from inside that dialog's loop.
  QTimer::singleShot(milliseconds, qApp, std::move(action));
}

int ListTopIndex(HWND list) {
  ui::ListBoxControl* control = ListOf(list);
  if (!control) return -1;
  control->Sync();
  // One pixel in from the corner, to land inside the first visible row. No row there gives 0, so
  // an empty list looks like an unscrolled one; -1 means the handle is not a list.
  const QModelIndex top = control->View()->indexAt(QPoint(1, 1));
  return top.isValid() ? top.row() : 0;
}

ControlGeometry GetGeometry(HWND window) {
  QWidget* widget = WidgetOf(window);
  if (!widget) return {0, 0, 0, 0};
  // A top-level window reports only its size, at the origin; a control reports its place within
  // its parent widget.
  if (widget->isWindow()) return {0, 0, widget->width(), widget->height()};
  const QRect rect = widget->geometry();
  return {rect.x(), rect.y(), rect.width(), rect.height()};
}

ControlGeometry LabelGeometry(HWND dialog, const std::string& text) {
  QWidget* widget = WidgetOf(dialog);
  if (!widget) return {0, 0, 0, 0};
  for (const QLabel* label : widget->findChildren<QLabel*>()) {
    // The whole text must match, ampersands included, unlike the menu lookups. The first match
    // wins, placed relative to its own parent.
    if (label->text() == QString::fromStdString(text)) {
      const QRect rect = label->geometry();
      return {rect.x(), rect.y(), rect.width(), rect.height()};
    }
  }
  return {0, 0, 0, 0};
}

std::string AccessibleName(HWND window) {
  QWidget* widget = WidgetOf(window);
  if (!widget) return {};
  if (QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(widget)) {
    // The interface can work out a name, for example from a label tied to the field; the property
    // below holds only one set explicitly.
    return accessible->text(QAccessible::Name).toStdString();
  }
  return widget->accessibleName().toStdString();
}

bool IsVisible(HWND window) {
  QWidget* widget = WidgetOf(window);
  return widget && widget->isVisible();
}

bool MenuOpen() { return QApplication::activePopupWidget() != nullptr; }

bool HasFocus(HWND window) {
  QWidget* widget = WidgetOf(window);
  if (!widget) return false;
  // The window's own focus widget, not the application's, so the answer holds while another window
  // is active. Focus in a child counts for controls made of several fields.
  const QWidget* focus = widget->window()->focusWidget();
  return focus && (focus == widget || widget->isAncestorOf(focus));
}

void DialogBaseUnits(HWND dialog, int& baseX, int& baseY) {
  const ui::DialogWindow* window = ui::DialogOf(dialog);
  // Both units are 0 when the handle is not a dialog, so check before dividing by them.
  baseX = window ? window->Units().x : 0;
  baseY = window ? window->Units().y : 0;
}

}  // namespace testing_support
