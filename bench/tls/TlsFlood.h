#pragma once
// What both TLS floods share: the file of bytes socat sends (so that the sender is the same for
// the window and for socat), the certificate both ends use, and the program's TLS options.
#include <string>

#include "platform/ui/CommandLine.h"

namespace bench {

// A file of `bytes` printable bytes (a cycle of the alphabet, with a line feed every 64), made
// once in /dev/shm: socat reads it, so the flood costs its sender nothing but the TLS.
std::string FloodFile(long long bytes);
// A self-signed certificate and key for the listening side, made once beside the file.
void FloodCertificate(std::string& certificate, std::string& key);
// The program's options for the run, as if given on its command line.
void UseOptions(const CommandLineSyntax& syntax, std::vector<std::string> words);

}  // namespace bench
