#pragma once
// The TLS side of a program's sockets, as its settings make it: one OpenSSL context for a
// listening socket (whose connections share it) or for a client's connection. Owns the context;
// sessions hold it while they live.
#include <openssl/ssl.h>

#include <memory>
#include <string>

#include "platform/net/TlsSettings.h"

namespace net::tls {

class TlsContext {
 public:
  // Null with the reason in one line when a file is refused.
  static std::shared_ptr<TlsContext> Make(const TlsSettings& settings, bool server, std::string& problem);
  ~TlsContext();
  TlsContext(const TlsContext&) = delete;
  TlsContext& operator=(const TlsContext&) = delete;

  SSL_CTX* Handle() const { return m_context; }
  bool Server() const { return m_server; }
  const TlsSettings& Settings() const { return m_settings; }

 private:
  TlsContext(SSL_CTX* context, bool server, TlsSettings settings)
      : m_context(context), m_server(server), m_settings(std::move(settings)) {}

  SSL_CTX* m_context;
  bool m_server;
  TlsSettings m_settings;
};

}  // namespace net::tls
