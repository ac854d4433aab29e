// TLS choices for the run: remembered, with the command line over them.
#include "platform/ui/TlsChoices.h"

#include <QSettings>

#include "platform/ui/SettingsFile.h"

namespace {

// Holds the run's TLS settings in two copies in one shared State: remembered mirrors the settings
// file, and current is that with the command line's options laid over it. The first access loads
// both, so the options must be set before it. A choice changes both copies, but only remembered is
// saved. The option checks work on the given values alone and leave this state untouched.
struct Keys {
  const char* name;
  std::string TlsSettings::*text;
};
// The fields kept as text, by their key in the settings file.
constexpr Keys kTextKeys[] = {
    {"tls/certificateFile", &TlsSettings::certificateFile},
    {"tls/keyFile", &TlsSettings::keyFile},
    {"tls/caFile", &TlsSettings::caFile},
    {"tls/serverName", &TlsSettings::serverName},
};

struct State {
  bool loaded = false;
  TlsSettings remembered;
  TlsSettings current;
};

State& TheState() {
  static State state;
  return state;
}

const std::string* Given(const char* option) { return CommandLineSetting(option); }

// The options hold for their run: each one given takes the place of what is remembered.
TlsSettings WithCommandLine(TlsSettings settings) {
  // An absent option leaves the remembered value: with tls/use stored as true, a run without --tls
  // still uses TLS.
  if (Given("--tls")) settings.useTls = true;
  if (const std::string* file = Given("--tls-cert")) settings.certificateFile = *file;
  if (const std::string* file = Given("--tls-key")) settings.keyFile = *file;
  if (const std::string* file = Given("--tls-ca")) {
    settings.caFile = *file;
    // A server given a CA file asks its clients for a certificate to check against it.
    settings.askClientCertificate = true;
  }
  if (const std::string* name = Given("--tls-server-name")) settings.serverName = *name;
  if (Given("--tls-no-verify")) settings.verify = false;
  return settings;
}

State& Loaded() {
  State& state = TheState();
  if (state.loaded) return state;
  // Set before the file is read, so a file that fails leaves the defaults for the run and is not
  // tried again until ResetTlsChoices.
  state.loaded = true;
  state.remembered = {};
  const QSettings file(ui::SettingsFilePath(), QSettings::IniFormat);
  if (file.status() == QSettings::NoError) {
    TlsSettings& kept = state.remembered;
    kept.useTls = file.value("tls/use", false).toBool();
    for (const Keys& key : kTextKeys) kept.*key.text = file.value(key.name).toString().toStdString();
    // Without a stored value verification stays on.
    kept.verify = file.value("tls/verify", true).toBool();
    kept.askClientCertificate = file.value("tls/askClientCertificate", false).toBool();
  }
  state.current = WithCommandLine(state.remembered);
  return state;
}

void Save(const TlsSettings& kept) {
  QSettings file(ui::SettingsFilePath(), QSettings::IniFormat);
  file.setValue("tls/use", kept.useTls);
  for (const Keys& key : kTextKeys) file.setValue(key.name, QString::fromStdString(kept.*key.text));
  file.setValue("tls/verify", kept.verify);
  file.setValue("tls/askClientCertificate", kept.askClientCertificate);
  file.sync();
}

bool Checked(const std::string& problem, std::string& said) {
  said = problem;
  return problem.empty();
}

}  // namespace

TlsSettings CurrentTlsSettings() { return Loaded().current; }

void ChooseUseTls(bool on) {
  State& state = Loaded();
  state.current.useTls = state.remembered.useTls = on;
  // Saves remembered, not current, so a certificate given by --tls-cert does not reach the file
  // through this switch.
  Save(state.remembered);
}

void ChooseTlsSettings(const TlsSettings& settings) {
  State& state = Loaded();
  const bool use = state.current.useTls;
  state.current = settings;
  state.current.useTls = use;
  // The two copies may differ here: started with --tls over a stored false, current keeps true and
  // the file keeps false.
  const bool useRemembered = state.remembered.useTls;
  state.remembered = settings;
  state.remembered.useTls = useRemembered;
  Save(state.remembered);
}

// Drops only the flag; the old values stay until the next access loads both copies anew.
void ResetTlsChoices() { TheState().loaded = false; }

bool CheckTlsCertificateOption(const std::string& value, std::string& problem) {
  return Checked(CheckTlsCertificateFile(value), problem);
}

bool CheckTlsKeyOption(const std::string& value, std::string& problem) {
  return Checked(CheckTlsKeyFile(value), problem);
}

// Looks only at this command line, so --tls-cert alone is refused even when a key file is
// remembered. A repeated option counts with its last value, and an empty value counts as not
// given. The files are compared only once both are named.
std::string CheckTlsOptions(const std::vector<StartInput>& settings) {
  std::string certificate;
  std::string key;
  for (const StartInput& setting : settings) {
    const std::string_view name = setting.option->name;
    if (name == "--tls-cert") certificate = setting.value;
    if (name == "--tls-key") key = setting.value;
  }
  if (certificate.empty() && key.empty()) return {};
  if (certificate.empty()) return "--tls-key needs --tls-cert";
  if (key.empty()) return "--tls-cert needs --tls-key";
  return CheckTlsKeyPair(certificate, key);
}
