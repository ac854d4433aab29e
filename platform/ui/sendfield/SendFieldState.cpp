// The send fields' settings and history for the run, and the program's view of them.
#include "platform/ui/sendfield/SendFieldState.h"

#include <QCoreApplication>
#include <QSettings>

#include "platform/ui/CommandLine.h"
#include "platform/ui/SettingsFile.h"
#include "platform/ui/sendfield/SendField.h"
#include "platform/ui/sendfield/HistoryFile.h"
#include "platform/ui/Text.h"

namespace ui {
namespace {

QString ProgramFolderName() { return QCoreApplication::applicationName(); }

// These names are the format of the settings file: with a changed name, the value stored under the
// old one is no longer found and the default applies.
const QString kLineEndingKey = QStringLiteral("send/lineEnding");
const QString kEscapesKey = QStringLiteral("send/escapes");
const QString kEnterSendsKey = QStringLiteral("send/enterSends");
const QString kHexKey = QStringLiteral("send/hex");

// A command-line option wins for the run over what is remembered.
SendSettings WithCommandLine(SendSettings settings) {
  // The three flags below can only switch a setting on; without --escapes, a remembered true stays
  // true.
  if (const std::string* ending = CommandLineSetting("--line-ending")) ParseLineEnding(*ending, settings.lineEnding);
  if (CommandLineSetting("--escapes")) settings.escapes = true;
  if (CommandLineSetting("--enter-sends")) settings.enterSends = true;
  if (CommandLineSetting("--send-hex")) settings.hex = true;
  return settings;
}

}  // namespace

SendFieldState& SendFieldState::Get() {
  static SendFieldState state;
  return state;
}

void SendFieldState::LoadSettings() {
  if (m_settingsLoaded) return;
  // Set before reading, so a file that cannot be read is not tried again on each call.
  m_settingsLoaded = true;
  // Reset leaves the old values in place, so they are cleared here before the file is read again.
  m_remembered = {};
  const QSettings file(SettingsFilePath(), QSettings::IniFormat);
  if (file.status() == QSettings::NoError) {
    // A value that is missing or not understood keeps its default.
    ParseLineEnding(file.value(kLineEndingKey).toString().toStdString(), m_remembered.lineEnding);
    m_remembered.escapes = file.value(kEscapesKey, false).toBool();
    m_remembered.enterSends = file.value(kEnterSendsKey, false).toBool();
    m_remembered.hex = file.value(kHexKey, false).toBool();
  }
  m_settings = Applying(m_remembered);
}

// Later steps win: a remembered hex of false with a run's true gives true, and a run's false with
// --send-hex gives true. It works on a copy, so m_remembered stays free of overrides.
SendSettings SendFieldState::Applying(SendSettings settings) const {
  if (m_forRun.hex) settings.hex = *m_forRun.hex;
  if (m_forRun.escapes) settings.escapes = *m_forRun.escapes;
  if (m_forRun.lineEnding) settings.lineEnding = *m_forRun.lineEnding;
  return WithCommandLine(settings);
}

void SendFieldState::SetForRun(const SendSettingsForRun& settings) {
  LoadSettings();
  m_forRun = settings;
  // Rebuilt from the remembered values, not from m_settings, so an override of an earlier call
  // that is absent from this one falls away.
  m_settings = Applying(m_remembered);
}

// Writes m_remembered only; values from the command line or for this run never get into the file
// unless chosen in the menu.
void SendFieldState::SaveSettings() {
  QSettings file(SettingsFilePath(), QSettings::IniFormat);
  file.setValue(kLineEndingKey, QString::fromLatin1(LineEndingName(m_remembered.lineEnding)));
  file.setValue(kEscapesKey, m_remembered.escapes);
  file.setValue(kEnterSendsKey, m_remembered.enterSends);
  file.setValue(kHexKey, m_remembered.hex);
  file.sync();
  if (file.status() != QSettings::NoError) {
    Report(m_settingsProblemSaid, QStringLiteral("Cannot save the send field's settings in %1.").arg(SettingsFilePath()));
  }
}

SendSettings SendFieldState::Settings() {
  LoadSettings();
  return m_settings;
}

void SendFieldState::ChooseLineEnding(LineEnding ending) {
  // Has to come first: SaveSettings writes all four values, and without loading, the other three
  // would overwrite the file with defaults. The same holds for the other Choose methods.
  LoadSettings();
  // Setting both lets the choice replace an override at once: with --line-ending in effect,
  // choosing LF makes LF apply now and in later runs.
  m_settings.lineEnding = m_remembered.lineEnding = ending;
  SaveSettings();
}

void SendFieldState::ChooseEscapes(bool on) {
  LoadSettings();
  m_settings.escapes = m_remembered.escapes = on;
  SaveSettings();
}

void SendFieldState::ChooseHex(bool on) {
  LoadSettings();
  m_settings.hex = m_remembered.hex = on;
  SaveSettings();
}

void SendFieldState::ChooseEnterSends(bool on) {
  LoadSettings();
  m_settings.enterSends = m_remembered.enterSends = on;
  SaveSettings();
}

SendHistory& SendFieldState::History() {
  if (!m_historyLoaded) {
    m_historyLoaded = true;
    m_history.Restore(ReadHistory(HistoryPath(ProgramFolderName())));
  }
  return m_history;
}

void SendFieldState::Remember(const CString& text) {
  // Goes through History() so the file is loaded before the text is added; otherwise the write
  // below, which replaces the whole file, would drop the texts of earlier runs. An empty or
  // repeated text causes no write.
  if (!History().Add(text.view())) return;
  const QString path = HistoryPath(ProgramFolderName());
  const QString problem = WriteHistory(path, m_history.Entries());
  if (!problem.isEmpty()) {
    Report(m_historyProblemSaid, QStringLiteral("Cannot save the history in %1: %2").arg(path, problem));
  }
}

void SendFieldState::Report(bool& said, const QString& problem) {
  // Without a report the flag stays unset, so a problem met before one is set can still be told at
  // the next failing write.
  if (said || !m_report) return;
  said = true;
  m_report(CString(std::u16string(ToView(problem))));
}

void SendFieldState::Reset() {
  // Only the flags are cleared for the settings; the next LoadSettings refills both copies. The
  // report stays set.
  m_settingsLoaded = m_historyLoaded = false;
  m_forRun = {};
  m_history = SendHistory();
  m_settingsProblemSaid = m_historyProblemSaid = false;
}

}  // namespace ui

// Returns a copy: a later choice in the menu shows only in a new call.
SendSettings CurrentSendSettings() { return ui::SendFieldState::Get().Settings(); }

void RememberSentText(const CString& text) { ui::SendFieldState::Get().Remember(text); }

// Replaces the earlier report; an empty function silences the problems.
void SetSendFieldProblemReport(std::function<void(const CString& problem)> report) {
  ui::SendFieldState::Get().SetProblemReport(std::move(report));
}

void SetSendSettingsForRun(const SendSettingsForRun& settings) { ui::SendFieldState::Get().SetForRun(settings); }
