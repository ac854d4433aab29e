/*
 * Turns reports about TCP connections into a packet capture file, making up the handshakes,
 * acknowledgements and sequence numbers that a socket program never sees. An open capture installs
 * itself as the connection tap. Opened starts a stream for a descriptor, Read and Sent add data to
 * it, and PeerEnded and Ending finish it. All of them go through Write, which stamps the current
 * time and advances the sending side's counter, so records must be written in the order the events
 * happened.
 */
#include "platform/capture/CaptureFile.h"

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstring>

#include "platform/pcap/PcapRecords.h"

namespace capture {
namespace {

struct Stamp {
  std::int64_t seconds;
  std::uint32_t microseconds;
};

// Splits one clock reading, so both parts belong to the same instant: 5250000 microseconds become
// 5 seconds and 250000 microseconds.
Stamp Now() {
  const auto since = std::chrono::system_clock::now().time_since_epoch();
  const auto micro = std::chrono::duration_cast<std::chrono::microseconds>(since).count();
  return {micro / 1000000, static_cast<std::uint32_t>(micro % 1000000)};
}

}  // namespace

std::unique_ptr<CaptureFile> CaptureFile::Open(const std::string& path, std::string& reason,
                                               std::function<void(const CString&)> report) {
  OutputFile file = OutputFile::Open(path, OutputFile::Writes::FromStart, reason);
  if (!file.IsOpen()) return nullptr;
  return Open(std::move(file), path, reason, std::move(report));
}

std::unique_ptr<CaptureFile> CaptureFile::Open(OutputFile file, const std::string& path, std::string& reason,
                                               std::function<void(const CString&)> report) {
  if (const int error = file.Truncate()) {
    reason = std::strerror(error);
    return nullptr;
  }
  // The header is written at once, before any loop runs: a file that takes nothing fails here.
  char header[pcap::kFileHeaderSize];
  pcap::WriteFileHeader(header);
  // A short write sets no errno, so clearing it first lets the failure branch fall back to EIO
  // instead of a stale error.
  errno = 0;
  // From here the descriptor is no longer the OutputFile's, so the failure path has to close it
  // itself.
  const int fd = file.Release();
  if (::write(fd, header, sizeof header) != static_cast<ssize_t>(sizeof header)) {
    reason = std::strerror(errno ? errno : EIO);
    ::close(fd);
    return nullptr;
  }
  return std::unique_ptr<CaptureFile>(new CaptureFile(fd, path, std::move(report)));
}

CaptureFile::CaptureFile(int fd, std::string path, std::function<void(const CString&)> report)
    : m_path(std::move(path)),
      m_report(std::move(report)),
      m_previous(net::CurrentConnectionTap()),
      m_sequenceSeed(static_cast<std::uint64_t>(Now().microseconds) * 2654435761u + 1),
      m_writer(fd, [this](int error) { Failed(error); }) {
  net::SetConnectionTap(this);
}

CaptureFile::~CaptureFile() {
  // Puts the earlier tap back only while this one is current; a tap installed later stays in
  // place.
  if (net::CurrentConnectionTap() == this) net::SetConnectionTap(m_previous);
}

// Steps a 64-bit linear congruential generator and returns its upper half, because the low bits of
// such a generator repeat after short periods.
std::uint32_t CaptureFile::InitialSequence() {
  // Any number will do, as long as streams do not all start alike.
  m_sequenceSeed = m_sequenceSeed * 6364136223846793005u + 1442695040888963407u;
  return static_cast<std::uint32_t>(m_sequenceSeed >> 32);
}

// The next counter is a reference into the stream, so the advance at the end carries over to later
// records. If we start at 1000 and the peer at 5000, our SYN has sequence 1000, the peer's SYN-ACK
// has 5000 and acknowledges 1001, and our ACK has 1001 and acknowledges 5001.
void CaptureFile::Write(Stream& stream, From from, std::uint8_t flags, const char* payload, std::size_t size) {
  if (m_writer.Stopped()) return;
  const Stamp now = Now();
  const net::ConnectionEnds& ends = stream.ends;
  const bool us = from == From::Us;
  std::uint32_t& next = us ? stream.ourNext : stream.peerNext;
  pcap::Segment segment;
  segment.sourceAddress = us ? ends.localAddress : ends.peerAddress;
  segment.sourcePort = us ? ends.localPort : ends.peerPort;
  segment.destinationAddress = us ? ends.peerAddress : ends.localAddress;
  segment.destinationPort = us ? ends.peerPort : ends.localPort;
  segment.sequence = next;
  segment.acknowledgement = (flags & pcap::kAck) ? (us ? stream.peerNext : stream.ourNext) : 0;
  segment.flags = flags;
  segment.ipId = m_ipId++;
  segment.payload = payload;
  segment.payloadSize = size;
  segment.seconds = now.seconds;
  segment.microseconds = now.microseconds;
  const std::size_t recordSize = pcap::RecordSize(size);
  pcap::WriteRecord(m_writer.Room(recordSize), segment);
  m_writer.Added(recordSize);
  // SYN and FIN take a sequence number each, as a byte would.
  next += static_cast<std::uint32_t>(size) + ((flags & (pcap::kSyn | pcap::kFin)) ? 1 : 0);
}

void CaptureFile::Opened(int fd, const net::ConnectionEnds& ends, bool weConnected) {
  // Assigning replaces any stream left under the same descriptor number, since the system reuses
  // those numbers.
  Stream& stream = m_streams[fd] = Stream{ends, InitialSequence(), InitialSequence()};
  if (weConnected) {
    Write(stream, From::Us, pcap::kSyn);
    Write(stream, From::Peer, pcap::kSyn | pcap::kAck);
    Write(stream, From::Us, pcap::kAck);
  } else {
    Write(stream, From::Peer, pcap::kSyn);
    Write(stream, From::Us, pcap::kSyn | pcap::kAck);
    Write(stream, From::Peer, pcap::kAck);
  }
}

void CaptureFile::WriteData(int fd, From from, const char* bytes, std::size_t size) {
  const auto found = m_streams.find(fd);
  if (found == m_streams.end()) return;
  // Our reads and sends fit one segment; a larger call is cut, never lost.
  do {
    // A call of size 0 still writes one record with no payload, because the loop tests the size
    // only after writing.
    const std::size_t piece = std::min(size, pcap::kMaxPayload);
    Write(found->second, from, pcap::kPsh | pcap::kAck, bytes, piece);
    bytes += piece;
    size -= piece;
  } while (size > 0);
}

void CaptureFile::Read(int fd, const char* bytes, std::size_t size) { WriteData(fd, From::Peer, bytes, size); }

void CaptureFile::Sent(int fd, const char* bytes, std::size_t size) { WriteData(fd, From::Us, bytes, size); }

void CaptureFile::PeerEnded(int fd, bool reset) {
  const auto found = m_streams.find(fd);
  if (found == m_streams.end() || found->second.peerEnded) return;
  Stream& stream = found->second;
  if (reset) {
    Write(stream, From::Peer, pcap::kRst | pcap::kAck);
    m_streams.erase(found);  // nothing follows a reset
    return;
  }
  // Marked so that a repeated report adds no second FIN. The stream stays, since our side may
  // still send.
  stream.peerEnded = true;
  Write(stream, From::Peer, pcap::kFin | pcap::kAck);
  Write(stream, From::Us, pcap::kAck);
}

void CaptureFile::Ending(int fd, net::OurEnd how) {
  const auto found = m_streams.find(fd);
  if (found == m_streams.end()) return;
  Stream& stream = found->second;
  if (how == net::OurEnd::Reset) {
    Write(stream, From::Us, pcap::kRst | pcap::kAck);
    m_streams.erase(found);
    return;
  }
  // A shutdown followed by a close arrives here twice; the flag keeps our FIN to one, and only the
  // close drops the stream.
  if (!stream.weEnded) {
    stream.weEnded = true;
    Write(stream, From::Us, pcap::kFin | pcap::kAck);
    Write(stream, From::Peer, pcap::kAck);
  }
  if (how == net::OurEnd::Close) m_streams.erase(found);
}

void CaptureFile::Failed(int error) {
  // With no streams left, later data and endings on these connections find nothing and return
  // early.
  m_streams.clear();
  const std::string text = "Capture file " + m_path + ": " + std::strerror(error) + "; capturing stopped.";
  if (m_report) m_report(CString(FromUtf8(text)));
}

}  // namespace capture
