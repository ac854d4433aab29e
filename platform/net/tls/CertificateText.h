#pragma once
// How a certificate is named in the programs' lines and boxes: its names as RFC 2253 text and its
// SHA-256 fingerprint in colon-separated upper-case hex, as browsers and openssl x509 show them.
#include <openssl/x509.h>

#include <string>

namespace net::tls {

std::string NameText(const X509_NAME* name);
std::string Fingerprint(X509* certificate);
// The reason OpenSSL gives for the first error in the thread's queue ("certificate verify
// failed"), or the fallback when the queue is empty; the queue is cleared.
std::string TakeErrorReason(const std::string& fallback);

}  // namespace net::tls
