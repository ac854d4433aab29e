/*
 * Lists saved messages and passes each button press on to a callback in m_actions, so the dialog
 * itself changes no message. After a callback, refresh fetches the rows anew, rebuilds the list,
 * picks a row and lets enable decide which buttons apply. The rows vector is the snapshot behind
 * the list, with list row i being rows[i]. Repeat is the exception: it records the row and ends
 * the dialog with its own result code.
 */
#include "platform/ui/dialog/SavedMessagesDialog.h"

#include <QDialog>
#include <QFontDatabase>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QMessageBox>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "platform/ui/Text.h"
#include "platform/ui/dialog/FileDialogs.h"
#include "platform/ui/dialog/MessageBoxes.h"
#include "platform/ui/dialog/ModalParent.h"

namespace {

// Follows the order of the header labels set in DoModal.
enum Column { kName, kBytes, kProfile };

// What a row's buttons may do: the user's own messages change; a profile's are the run's alone.
bool IsOwn(const std::vector<SavedMessageRow>& rows, int row) {
  // The range is tested before the element is read, so -1 or one past the end is simply not own,
  // which enable relies on when it asks about row + 1.
  return row >= 0 && static_cast<std::size_t>(row) < rows.size() && rows[static_cast<std::size_t>(row)].group.IsEmpty();
}

}  // namespace

