#pragma once
// TLS as this run uses it: "Use TLS" and the TLS Settings dialog's fields as remembered from run
// to run (the program's settings file), with the command line's options over them for this run
// only. Also the checks those options get when the command line is read.
#include <string>
#include <vector>

#include "platform/net/TlsSettings.h"
#include "platform/ui/CommandLine.h"

TlsSettings CurrentTlsSettings();
// The menu's "Use TLS": applies at once and is remembered.
void ChooseUseTls(bool on);
// The dialog's fields, as the dialog checked them: apply at once and are remembered. useTls is
// left as it is.
void ChooseTlsSettings(const TlsSettings& settings);
// Forgets what was read, so the file and the command line are read again (tests of several runs).
void ResetTlsChoices();

// For the options' tables: a file given on the command line must be readable PEM of its kind.
bool CheckTlsCertificateOption(const std::string& value, std::string& problem);
bool CheckTlsKeyOption(const std::string& value, std::string& problem);
// The options together: a certificate with its key, and the key the certificate's. Empty when fine.
std::string CheckTlsOptions(const std::vector<StartInput>& settings);
