#pragma once
// The --capture file: every connection the program opens, written as the TCP conversation its
// socket calls make up, in the classic pcap format (raw IPv4) that Wireshark and tshark read. An
// accept or a connect gives the three-way handshake; each read one segment from the peer, each
// send one to it, holding exactly the bytes the call took; the peer's end gives its FIN and our
// ACK, a reset its RST, our end (a shutdown for sending, or the close) our FIN and the peer's
// ACK, and a close of ours that the kernel turns into a reset (zero linger, input unread) our RST. Sequence and acknowledgement numbers run on per direction, so a stream reads back whole.
// These are the program's reads and sends, not the packets on the wire.
// Listens as the connection tap while it lives; the bytes go through a FileWriter.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <unordered_map>

#include "platform/net/ConnectionTap.h"
#include "platform/text/CString.h"
#include "platform/capture/FileWriter.h"
#include "platform/capture/OutputFile.h"

namespace capture {

class CaptureFile final : public net::ConnectionTap {
 public:
  // Opens path (as OutputFile does), empties it and writes the file's header; null, with the
  // system's reason, when it cannot. report is told, once, of a write that fails later.
  static std::unique_ptr<CaptureFile> Open(const std::string& path, std::string& reason,
                                           std::function<void(const CString& line)> report);
  // The same with a file already open, named path in what is told.
  static std::unique_ptr<CaptureFile> Open(OutputFile file, const std::string& path, std::string& reason,
                                           std::function<void(const CString& line)> report);
  ~CaptureFile();  // stops listening, then writes everything still held
  CaptureFile(const CaptureFile&) = delete;
  CaptureFile& operator=(const CaptureFile&) = delete;

  void Opened(int fd, const net::ConnectionEnds& ends, bool weConnected) override;
  void Read(int fd, const char* bytes, std::size_t size) override;
  void Sent(int fd, const char* bytes, std::size_t size) override;
  void PeerEnded(int fd, bool reset) override;
  void Ending(int fd, net::OurEnd how) override;

 private:
  struct Stream {
    net::ConnectionEnds ends;
    std::uint32_t ourNext = 0;   // the sequence number of our next byte
    std::uint32_t peerNext = 0;  // the peer's
    bool peerEnded = false;
    bool weEnded = false;
  };
  enum class From { Us, Peer };

  CaptureFile(int fd, std::string path, std::function<void(const CString&)> report);
  // One segment, its sequence number taken from (and moved on for) its sender.
  void Write(Stream& stream, From from, std::uint8_t flags, const char* payload = nullptr, std::size_t size = 0);
  void WriteData(int fd, From from, const char* bytes, std::size_t size);
  std::uint32_t InitialSequence();
  void Failed(int error);

  const std::string m_path;
  std::function<void(const CString&)> m_report;
  net::ConnectionTap* const m_previous;
  std::unordered_map<int, Stream> m_streams;  // by descriptor, from open to close
  std::uint16_t m_ipId = 0;
  std::uint64_t m_sequenceSeed;
  FileWriter m_writer;
};

}  // namespace capture
