#pragma once
// TLS for a Listen: the run's settings on the listening socket, with Kestrane's own self-signed
// certificate when they name none (made once in $XDG_DATA_HOME/kestrane/tls/, then kept).
#include "platform/net/AsyncSocket.h"
#include "platform/text/CString.h"

// The folder of the self-signed certificate and its key.
std::string SelfSignedFolder();
// FALSE with the reason when a file is refused or the certificate cannot be made. On success the
// log's line names the certificate the clients will see.
BOOL UseListenTls(CAsyncSocket& listening, const TlsSettings& settings, CString& problem, CString& certificateLine);
