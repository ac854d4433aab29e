/*
 * Puts TLS on a listening socket, with a self-signed certificate kept in SelfSignedFolder when the
 * settings name no files.
 */
#include "server/ListenTls.h"

#include <cstdlib>

std::string SelfSignedFolder() {
  // The XDG rules ignore a relative folder in the variable.
  const char* data = std::getenv("XDG_DATA_HOME");
  if (data && data[0] == '/') return std::string(data) + "/kestrane/tls";
  const char* home = std::getenv("HOME");
  return std::string(home ? home : "") + "/.local/share/kestrane/tls";
}

BOOL UseListenTls(CAsyncSocket& listening, const TlsSettings& settings, CString& problem, CString& certificateLine) {
  TlsSettings used = settings;
  std::string reason;
  // Only when both names are empty: with just one given, the pair goes to UseTls as it stands. The
  // names are filled into the copy, so the caller's settings stay unchanged.
  if (used.certificateFile.empty() && used.keyFile.empty() &&
      !SelfSignedCertificate(SelfSignedFolder(), used.certificateFile, used.keyFile, reason)) {
    problem = CString(FromUtf8(reason));
    return FALSE;
  }
  if (!listening.UseTls(used, TRUE, reason)) {
    problem = CString(FromUtf8(reason));
    return FALSE;
  }
  certificateLine = CString(FromUtf8("TLS certificate: " + CertificateSummary(used.certificateFile) + "."));
  return TRUE;
}
