// Receive Message's settings for the run, and the program's view of them.
#include "platform/ui/lists/ReceiveSettingsState.h"

#include <QSettings>

#include "platform/ui/CommandLine.h"
#include "platform/ui/SettingsFile.h"
#include "platform/ui/lists/ReceivedList.h"

namespace ui {
namespace {

const QString kShowAsHexKey = QStringLiteral("receive/showAsHex");

// A command-line option wins for the run over what is remembered.
ReceiveSettings WithCommandLine(ReceiveSettings settings) {
  if (CommandLineSetting("--hex")) settings.showAsHex = true;
  return settings;
}

}  // namespace

ReceiveSettingsState& ReceiveSettingsState::Get() {
  static ReceiveSettingsState state;
  return state;
}

void ReceiveSettingsState::Load() {
  if (m_loaded) return;
  m_loaded = true;
  m_remembered = {};
  const QSettings file(SettingsFilePath(), QSettings::IniFormat);
  // A value that is missing or not understood keeps its default.
  if (file.status() == QSettings::NoError) m_remembered.showAsHex = file.value(kShowAsHexKey, false).toBool();
  m_settings = Applying(m_remembered);
}

ReceiveSettings ReceiveSettingsState::Applying(ReceiveSettings settings) const {
  if (m_showAsHexForRun) settings.showAsHex = *m_showAsHexForRun;
  return WithCommandLine(settings);
}

void ReceiveSettingsState::SetShowAsHexForRun(std::optional<bool> showAsHex) {
  Load();
  m_showAsHexForRun = showAsHex;
  m_settings = Applying(m_remembered);
}

QString ReceiveSettingsState::Save() {
  QSettings file(SettingsFilePath(), QSettings::IniFormat);
  file.setValue(kShowAsHexKey, m_remembered.showAsHex);
  file.sync();
  if (file.status() == QSettings::NoError || m_problemSaid) return QString();
  m_problemSaid = true;
  return QStringLiteral("Cannot save Receive Message's settings in %1.").arg(SettingsFilePath());
}

ReceiveSettings ReceiveSettingsState::Settings() {
  Load();
  return m_settings;
}

QString ReceiveSettingsState::ChooseShowAsHex(bool on) {
  Load();
  m_settings.showAsHex = m_remembered.showAsHex = on;
  return Save();
}

void ReceiveSettingsState::Reset() {
  m_loaded = false;
  m_showAsHexForRun.reset();
  m_problemSaid = false;
}

}  // namespace ui

ReceiveSettings CurrentReceiveSettings() { return ui::ReceiveSettingsState::Get().Settings(); }

void SetShowAsHexForRun(std::optional<bool> showAsHex) { ui::ReceiveSettingsState::Get().SetShowAsHexForRun(showAsHex); }
