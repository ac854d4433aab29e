#pragma once
// The send fields' state for the run: the settings (remembered menu choices, with the command
// line's options over them) and the history of sent texts. Each is read from its file the first
// time it is needed, not at start-up; a file that cannot be read gives the defaults. A file that
// cannot be written is told once to the program's report, and nothing stops.
#include <QString>
#include <functional>

#include "platform/text/CString.h"
#include "platform/text/SendSettings.h"
#include "platform/ui/sendfield/SendField.h"
#include "platform/ui/sendfield/SendHistory.h"

namespace ui {

class SendFieldState {
 public:
  // The one state of the program.
  static SendFieldState& Get();

  SendSettings Settings();
  // A choice made in the menu: it applies at once and is remembered for later runs.
  void ChooseLineEnding(LineEnding ending);
  void ChooseEscapes(bool on);
  void ChooseHex(bool on);
  void ChooseEnterSends(bool on);

  // Choices for this run only; see SetSendSettingsForRun.
  void SetForRun(const SendSettingsForRun& settings);

  SendHistory& History();
  void Remember(const CString& text);

  void SetProblemReport(std::function<void(const CString&)> report) { m_report = std::move(report); }
  // Forgets what was read, so the files (and command line) are read again: for tests of more
  // than one run in one process.
  void Reset();

 private:
  void LoadSettings();
  void SaveSettings();
  void Report(bool& said, const QString& problem);
  SendSettings Applying(SendSettings remembered) const;

  bool m_settingsLoaded = false;
  SendSettings m_remembered;  // what the settings file holds
  SendSettings m_settings;    // what applies: the remembered ones, the run's, then the command line
  SendSettingsForRun m_forRun;
  bool m_historyLoaded = false;
  SendHistory m_history;
  std::function<void(const CString&)> m_report;
  bool m_settingsProblemSaid = false;
  bool m_historyProblemSaid = false;
};

}  // namespace ui
