#include "platform/ui/lists/ListBoxCommands.h"

#include <QAbstractItemView>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QFileDialog>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMenu>
#include <QMimeData>
#include <QMouseEvent>
#include <QTimer>

#include "platform/ui/Wnd.h"
#include "platform/ui/lists/LinesExport.h"
#include "platform/ui/dialog/MessageBoxes.h"
#include "platform/lines/SortedLines.h"
#include "platform/ui/Text.h"

namespace ui {
ListBoxCommands::ListBoxCommands(QAbstractItemView* view, const SortedLines& lines, std::function<int()> selected,
                                 HWND owner, std::function<void()> clear)
    : QObject(view), m_view(view), m_lines(lines), m_selected(std::move(selected)), m_owner(owner),
      m_menu(new QMenu(view)) {
  m_copy = m_menu->addAction(QStringLiteral("Copy"), [this] { Copy(); });
  m_menu->addAction(QStringLiteral("Copy All"), [this] { CopyAll(); });
  m_menu->addAction(QStringLiteral("Save As\u2026"), [this] { SaveAs(); });
  if (clear) {
    m_menu->addSeparator();
    m_menu->addAction(QStringLiteral("Clear"), std::move(clear));
  }
  // The view's own context menu handling stays off: every way of opening ours comes through here.
  m_view->installEventFilter(this);
  m_view->viewport()->installEventFilter(this);
}

bool ListBoxCommands::eventFilter(QObject* watched, QEvent* event) {
  switch (event->type()) {
    case QEvent::KeyPress: {
      if (watched != m_view) return false;
      auto* key = static_cast<QKeyEvent*>(event);
      // The view would copy its current row even when nothing is selected.
      if (key->matches(QKeySequence::Copy)) {
        Copy();
        return true;
      }
      return false;
    }
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
      // A right click opens the menu and leaves the selection as it was.
      return watched == m_view->viewport() && static_cast<QMouseEvent*>(event)->button() == Qt::RightButton;
    case QEvent::ContextMenu: {
      auto* request = static_cast<QContextMenuEvent*>(event);
      // The Menu key asks where the mouse happens to be; the menu belongs at the current row.
      if (request->reason() == QContextMenuEvent::Keyboard) {
        OpenMenu(CurrentRowPoint());
      } else {
        const QPoint global = request->globalPos();
        OpenMenu(m_view->viewport()->mapFromGlobal(global));
      }
      return true;
    }
    default:
      return false;
  }
}

void ListBoxCommands::AddCheck(UINT id, LPCWSTR text) {
  if (!m_programItems) m_menu->addSeparator();
  m_programItems = true;
  QAction* action = m_menu->addAction(ToQString(text));
  action->setCheckable(true);
  action->setData(id);
  // Posted, as a menu's command is; the program decides the check mark.
  QObject::connect(action, &QAction::triggered, action, [owner = m_owner, id] {
    QTimer::singleShot(0, [owner, id] { SendMessageW(owner, WM_COMMAND, MAKEWPARAM(id, 0), 0); });
  });
}

void ListBoxCommands::Check(UINT id, bool checked) {
  for (QAction* action : m_menu->actions()) {
    if (action->isCheckable() && action->data().toUInt() == id) action->setChecked(checked);
  }
}

void ListBoxCommands::OpenMenu(const QPoint& at) {
  m_copy->setEnabled(m_selected() >= 0);
  m_menu->popup(m_view->viewport()->mapToGlobal(at));
}

QPoint ListBoxCommands::CurrentRowPoint() const {
  const QRect row = m_view->visualRect(m_view->currentIndex());
  const QRect shown = m_view->viewport()->rect();
  if (!row.isValid() || !shown.intersects(row)) return shown.topLeft();
  return row.bottomLeft();
}

void ListBoxCommands::Copy() {
  const int index = m_selected();
  if (index < 0) return;
  QGuiApplication::clipboard()->setText(ToQString(std::u16string_view(m_lines.At(index))));
}

void ListBoxCommands::CopyAll() {
  auto* data = new QMimeData;
  data->setData(QStringLiteral("text/plain"), LinesAsUtf8(m_lines));
  QGuiApplication::clipboard()->setMimeData(data);
}

void ListBoxCommands::SaveAs() {
  const QString path = QFileDialog::getSaveFileName(m_view->window(), QStringLiteral("Save As"));
  if (path.isEmpty()) return;
  const QString reason = SaveLines(m_lines, path);
  if (reason.isEmpty()) return;
  const QString text = QStringLiteral("Could not save \"%1\": %2").arg(path, reason);
  ShowMessageBox(m_owner, CString(ToView(text)), ApplicationName(), MB_OK | MB_ICONEXCLAMATION);
}

}  // namespace ui
