// The send fields' settings and history for the run.
#include "platform/CommandLine.h"
#include "platform/SendField.h"

namespace {

// A command-line option wins for the run over what is remembered.
SendSettings WithCommandLine(SendSettings settings) {
  if (const std::string* ending = CommandLineSetting("--line-ending")) ParseLineEnding(*ending, settings.lineEnding);
  if (CommandLineSetting("--escapes")) settings.escapes = true;
  if (CommandLineSetting("--enter-sends")) settings.enterSends = true;
  return settings;
}

}  // namespace

SendSettings CurrentSendSettings() { return WithCommandLine({}); }

void RememberSentText(const CString& /*text*/) {}
