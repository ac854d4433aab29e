// pcap records of IPv4 TCP segments.
#include "platform/pcap/PcapRecords.h"

#include <cstring>

namespace pcap {
namespace {

constexpr std::uint32_t kMagic = 0xa1b2c3d4;  // microsecond stamps, in the writer's byte order
constexpr std::uint32_t kSnapLength = 262144;
constexpr std::uint8_t kTtl = 64;
constexpr std::uint8_t kProtocolTcp = 6;
constexpr std::uint16_t kDontFragment = 0x4000;
constexpr std::uint16_t kWindow = 65535;

// Host-order values stored in place, as the file's header and records take them.
template <typename Value>
char* Put(char* out, Value value) {
  std::memcpy(out, &value, sizeof value);
  return out + sizeof value;
}
// Values in network byte order, most significant byte first.
char* PutNet16(char* out, std::uint16_t value) {
  *out++ = static_cast<char>(value >> 8);
  *out++ = static_cast<char>(value);
  return out;
}
char* PutNet32(char* out, std::uint32_t value) {
  return PutNet16(PutNet16(out, static_cast<std::uint16_t>(value >> 16)), static_cast<std::uint16_t>(value));
}

}  // namespace

void WriteFileHeader(char* out) {
  out = Put(out, kMagic);
  out = Put(out, std::uint16_t{2});
  out = Put(out, std::uint16_t{4});
  out = Put(out, std::int32_t{0});  // stamps in UTC
  out = Put(out, std::uint32_t{0});
  out = Put(out, kSnapLength);
  Put(out, kLinkTypeRawIpv4);
}

std::uint64_t AddToSum(std::uint64_t sum, const char* bytes, std::size_t size) {
  // Four bytes at a time into a wide sum: the carries are folded in at the end, which gives the
  // same one's complement sum in the machine's byte order.
  std::size_t i = 0;
  for (; i + 4 <= size; i += 4) {
    std::uint32_t word;
    std::memcpy(&word, bytes + i, 4);
    sum += word;
  }
  if (i + 2 <= size) {
    std::uint16_t half;
    std::memcpy(&half, bytes + i, 2);
    sum += half;
    i += 2;
  }
  if (i < size) {
    const char last[2] = {bytes[i], 0};
    std::uint16_t half;
    std::memcpy(&half, last, 2);
    sum += half;
  }
  return sum;
}

std::uint16_t FinishSum(std::uint64_t sum) {
  while (sum >> 16) sum = (sum & 0xFFFF) + (sum >> 16);
  return static_cast<std::uint16_t>(~sum & 0xFFFF);
}

void WriteRecord(char* out, const Segment& segment) {
  const std::uint32_t tcpLength = static_cast<std::uint32_t>(kTcpHeaderSize + segment.payloadSize);
  const std::uint32_t packetLength = static_cast<std::uint32_t>(kIpHeaderSize) + tcpLength;
  out = Put(out, static_cast<std::uint32_t>(segment.seconds));
  out = Put(out, segment.microseconds);
  out = Put(out, packetLength);
  out = Put(out, packetLength);

  char* ip = out;
  out = Put(out, std::uint8_t{0x45});  // version 4, five words
  out = Put(out, std::uint8_t{0});
  out = PutNet16(out, static_cast<std::uint16_t>(packetLength));
  out = PutNet16(out, segment.ipId);
  out = PutNet16(out, kDontFragment);
  out = Put(out, kTtl);
  out = Put(out, kProtocolTcp);
  char* ipChecksum = out;
  out = Put(out, std::uint16_t{0});
  out = PutNet32(out, segment.sourceAddress);
  out = PutNet32(out, segment.destinationAddress);
  Put(ipChecksum, FinishSum(AddToSum(0, ip, kIpHeaderSize)));

  char* tcp = out;
  out = PutNet16(out, segment.sourcePort);
  out = PutNet16(out, segment.destinationPort);
  out = PutNet32(out, segment.sequence);
  out = PutNet32(out, segment.acknowledgement);
  out = Put(out, std::uint8_t{0x50});  // five words, no options
  out = Put(out, segment.flags);
  out = PutNet16(out, kWindow);
  char* tcpChecksum = out;
  out = Put(out, std::uint16_t{0});
  out = Put(out, std::uint16_t{0});  // urgent pointer
  if (segment.payloadSize) std::memcpy(out, segment.payload, segment.payloadSize);

  // The pseudo-header: both addresses (as they stand in the IPv4 header), the protocol and the length.
  char pseudo[4];
  char* end = Put(pseudo, std::uint8_t{0});
  end = Put(end, kProtocolTcp);
  PutNet16(end, static_cast<std::uint16_t>(tcpLength));
  std::uint64_t sum = AddToSum(0, ip + 12, 8);
  sum = AddToSum(sum, pseudo, sizeof pseudo);
  sum = AddToSum(sum, tcp, tcpLength);
  Put(tcpChecksum, FinishSum(sum));
}

}  // namespace pcap
