#include "bench/tls/TlsFlood.h"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <vector>

#include "platform/net/TlsSettings.h"
#include "platform/ui/TlsChoices.h"

namespace bench {

std::string FloodFile(long long bytes) {
  const std::string path = "/dev/shm/kd-tls-flood-" + std::to_string(bytes);
  if (::access(path.c_str(), R_OK) == 0) return path;
  std::string line;
  for (int i = 0; i < 63; ++i) line += static_cast<char>('a' + i % 26);
  line += '\n';
  std::string block;
  while (block.size() < (1 << 20)) block += line;
  std::ofstream out(path + ".part", std::ios::binary);
  for (long long left = bytes; left > 0;) {
    const auto size = static_cast<std::size_t>(std::min<long long>(left, static_cast<long long>(block.size())));
    out.write(block.data(), static_cast<std::streamsize>(size));
    left -= static_cast<long long>(size);
  }
  out.close();
  std::rename((path + ".part").c_str(), path.c_str());
  return path;
}

void FloodCertificate(std::string& certificate, std::string& key) {
  std::string problem;
  if (!SelfSignedCertificate("/dev/shm/kd-tls-bench", certificate, key, problem)) {
    std::fprintf(stderr, "no certificate: %s\n", problem.c_str());
    std::exit(1);
  }
}

void UseOptions(const CommandLineSyntax& syntax, std::vector<std::string> words) {
  words.insert(words.begin(), "program");
  std::vector<char*> argv;
  for (std::string& word : words) argv.push_back(word.data());
  SetCommandLineSettings(ParseCommandLine(syntax, static_cast<int>(argv.size()), argv.data()).settings);
  ResetTlsChoices();
}

}  // namespace bench
