#include "platform/ui/lists/ListBoxCommands.h"

#include <QAbstractItemView>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QGuiApplication>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QMenu>
#include <QMimeData>
#include <QMouseEvent>

#include "platform/text/LayerExtensions.h"
#include "platform/ui/lists/LinesExport.h"
#include "platform/ui/lists/MessageWindow.h"
#include "platform/ui/dialog/FileDialogs.h"
#include "platform/ui/dialog/MessageBoxes.h"
#include "platform/lines/SortedLines.h"
#include "platform/ui/Text.h"
#include "platform/ui/WindowCalls.h"

namespace ui {
ListBoxCommands::ListBoxCommands(QAbstractItemView* view, const SortedLines& lines,
                                 std::function<std::vector<int>()> selected, HWND owner, std::function<void()> clear,
                                 std::function<int(int)> hexFrom)
    : QObject(view), m_view(view), m_lines(lines), m_selected(std::move(selected)), m_owner(owner),
      m_menu(new QMenu(view)), m_hexFrom(std::move(hexFrom)) {
  m_copy = m_menu->addAction(QStringLiteral("Copy"), [this] { Copy(); });
  m_menu->addAction(QStringLiteral("Copy All"), [this] { CopyAll(); });
  m_menu->addAction(QStringLiteral("Save As\u2026"), [this] { SaveAs(); });
  if (m_hexFrom) {
    m_showMessage = m_menu->addAction(QStringLiteral("Show Message\u2026"), [this] {
      const std::vector<int> selected = m_selected();
      if (!selected.empty()) ShowMessage(selected.front());
    });
  }
  if (clear) {
    m_menu->addSeparator();
    m_menu->addAction(QStringLiteral("Clear"), std::move(clear));
  }
  // The view's own context menu handling stays off: every way of opening ours comes through here.
  m_view->installEventFilter(this);
  m_view->viewport()->installEventFilter(this);
}

void ListBoxCommands::AddCommand(UINT id, const QString& text, UINT flags) {
  // Before the separator of the last group, so that Clear, which empties the list, stays last.
  QAction* before = nullptr;
  if (flags & LMC_BEFORELAST) {
    for (QAction* action : m_menu->actions()) {
      if (action->isSeparator()) before = action;
    }
  }
  if (flags & LMC_SEPARATOR) m_menu->insertSeparator(before);
  auto* command = new QAction(text, m_menu);
  m_menu->insertAction(before, command);
  QObject::connect(command, &QAction::triggered, this, [this, id] { RunCommand(id); });
  command->setData(id);
  command->setCheckable((flags & LMC_CHECKABLE) != 0);
  // A command for the selected entries: a right click picks the entry it acts on.
  if (flags & LMC_SELECTION) {
    m_needSelection.push_back(command);
    m_ownerCommands = true;
  }
  if (flags & LMC_DELETEKEY) {
    m_deleteKey = command;
    m_deleteKeyId = id;
    // Shown beside the item; the list's own Delete comes through the event filter.
    command->setShortcut(QKeySequence(Qt::Key_Delete));
    command->setShortcutContext(Qt::WidgetShortcut);
  }
}

// To the dialog's procedure, as a menu command reaches it.
void ListBoxCommands::RunCommand(UINT id) { SendMessageW(m_owner, WM_COMMAND, MAKEWPARAM(id, 0), 0); }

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
      const bool plain = (key->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier;
      if (m_deleteKey && key->key() == Qt::Key_Delete && plain) {
        if (!m_selected().empty()) RunCommand(m_deleteKeyId);
        return true;
      }
      return false;
    }
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick: {
      // A right click opens the menu; the view's own handling of it stays off.
      auto* mouse = static_cast<QMouseEvent*>(event);
      if (watched != m_view->viewport()) return false;
      if (m_hexFrom && event->type() == QEvent::MouseButtonDblClick && mouse->button() == Qt::LeftButton) {
        // The row the view drew there; the press before it has made it the selection.
        const QModelIndex row = m_view->indexAt(mouse->position().toPoint());
        const std::vector<int> selected = m_selected();
        if (row.isValid() && !selected.empty()) ShowMessage(selected.front());
        return row.isValid();
      }
      if (mouse->button() != Qt::RightButton) return false;
      if (m_ownerCommands && event->type() == QEvent::MouseButtonPress) PickAt(mouse->position().toPoint());
      return true;
    }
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

void ListBoxCommands::Check(UINT id, bool checked) {
  for (QAction* action : m_menu->actions()) {
    if (action->isCheckable() && action->data().toUInt() == id) action->setChecked(checked);
  }
}

void ListBoxCommands::OpenMenu(const QPoint& at) {
  const bool selected = !m_selected().empty();
  m_copy->setEnabled(selected);
  if (m_showMessage) m_showMessage->setEnabled(selected);
  for (QAction* command : m_needSelection) command->setEnabled(selected);
  m_menu->popup(m_view->viewport()->mapToGlobal(at));
}

QPoint ListBoxCommands::CurrentRowPoint() const {
  const QRect row = m_view->visualRect(m_view->currentIndex());
  const QRect shown = m_view->viewport()->rect();
  if (!row.isValid() || !shown.intersects(row)) return shown.topLeft();
  return row.bottomLeft();
}

void ListBoxCommands::PickAt(const QPoint& at) {
  QItemSelectionModel* selection = m_view->selectionModel();
  const QModelIndex row = m_view->indexAt(at);
  if (!row.isValid()) {
    selection->clearSelection();
  } else if (!selection->isSelected(row)) {
    selection->setCurrentIndex(row, QItemSelectionModel::ClearAndSelect);
  }
}

void ListBoxCommands::ShowMessage(int index) {
  if (index < 0 || index >= m_lines.Count()) return;
  MessageWindow::Show(m_view->window(), ToQString(std::u16string_view(m_lines.At(index))), m_hexFrom(index));
}

void ListBoxCommands::Copy() {
  // Every selected line, one per line feed, as a single line has always been copied: without one after it.
  const std::vector<int> selected = m_selected();
  if (selected.empty()) return;
  QString text;
  for (const int index : selected) {
    if (index != selected.front()) text += u'\n';
    text += ToQString(std::u16string_view(m_lines.At(index)));
  }
  QGuiApplication::clipboard()->setText(text);
}

void ListBoxCommands::CopyAll() {
  auto* data = new QMimeData;
  data->setData(QStringLiteral("text/plain"), LinesAsUtf8(m_lines));
  QGuiApplication::clipboard()->setMimeData(data);
}

void ListBoxCommands::SaveAs() {
  const QString path = AskSaveFileName(m_view->window(), QStringLiteral("Save As"));
  if (path.isEmpty()) return;
  const QString reason = SaveLines(m_lines, path);
  if (reason.isEmpty()) return;
  const QString text = QStringLiteral("Could not save \"%1\": %2").arg(path, reason);
  ShowMessageBox(m_owner, CString(ToView(text)), ApplicationName(), MB_OK | MB_ICONEXCLAMATION);
}

}  // namespace ui
