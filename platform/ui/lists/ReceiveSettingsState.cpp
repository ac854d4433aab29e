// Receive Message's settings for the run, and the program's view of them.
#include "platform/ui/lists/ReceiveSettingsState.h"

#include <QSettings>
#include <optional>
#include <string>

#include "platform/ui/CommandLine.h"
#include "platform/ui/SettingsFile.h"
#include "platform/ui/lists/ReceivedList.h"

namespace ui {
namespace {

const QString kShowAsHexKey = QStringLiteral("receive/showAsHex");
const QString kSplitKey = QStringLiteral("receive/split");

// The remembered split, or By Read for a value missing or not understood.
SplitChoice ReadSplit(const QSettings& file) {
  const std::optional<SplitChoice> split = ParseSplitSpec(file.value(kSplitKey, QStringLiteral("read")).toString().toStdString());
  return split ? *split : SplitChoice();
}

// A command-line option wins for the run over what is remembered.
ReceiveSettings WithCommandLine(ReceiveSettings settings) {
  if (CommandLineSetting("--hex")) settings.showAsHex = true;
  // Checked when the command line was read.
  if (const std::string* split = CommandLineSetting("--split")) {
    if (const std::optional<SplitChoice> choice = ParseSplitSpec(*split)) settings.split = *choice;
  }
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
  if (file.status() == QSettings::NoError) {
    m_remembered.showAsHex = file.value(kShowAsHexKey, false).toBool();
    m_remembered.split = ReadSplit(file);
  }
  m_settings = Applying(m_remembered);
}

ReceiveSettings ReceiveSettingsState::Applying(ReceiveSettings settings) const {
  if (m_forRun.showAsHex) settings.showAsHex = *m_forRun.showAsHex;
  if (m_forRun.split) settings.split = *m_forRun.split;
  return WithCommandLine(settings);
}

void ReceiveSettingsState::SetForRun(const ReceiveSettingsForRun& settings) {
  Load();
  m_forRun = settings;
  m_settings = Applying(m_remembered);
}

QString ReceiveSettingsState::Save() {
  QSettings file(SettingsFilePath(), QSettings::IniFormat);
  file.setValue(kShowAsHexKey, m_remembered.showAsHex);
  file.setValue(kSplitKey, QString::fromStdString(SplitSpecText(m_remembered.split)));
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

QString ReceiveSettingsState::ChooseSplit(const SplitChoice& split) {
  Load();
  m_settings.split = m_remembered.split = split;
  return Save();
}

void ReceiveSettingsState::Reset() {
  m_loaded = false;
  m_forRun = {};
  m_problemSaid = false;
}

}  // namespace ui

ReceiveSettings CurrentReceiveSettings() { return ui::ReceiveSettingsState::Get().Settings(); }

void SetReceiveSettingsForRun(const ReceiveSettingsForRun& settings) { ui::ReceiveSettingsState::Get().SetForRun(settings); }
