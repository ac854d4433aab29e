#pragma once
// Receive Message's settings for the run: the remembered menu choices with the command line's
// options over them, read from the settings file the first time they are needed. A file that
// cannot be read gives the defaults; one that cannot be written is told once to the caller.
#include <QString>
#include <optional>

#include "platform/text/ReceiveSettings.h"
#include "platform/ui/lists/ReceivedList.h"

namespace ui {

class ReceiveSettingsState {
 public:
  // The one state of the program.
  static ReceiveSettingsState& Get();

  ReceiveSettings Settings();
  // A choice made in the menu: it applies at once and is remembered for later runs. Returns the
  // problem in one line the first time the file cannot be written, an empty text otherwise.
  QString ChooseShowAsHex(bool on);
  QString ChooseSplit(const SplitChoice& split);
  // See SetReceiveSettingsForRun.
  void SetForRun(const ReceiveSettingsForRun& settings);

  // Forgets what was read, so the file (and command line) is read again: for tests of more than
  // one run in one process.
  void Reset();

 private:
  void Load();
  QString Save();
  ReceiveSettings Applying(ReceiveSettings remembered) const;

  bool m_loaded = false;
  ReceiveSettings m_remembered;  // what the settings file holds
  ReceiveSettings m_settings;    // what applies: the remembered ones, the run's, then the command line
  ReceiveSettingsForRun m_forRun;
  bool m_problemSaid = false;
};

}  // namespace ui
