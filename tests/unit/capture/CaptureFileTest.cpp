// The --capture file, read back field by field against the pcap, IPv4 and TCP layouts: a
// handshake each way, a read, a send, an orderly close, the peer's reset and ours. A pipe whose
// reader goes stops the capture with one line, and the process lives on.
#include "platform/capture/CaptureFile.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QTemporaryDir>
#include <cstring>
#include <fstream>
#include <sstream>

#include "platform/testing/Testing.h"

namespace {

std::string FileBytes(const std::string& path) {
  std::ifstream file(path, std::ios::binary);
  std::ostringstream bytes;
  bytes << file.rdbuf();
  return bytes.str();
}

// The file's header and records are in the writer's byte order; packets in network order.
std::uint32_t Host32(const std::string& bytes, std::size_t at) {
  std::uint32_t value;
  std::memcpy(&value, bytes.data() + at, 4);
  return value;
}
std::uint16_t Host16(const std::string& bytes, std::size_t at) {
  std::uint16_t value;
  std::memcpy(&value, bytes.data() + at, 2);
  return value;
}
std::uint32_t Net16(const std::string& bytes, std::size_t at) {
  return static_cast<std::uint32_t>(static_cast<unsigned char>(bytes[at]) << 8 | static_cast<unsigned char>(bytes[at + 1]));
}
std::uint32_t Net32(const std::string& bytes, std::size_t at) { return Net16(bytes, at) << 16 | Net16(bytes, at + 2); }

// The one's complement sum of big-endian 16-bit words, folded: 0xFFFF over data that holds its
// own correct checksum.
std::uint32_t OnesSum(const std::string& data) {
  std::uint32_t sum = 0;
  for (std::size_t i = 0; i < data.size(); i += 2) {
    sum += static_cast<std::uint32_t>(static_cast<unsigned char>(data[i]) << 8);
    if (i + 1 < data.size()) sum += static_cast<unsigned char>(data[i + 1]);
  }
  while (sum >> 16) sum = (sum & 0xFFFF) + (sum >> 16);
  return sum;
}

struct Packet {
  std::uint32_t source, destination;
  std::uint32_t sourcePort, destinationPort;
  std::uint32_t sequence, acknowledgement;
  std::uint32_t flags;
  std::string payload;
};

// Checks every header field that does not depend on the row, and returns what does.
std::vector<Packet> Records(const std::string& file) {
  std::vector<Packet> packets;
  std::size_t at = 24;
  while (at + 16 <= file.size()) {
    const std::uint32_t included = Host32(file, at + 8);
    EXPECT_EQ(Host32(file, at + 12), included);
    const std::string ip = file.substr(at + 16, included);
    at += 16 + included;
    EXPECT_EQ(ip.size(), included);
    if (ip.size() < 40) break;
    EXPECT_EQ(static_cast<unsigned char>(ip[0]), 0x45);
    EXPECT_EQ(Net16(ip, 2), included);  // total length
    EXPECT_EQ(Net16(ip, 6), 0x4000u);    // don't fragment
    EXPECT_EQ(static_cast<unsigned char>(ip[8]), 64);
    EXPECT_EQ(static_cast<unsigned char>(ip[9]), 6);  // TCP
    EXPECT_EQ(OnesSum(ip.substr(0, 20)), 0xFFFFu) << "IPv4 header checksum";
    const std::string tcp = ip.substr(20);
    EXPECT_EQ(static_cast<unsigned char>(tcp[12]), 0x50);  // five words, no options
    EXPECT_EQ(Net16(tcp, 14), 65535u);                     // window
    std::string pseudo = ip.substr(12, 8);
    pseudo += '\0';
    pseudo += '\6';
    pseudo += static_cast<char>(tcp.size() >> 8);
    pseudo += static_cast<char>(tcp.size() & 0xFF);
    EXPECT_EQ(OnesSum(pseudo + tcp), 0xFFFFu) << "TCP checksum";
    packets.push_back({Net32(ip, 12), Net32(ip, 16), Net16(tcp, 0), Net16(tcp, 2), Net32(tcp, 4), Net32(tcp, 8),
                       static_cast<unsigned char>(tcp[13]), tcp.substr(20)});
  }
  EXPECT_EQ(at, file.size()) << "the file ends with a whole record";
  return packets;
}

enum Flags : std::uint32_t { FIN = 0x01, SYN = 0x02, RST = 0x04, PSH = 0x08, ACK = 0x10 };
enum class From { Us, Peer };

struct Row {
  const char* name;
  From from;
  std::uint32_t flags;
  std::uint32_t sequence;         // past the sender's initial number
  std::uint32_t acknowledgement;  // past the other side's; with ACK only
  std::string payload;
};

// Each row's packet, between the connection's two ends, with the initial numbers of the first rows.
void ExpectConversation(const std::vector<Packet>& packets, std::size_t first, const std::vector<Row>& rows,
                        const net::ConnectionEnds& ends, bool weConnected) {
  ASSERT_GE(packets.size(), first + rows.size());
  const std::uint32_t ourStart = packets[first + (weConnected ? 0 : 1)].sequence;
  const std::uint32_t peerStart = packets[first + (weConnected ? 1 : 0)].sequence;
  for (std::size_t i = 0; i < rows.size(); ++i) {
    const Row& row = rows[i];
    const Packet& packet = packets[first + i];
    const bool us = row.from == From::Us;
    EXPECT_EQ(packet.source, us ? ends.localAddress : ends.peerAddress) << row.name;
    EXPECT_EQ(packet.sourcePort, us ? ends.localPort : ends.peerPort) << row.name;
    EXPECT_EQ(packet.destination, us ? ends.peerAddress : ends.localAddress) << row.name;
    EXPECT_EQ(packet.destinationPort, us ? ends.peerPort : ends.localPort) << row.name;
    EXPECT_EQ(packet.flags, row.flags) << row.name;
    EXPECT_EQ(packet.sequence - (us ? ourStart : peerStart), row.sequence) << row.name;
    const std::uint32_t expectedAck = (row.flags & ACK) ? (us ? peerStart : ourStart) + row.acknowledgement : 0;
    EXPECT_EQ(packet.acknowledgement, expectedAck) << row.name;
    EXPECT_EQ(packet.payload, row.payload) << row.name;
  }
}

TEST(CaptureFile, ConversationsReadBackFieldByField) {
  QTemporaryDir folder;
  const std::string path = folder.filePath("conversation.pcap").toStdString();
  std::string reason;
  auto capture = capture::CaptureFile::Open(path, reason, nullptr);
  ASSERT_TRUE(capture) << reason;
  EXPECT_EQ(net::CurrentConnectionTap(), capture.get());

  // An accepted connection: the peer reads "hello", we send "hi!", the peer closes, then we do.
  const net::ConnectionEnds accepted{0x7F000001, 6868, 0x7F000002, 40000};
  capture->Opened(5, accepted, false);
  capture->Read(5, "hello", 5);
  capture->Sent(5, std::string("h\0!", 3).data(), 3);
  capture->PeerEnded(5, false);
  capture->PeerEnded(5, false);  // told again: nothing more
  capture->Ending(5, net::OurEnd::Close);
  // A connection of ours that the peer resets; our close then adds nothing.
  const net::ConnectionEnds connected{0x7F000001, 50000, 0x0A000001, 7000};
  capture->Opened(8, connected, true);
  capture->PeerEnded(8, true);
  capture->Ending(8, net::OurEnd::Close);
  // An accepted connection that we reset after a read; nothing of it follows.
  const net::ConnectionEnds reset{0x7F000001, 6868, 0x7F000003, 40001};
  capture->Opened(11, reset, false);
  capture->Read(11, "bye", 3);
  capture->Ending(11, net::OurEnd::Reset);
  capture->Ending(11, net::OurEnd::Close);
  capture->Read(9, "unknown", 7);  // a descriptor never opened is not written
  capture.reset();
  EXPECT_EQ(net::CurrentConnectionTap(), nullptr);

  const std::string file = FileBytes(path);
  ASSERT_GE(file.size(), 24u);
  EXPECT_EQ(Host32(file, 0), 0xa1b2c3d4u);
  EXPECT_EQ(Host16(file, 4), 2u);
  EXPECT_EQ(Host16(file, 6), 4u);
  EXPECT_EQ(Host32(file, 8), 0u);
  EXPECT_GE(Host32(file, 16), 65535u);  // snapshot length
  EXPECT_EQ(Host32(file, 20), 101u);    // raw IPv4

  const std::vector<Packet> packets = Records(file);
  ASSERT_EQ(packets.size(), 18u);
  ExpectConversation(packets, 0,
                     {
                         {"peer's SYN", From::Peer, SYN, 0, 0, ""},
                         {"our SYN+ACK", From::Us, SYN | ACK, 0, 1, ""},
                         {"peer's ACK", From::Peer, ACK, 1, 1, ""},
                         {"read", From::Peer, PSH | ACK, 1, 1, "hello"},
                         {"send", From::Us, PSH | ACK, 1, 6, std::string("h\0!", 3)},
                         {"peer's FIN", From::Peer, FIN | ACK, 6, 4, ""},
                         {"our ACK of it", From::Us, ACK, 4, 7, ""},
                         {"our FIN", From::Us, FIN | ACK, 4, 7, ""},
                         {"peer's last ACK", From::Peer, ACK, 7, 5, ""},
                     },
                     accepted, false);
  ExpectConversation(packets, 9,
                     {
                         {"our SYN", From::Us, SYN, 0, 0, ""},
                         {"peer's SYN+ACK", From::Peer, SYN | ACK, 0, 1, ""},
                         {"our ACK", From::Us, ACK, 1, 1, ""},
                         {"peer's RST", From::Peer, RST | ACK, 1, 1, ""},
                     },
                     connected, true);
  ExpectConversation(packets, 13,
                     {
                         {"peer's SYN", From::Peer, SYN, 0, 0, ""},
                         {"our SYN+ACK", From::Us, SYN | ACK, 0, 1, ""},
                         {"peer's ACK", From::Peer, ACK, 1, 1, ""},
                         {"read", From::Peer, PSH | ACK, 1, 1, "bye"},
                         {"our RST", From::Us, RST | ACK, 1, 4, ""},
                     },
                     reset, false);
  // Stamps are the time of each call: never going back.
  for (std::size_t at = 24, previous = 0; at < file.size();) {
    const std::uint64_t stamp = std::uint64_t{Host32(file, at)} * 1000000 + Host32(file, at + 4);
    EXPECT_GE(stamp, previous);
    EXPECT_LT(Host32(file, at + 4), 1000000u);
    previous = stamp;
    at += 16 + Host32(file, at + 8);
  }
}

TEST(CaptureFile, APipeWhoseReaderGoesIsToldOnceAndCapturingStops) {
  QTemporaryDir folder;
  const std::string fifo = folder.filePath("fifo").toStdString();
  ASSERT_EQ(0, ::mkfifo(fifo.c_str(), 0600));
  const int reader = ::open(fifo.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  ASSERT_GE(reader, 0);
  std::vector<std::string> told;
  std::string reason;
  auto capture = capture::CaptureFile::Open(fifo, reason, [&told](const CString& line) {
    told.push_back(ToUtf8(line.view()));
  });
  ASSERT_TRUE(capture) << reason;
  char header[24];
  ASSERT_EQ(24, ::read(reader, header, sizeof header));
  EXPECT_EQ(Host32(std::string(header, 24), 0), 0xa1b2c3d4u);
  ::close(reader);  // as `head -c 24` does

  capture->Opened(5, {0x7F000001, 6868, 0x7F000002, 40000}, false);
  ASSERT_TRUE(testing_support::PumpUntil([&] { return !told.empty(); }, 5000)) << "the failure was not told";
  EXPECT_EQ(told, std::vector<std::string>{"Capture file " + fifo + ": Broken pipe; capturing stopped."});
  capture->Read(5, "more", 4);
  capture->Ending(5, net::OurEnd::Close);
  testing_support::PumpFor(50);
  EXPECT_EQ(told.size(), 1u);
}

TEST(CaptureFile, FileThatCannotBeCreatedGivesTheReason) {
  std::string reason;
  EXPECT_FALSE(capture::CaptureFile::Open("/nonexistent-folder/capture.pcap", reason, nullptr));
  EXPECT_EQ(reason, "No such file or directory");
}

}  // namespace
