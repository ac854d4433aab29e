#pragma once
// The layer's side of the saved messages: the names the program gave (SavedMessageMenu.h), the
// send field's submenu built from them, and which Alt+digit keys stand for one.
#include <QString>
#include <cstddef>
#include <vector>

#include "platform/text/WinTypes.h"

class QMenu;

namespace ui {

class SavedMessagesMenu {
 public:
  // The one list of the program.
  static SavedMessagesMenu& Get();

  void Set(std::vector<QString> names, std::size_t groupStart, QString groupName);
  std::size_t Count() const { return m_names.size(); }

  // "Saved Messages", disabled while there are none: each message by name, with its key for the
  // first nine; choosing one sends WM_SENDSAVEDMESSAGE to the dialog, once the menu has gone.
  QMenu* CreateSubmenu(QMenu* parent, HWND dialog) const;

 private:
  std::vector<QString> m_names;
  std::size_t m_groupStart = 0;
  QString m_groupName;
};

// Sends the saved message at index to the dialog after the event under way (a menu's close).
void PostSendSavedMessage(HWND dialog, std::size_t index);

}  // namespace ui
