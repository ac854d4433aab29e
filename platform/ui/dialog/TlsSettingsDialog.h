#pragma once
// The log list's "TLS Settings…" dialog: a client's server name, CA file, certificate and key and
// whether the server's certificate is verified; a server's certificate and key, and whether it
// asks clients for a certificate, with the CA file to check it against. A box of the layer, as
// Repeat Send is. OK checks the files named, and refuses in a box with the reason, the dialog
// staying open.
#include "platform/net/TlsSettings.h"
#include "platform/text/WinTypes.h"

class CWnd;

class CTlsSettingsDialog {
 public:
  CTlsSettingsDialog(CWnd* owner, BOOL server) : m_pOwner(owner), m_bServer(server) {}

  // Shows m_settings in the fields; IDOK with the fields' values in it, or IDCANCEL.
  int DoModal();

  TlsSettings m_settings;

 private:
  CWnd* m_pOwner;
  BOOL m_bServer;
};
