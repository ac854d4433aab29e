#pragma once
// What a person can take from any list: Copy (Ctrl+C or the context menu: the selected lines),
// Copy All and Save As... The context menu opens by right click or by a keyboard request (the
// Menu key, or Shift+F10 that the dialog turns into one). None of them changes the list or its
// selection; a message list's menu adds Clear, which empties it. The dialog may add commands of
// its own at the end, which act on the selection: in such a list a right click first makes the
// entry under the pointer the selection, unless it is selected already. Owns the menu; the lines
// belong to the list.
#include <QObject>
#include <QPoint>
#include <QString>
#include <functional>
#include <vector>

#include "platform/text/WinTypes.h"

class QAbstractItemView;
class QAction;
class QMenu;
class SortedLines;

namespace ui {

class ListBoxCommands : public QObject {
 public:
  // selected gives the indexes of the selected lines, in list order; boxes are owned by owner.
  // clear empties the list; without it the menu has no Clear. hexFrom tells where a line's hex
  // pairs begin (negative for text); with it the menu offers Show Message…, which a double click
  // on a row does too.
  ListBoxCommands(QAbstractItemView* view, const SortedLines& lines, std::function<std::vector<int>()> selected,
                  HWND owner, std::function<void()> clear = nullptr, std::function<int(int)> hexFrom = nullptr);
  // A command of the owner's at the end of the menu (LB_ADDMENUCOMMAND: LMC_ flags); chosen, the
  // owner gets WM_COMMAND with the identifier.
  void AddCommand(UINT id, const QString& text, UINT flags);

  QMenu* Menu() const { return m_menu; }
  // Sets the check mark of a command added with LMC_CHECKABLE.
  void Check(UINT id, bool checked);
  void Copy();
  void CopyAll();
  void SaveAs();
  // The line at the store's index, whole, in a window of its own.
  void ShowMessage(int index);

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  // Opens the menu at a point of the view's viewport.
  void OpenMenu(const QPoint& at);
  QPoint CurrentRowPoint() const;
  // A right click: the entry under the pointer becomes the selection unless it is in it already;
  // below the entries nothing is selected, so that no command acts on an entry not pointed at.
  void PickAt(const QPoint& at);
  void RunCommand(UINT id);

  QAbstractItemView* m_view;
  const SortedLines& m_lines;
  std::function<std::vector<int>()> m_selected;
  HWND m_owner;
  QMenu* m_menu;
  QAction* m_copy;
  QAction* m_showMessage = nullptr;
  std::function<int(int)> m_hexFrom;
  std::vector<QAction*> m_needSelection;  // the owner's commands that wait for a selection
  QAction* m_deleteKey = nullptr;         // the owner's command the Delete key chooses
  UINT m_deleteKeyId = 0;
  bool m_ownerCommands = false;
};

}  // namespace ui
