#pragma once
// What a person can take from any list: Copy (Ctrl+C or the context menu: the selected line),
// Copy All and Save As... The context menu opens by right click or by a keyboard request (the
// Menu key, or Shift+F10 that the dialog turns into one). None of them changes the list or its
// selection; a message list's menu adds Clear, which empties it. Owns the menu; the lines belong
// to the list.
#include <QObject>
#include <QPoint>
#include <QString>
#include <functional>

#include "platform/text/WinTypes.h"

class QAbstractItemView;
class QAction;
class QMenu;
class SortedLines;

namespace ui {

class ListBoxCommands : public QObject {
 public:
  // selected gives the index of the selected line, or -1; boxes are owned by owner. clear empties
  // the list; without it the menu has no Clear.
  ListBoxCommands(QAbstractItemView* view, const SortedLines& lines, std::function<int()> selected, HWND owner,
                  std::function<void()> clear = nullptr);

  QMenu* Menu() const { return m_menu; }
  // The program's own checkable commands, after a separator at the end: choosing one sends
  // WM_COMMAND with its id to the owner.
  void AddCheck(UINT id, LPCWSTR text);
  void Check(UINT id, bool checked);
  void Copy();
  void CopyAll();
  void SaveAs();

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  // Opens the menu at a point of the view's viewport.
  void OpenMenu(const QPoint& at);
  QPoint CurrentRowPoint() const;

  QAbstractItemView* m_view;
  const SortedLines& m_lines;
  std::function<int()> m_selected;
  HWND m_owner;
  QMenu* m_menu;
  QAction* m_copy;
  bool m_programItems = false;  // the separator before the program's commands is there
};

}  // namespace ui
