// The settings file, and the programs' remembered values in it (Profile.h).
#include "platform/ui/SettingsFile.h"

#include <QCoreApplication>
#include <QSettings>
#include <QStandardPaths>

#include "platform/ui/Profile.h"
#include "platform/ui/Text.h"

namespace ui {
namespace {

// Reads and writes single values in one INI file whose path comes from the application's name.
// Each call opens its own QSettings on that path, so nothing is kept here between calls. The
// section becomes the INI group and the entry the key within it, joined by a slash. The
// application name therefore has to be set before the first call.
QString ProfileKey(LPCWSTR section, LPCWSTR entry) { return ToQString(section) + u'/' + ToQString(entry); }

}  // namespace

QString SettingsFilePath() {
  const QString config = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation);
  const QString program = QCoreApplication::applicationName();
  return config + u'/' + program + u'/' + program + QStringLiteral(".conf");
}

}  // namespace ui

UINT GetProfileInt(LPCWSTR section, LPCWSTR entry, int defaultValue) {
  const QSettings file(ui::SettingsFilePath(), QSettings::IniFormat);
  bool number = false;
  // A missing entry and text that is no number both leave number false, so either gives the
  // default.
  const int value = file.value(ui::ProfileKey(section, entry)).toInt(&number);
  return static_cast<UINT>(file.status() == QSettings::NoError && number ? value : defaultValue);
}

BOOL WriteProfileInt(LPCWSTR section, LPCWSTR entry, int value) {
  QSettings file(ui::SettingsFilePath(), QSettings::IniFormat);
  file.setValue(ui::ProfileKey(section, entry), value);
  // setValue changes only the copy in memory; sync writes it out, so the status below tells
  // whether the write worked.
  file.sync();
  return file.status() == QSettings::NoError ? TRUE : FALSE;
}

CString GetProfileString(LPCWSTR section, LPCWSTR entry, LPCWSTR defaultValue) {
  const QSettings file(ui::SettingsFilePath(), QSettings::IniFormat);
  const QVariant value = file.value(ui::ProfileKey(section, entry));
  // An entry holding an empty text is valid and comes back empty; only a missing one gives the
  // default.
  if (file.status() != QSettings::NoError || !value.isValid()) return CString(defaultValue);
  return CString(std::u16string(ui::ToView(value.toString())));
}

BOOL WriteProfileString(LPCWSTR section, LPCWSTR entry, const CString& value) {
  QSettings file(ui::SettingsFilePath(), QSettings::IniFormat);
  file.setValue(ui::ProfileKey(section, entry), ui::ToQString(value.view()));
  file.sync();
  return file.status() == QSettings::NoError ? TRUE : FALSE;
}