int CSavedMessagesDialog::DoModal() {
  QWidget* parent = ui::ModalParent(m_pOwner);
  QDialog dialog(parent);
  // Tests find the dialog by this name (platform/testing).
  dialog.setObjectName(QStringLiteral("SavedMessagesDialog"));
  dialog.setWindowTitle(QStringLiteral("Edit Saved Messages"));
  dialog.setWindowModality(parent ? Qt::WindowModal : Qt::ApplicationModal);

  auto* list = new QTreeWidget(&dialog);
  list->setAccessibleName(QStringLiteral("Saved Messages"));
  list->setRootIsDecorated(false);
  list->setUniformRowHeights(true);
  list->setHeaderLabels({QStringLiteral("Name"), QStringLiteral("Bytes"), QStringLiteral("Profile")});
  list->setMinimumWidth(list->fontMetrics().averageCharWidth() * 120);
  const QFont fixed = QFontDatabase::systemFont(QFontDatabase::FixedFont);

  struct Button {
    const char* text;
    QPushButton* widget = nullptr;
  };
  // The order must match the names bound to this array below: swapping two entries would still
  // compile but connect the wrong buttons.
  Button buttons[] = {{"&Send"},    {"&Repeat\u2026"}, {"&Edit\u2026"},   {"Re&name\u2026"}, {"Re&move"},
                      {"Move &Up"}, {"Move &Down"},    {"&Import\u2026"}, {"E&xport\u2026"}, {"&Close"}};
  auto* column = new QVBoxLayout;
  for (Button& button : buttons) {
    button.widget = new QPushButton(QString::fromUtf8(button.text), &dialog);
    // Enter on a row does nothing of its own: sending is a button's, chosen.
    button.widget->setAutoDefault(false);
    column->addWidget(button.widget);
  }
  column->addStretch();
  auto& [send, repeat, edit, rename, remove, up, down, import, exportButton, close] = buttons;

  std::vector<SavedMessageRow> rows;
  // The list is flat, so the row of the current index is the message's index; -1 stands for no
  // selection.
  const auto selected = [list] { return list->currentIndex().isValid() ? list->currentIndex().row() : -1; };
  const auto enable = [&] {
    const int row = selected();
    const bool any = row >= 0;
    const bool own = IsOwn(rows, row);
    send.widget->setEnabled(any);
    repeat.widget->setEnabled(any);
    edit.widget->setEnabled(own);
    rename.widget->setEnabled(own);
    remove.widget->setEnabled(own);
    up.widget->setEnabled(own && row > 0);
    // A message can move down only onto another of the user's own. With two own rows followed by a
    // profile's, row 1 can move up but not down.
    down.widget->setEnabled(own && IsOwn(rows, row + 1));
    import.widget->setEnabled(static_cast<bool>(m_actions.importFile));
    exportButton.widget->setEnabled(static_cast<bool>(m_actions.exportFile));
  };
  // Reads the rows again and selects the one given (or the nearest), as a change leaves them.
  const auto refresh = [&](int select) {
    // Rows are fetched again rather than patched, since a callback may have changed, removed or
    // reordered them.
    rows = m_actions.rows ? m_actions.rows() : std::vector<SavedMessageRow>();
    list->clear();
    bool anyProfile = false;
    for (const SavedMessageRow& row : rows) {
      auto* item = new QTreeWidgetItem(list);
      item->setText(kName, ui::ToQString(row.name.view()));
      item->setText(kBytes, ui::ToQString(row.bytes.view()));
      item->setFont(kBytes, fixed);
      item->setText(kProfile, ui::ToQString(row.group.view()));
      anyProfile = anyProfile || !row.group.IsEmpty();
    }
    // The Profile column appears only while at least one row has a group to show.
    list->setColumnHidden(kProfile, !anyProfile);
    list->resizeColumnToContents(kName);
    list->resizeColumnToContents(kBytes);
    if (!rows.empty()) {
      // Removing the last of three asks for row 2 and gets 1. The list must not be empty here, as
      // clamp needs its upper bound to be no lower than 0.
      const int row = std::clamp(select, 0, static_cast<int>(rows.size()) - 1);
      list->setCurrentItem(list->topLevelItem(row));
    }
    // Called directly as well as by the signal, because an empty list selects nothing and its
    // buttons must still be disabled.
    enable();
  };
  QObject::connect(list, &QTreeWidget::currentItemChanged, &dialog, [&] { enable(); });

  // Each button acts on the row selected as it is pressed, then shows the rows as they are now.
  const auto onRow = [&](Button& button, const std::function<void(std::size_t)>& action) {
    // The action is copied into the handler, which runs long after onRow has returned.
    QObject::connect(button.widget, &QPushButton::clicked, &dialog, [&, action] {
      const int row = selected();
      if (row < 0 || !action) return;
      action(static_cast<std::size_t>(row));
      // After a removal the same index selects the message that moved into its place.
      refresh(row);
    });
  };
  onRow(send, m_actions.send);
  onRow(edit, m_actions.edit);
  onRow(rename, m_actions.rename);
  onRow(remove, m_actions.remove);
  for (Button* button : {&up, &down}) {
    const int step = button == &up ? -1 : +1;
    // The step is captured by value because the loop variable is gone by the time the button is
    // pressed.
    QObject::connect(button->widget, &QPushButton::clicked, &dialog, [&, step] {
      const int row = selected();
      if (row < 0 || !m_actions.move) return;
      // The callback says where the message ended up, so the selection follows it: moving row 2 up
      // returns 1, and row 1 is selected.
      refresh(static_cast<int>(m_actions.move(static_cast<std::size_t>(row), step)));
    });
  }
  QObject::connect(repeat.widget, &QPushButton::clicked, &dialog, [&] {
    if (selected() < 0) return;
    // Stored before done(), since the caller reads it once the dialog has returned kRepeat.
    m_nRepeat = static_cast<std::size_t>(selected());
    dialog.done(kRepeat);
  });
  using FileAction = std::function<CString(const std::string&)>;
  // Shared by Import and Export; reading picks the open or the save file dialog and its caption.
  const auto onFile = [&](Button& button, const FileAction& action, bool reading) {
    QObject::connect(button.widget, &QPushButton::clicked, &dialog, [&, action, reading] {
      if (!action) return;
      const QString caption = reading ? QStringLiteral("Import Saved Messages") : QStringLiteral("Export Saved Messages");
      const QString path = reading ? ui::AskOpenFileName(&dialog, caption) : ui::AskSaveFileName(&dialog, caption);
      // An empty path means the file dialog was cancelled, and nothing is called or refreshed.
      if (path.isEmpty()) return;
      const CString problem = action(path.toStdString());
      if (!problem.IsEmpty()) {
        QMessageBox box(QMessageBox::NoIcon, ui::ToQString(ui::ApplicationName().view()), ui::ToQString(problem.view()),
                        QMessageBox::Ok, &dialog);
        box.setWindowModality(Qt::WindowModal);
        box.exec();
      }
      // Runs after a problem too, so the list shows whatever the callback left. With no row
      // selected, the -1 is clamped to the first row, as when importing into an empty list.
      refresh(selected());
    });
  };
  onFile(import, m_actions.importFile, true);
  onFile(exportButton, m_actions.exportFile, false);
  QObject::connect(close.widget, &QPushButton::clicked, &dialog, &QDialog::reject);

  auto* layout = new QHBoxLayout(&dialog);
  layout->addWidget(list, 1);
  layout->addLayout(column);
  // Comes after the connections and fills the list for the first time, with the first message
  // selected.
  refresh(0);
  list->setFocus(Qt::OtherFocusReason);

  const int result = dialog.exec();
  // Close and Escape both end as IDCANCEL. It does not undo anything, as the callbacks have
  // already done their work.
  return result == kRepeat ? kRepeat : IDCANCEL;
}
