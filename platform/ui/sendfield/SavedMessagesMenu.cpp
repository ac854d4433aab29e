// The saved messages' submenu, their keys and their place in the settings file.
#include "platform/ui/sendfield/SavedMessagesMenu.h"

#include <QMenu>
#include <QSettings>
#include <QTimer>

#include "platform/ui/SettingsFile.h"
#include "platform/ui/Text.h"
#include "platform/ui/WindowCalls.h"
#include "platform/ui/sendfield/SavedMessageMenu.h"

namespace ui {
namespace {

const QString kSavedMessagesKey = QStringLiteral("messages/saved");

// A name is shown as it is: an ampersand in it is no mnemonic.
QString MenuText(const QString& name) {
  QString text = name;
  // replace changes the string in place, hence the copy: "R&D" becomes "R&&D", which the menu
  // draws as "R&D".
  return text.replace(u'&', QStringLiteral("&&"));
}

}  // namespace

SavedMessagesMenu& SavedMessagesMenu::Get() {
  static SavedMessagesMenu menu;
  return menu;
}

void SavedMessagesMenu::Set(std::vector<QString> names, std::size_t groupStart, QString groupName) {
  // Replaces the list whole. A submenu that is already built keeps its old items and their
  // indexes.
  m_names = std::move(names);
  m_groupStart = groupStart;
  m_groupName = std::move(groupName);
}

QMenu* SavedMessagesMenu::CreateSubmenu(QMenu* parent, HWND dialog) const {
  QMenu* submenu = parent->addMenu(QStringLiteral("Saved Messages"));
  submenu->setEnabled(!m_names.empty());
  for (std::size_t i = 0; i < m_names.size(); ++i) {
    // The heading goes in just before the item at m_groupStart: with 5 names and a start of 3 it
    // stands above the fourth. A start equal to the count is never reached, so there is no
    // heading.
    if (i == m_groupStart && !m_groupName.isEmpty()) submenu->addSection(MenuText(m_groupName));
    QAction* item = submenu->addAction(MenuText(m_names[i]));
    if (i < kSavedMessageKeys) {
      // Shown beside the name; the dialog's window takes the key itself, wherever the focus is.
      item->setShortcut(QKeySequence(Qt::ALT | static_cast<Qt::Key>(Qt::Key_1 + static_cast<int>(i))));
      item->setShortcutContext(Qt::WidgetShortcut);
      item->setShortcutVisibleInContextMenu(true);
    }
    // The index is the position in m_names; a section heading does not count.
    QObject::connect(item, &QAction::triggered, item, [dialog, i] { PostSendSavedMessage(dialog, i); });
  }
  return submenu;
}

void PostSendSavedMessage(HWND dialog, std::size_t index) {
  // The zero timer fires once control is back in the event loop. Both values are copied, as the
  // menu item that asked may be deleted by then.
  QTimer::singleShot(0, [dialog, index] { SendMessageW(dialog, WM_SENDSAVEDMESSAGE, static_cast<WPARAM>(index), 0); });
}

}  // namespace ui

void SetSavedMessageMenu(std::vector<CString> names, std::size_t groupStart, CString groupName) {
  std::vector<QString> shown;
  shown.reserve(names.size());
  for (const CString& name : names) shown.push_back(ui::ToQString(name.view()));
  ui::SavedMessagesMenu::Get().Set(std::move(shown), groupStart, ui::ToQString(groupName.view()));
}

std::string ReadSavedMessagesSetting() {
  const QSettings file(ui::SettingsFilePath(), QSettings::IniFormat);
  // QSettings reports no error for a file that does not exist; the value is then missing and comes
  // out as an empty string too.
  if (file.status() != QSettings::NoError) return {};
  return file.value(ui::kSavedMessagesKey).toString().toStdString();
}

CString WriteSavedMessagesSetting(const std::string& form) {
  QSettings file(ui::SettingsFilePath(), QSettings::IniFormat);
  file.setValue(ui::kSavedMessagesKey, QString::fromStdString(form));
  // setValue only changes the copy in memory; sync writes it now, so the status below tells of
  // this write.
  file.sync();
  if (file.status() == QSettings::NoError) return CString();
  const QString problem = QStringLiteral("Cannot save the saved messages in %1.").arg(ui::SettingsFilePath());
  return CString(std::u16string(ui::ToView(problem)));
}
