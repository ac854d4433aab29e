#pragma once
// A send field (an edit with the ES_SENDFIELD style): an edit control whose Up and Down walk the
// history of sent texts, and whose context menu adds the send settings to the standard edit menu.
// Enter Sends is the dialog's to apply (DialogWindow::HandleKey): Enter reaches the dialog first.
#include "platform/ui/dialog/BasicControls.h"

class QMenu;

namespace ui {

class SendFieldControl : public EditControl {
 public:
  SendFieldControl(const DialogItem& item, HWND dialog, QWidget* parent);

  // The standard edit menu, the saved messages' group between separators, then Line Ending,
  // Escapes, Hex, Enter Sends and Repeat Send….
  QMenu* CreateContextMenu();
  // Up (true) or Down: shows the history entry the walk gives; false when there is none.
  bool Recall(bool up);

 private:
  // "Saved Messages" (the submenu), "Save Message…" and "Edit Saved Messages…".
  void AddSavedMessagesGroup(QMenu& menu);
};

}  // namespace ui
