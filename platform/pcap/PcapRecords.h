#pragma once
// The classic pcap format with raw IPv4 packets (link type 101): the file header, and one record
// per TCP segment with its IPv4 and TCP headers and correct checksums. Bytes only, no file.
#include <cstddef>
#include <cstdint>

namespace pcap {

constexpr std::size_t kFileHeaderSize = 24;
constexpr std::size_t kRecordHeaderSize = 16;
constexpr std::size_t kIpHeaderSize = 20;
constexpr std::size_t kTcpHeaderSize = 20;
constexpr std::uint32_t kLinkTypeRawIpv4 = 101;
// The most a segment may hold, so that its IPv4 packet stays within 65,535 bytes.
constexpr std::size_t kMaxPayload = 65535 - kIpHeaderSize - kTcpHeaderSize;

enum TcpFlags : std::uint8_t { kFin = 0x01, kSyn = 0x02, kRst = 0x04, kPsh = 0x08, kAck = 0x10 };

// Addresses and ports in host byte order.
struct Segment {
  std::uint32_t sourceAddress = 0;
  std::uint16_t sourcePort = 0;
  std::uint32_t destinationAddress = 0;
  std::uint16_t destinationPort = 0;
  std::uint32_t sequence = 0;
  std::uint32_t acknowledgement = 0;
  std::uint8_t flags = 0;
  std::uint16_t ipId = 0;
  const char* payload = nullptr;
  std::size_t payloadSize = 0;  // at most kMaxPayload
  std::int64_t seconds = 0;  // the stamp, since the epoch
  std::uint32_t microseconds = 0;
};

void WriteFileHeader(char* out);
constexpr std::size_t RecordSize(std::size_t payloadSize) {
  return kRecordHeaderSize + kIpHeaderSize + kTcpHeaderSize + payloadSize;
}
// Writes RecordSize(segment.payloadSize) bytes.
void WriteRecord(char* out, const Segment& segment);

// The internet checksum's running sum (RFC 1071) of bytes at an even offset of the summed data,
// in the machine's byte order; Finish folds it and gives the field's value.
std::uint64_t AddToSum(std::uint64_t sum, const char* bytes, std::size_t size);
std::uint16_t FinishSum(std::uint64_t sum);

}  // namespace pcap
