// Many short connections, fifty open at a time, ended every way a peer can end one: nothing of
// them may stay behind, and no number may be given twice or out of turn.
#include <algorithm>
#include <chrono>
#include <cstdio>

#include "tests/integration/server/KestraneFixture.h"
#include "tests/support/ProcessProbe.h"

namespace {

constexpr int kClients = 10000;
constexpr int kOpenAtOnce = 50;

enum class Ending { Close, Reset, HalfClose };

std::string ConnectedLine(int id) {
  const std::string n = std::to_string(id);
  return n + ": Client" + n + " IP: 127.0.0.1 connected!";
}

Ending EndingOf(int clientId) { return static_cast<Ending>(clientId % 3); }
// Some peers send a byte first, so that data and the end arrive together.
bool SendsFirst(int clientId) { return clientId % 7 == 0; }

// N of "N: ClientN IP: 127.0.0.1 connected!", or 0 for any other line.
int ClientOfConnectedLine(const std::string& line) {
  int id = 0;
  if (std::sscanf(line.c_str(), "%d:", &id) != 1) return 0;
  return line == ConnectedLine(id) ? id : 0;
}

// N of "ClientN disconnected!", or 0 for any other line.
int ClientOfDisconnectedLine(const std::string& line) {
  int id = 0;
  if (std::sscanf(line.c_str(), "Client%d", &id) != 1) return 0;
  return line == "Client" + std::to_string(id) + " disconnected!" ? id : 0;
}

}  // namespace

// A suite of its own, so that slow runs (under Valgrind) can leave it out by name.
class KestraneChurnTest : public KestraneTest {};

TEST_F(KestraneChurnTest, TenThousandConnectionsFiftyAtATimeLeaveNothingBehind) {
  const std::uint16_t port = Listen();
  ASSERT_NE(port, 0);
  int expectedMessages = 0;
  // Client 1 warms up what the toolkit opens lazily when lines are first shown.
  {
    TestPeer warmUp = Connect(port);
    ASSERT_TRUE(warmUp.SendAll("x"));
    ASSERT_TRUE(driver.WaitForLine(IDC_RECV_LIST, "Client1 message: x"));
    ++expectedMessages;
  }
  ASSERT_TRUE(driver.WaitForCount(IDC_CLIENT_LIST, 0));
  testing_support::PumpFor(100);
  const int socketsBefore = OpenSocketCount();
  const std::string descriptorsBefore = DescribeDescriptors();

  const auto start = std::chrono::steady_clock::now();
  int peakDescriptors = OpenDescriptorCount();
  std::vector<TestPeer> peers;
  peers.reserve(kOpenAtOnce);
  for (int first = 2; first <= kClients; first += kOpenAtOnce) {
    const int last = std::min(first + kOpenAtOnce - 1, kClients);
    for (int next = first; next <= last; ++next) peers.push_back(TestPeer::ConnectTo(port));
    ASSERT_TRUE(testing_support::PumpUntil([&] { return dialog.m_listenSocket.m_nClientCount == last; }))
        << "accepted up to client " << dialog.m_listenSocket.m_nClientCount << " of " << last;
    // Numbers in the order of arrival, each once: this round holds exactly first..last.
    const auto& connections = dialog.m_listenSocket.m_connections;
    ASSERT_EQ(connections.size(), peers.size());
    int expectedId = first;
    for (const CClientSocket* connection : connections) ASSERT_EQ(connection->m_nClientId, expectedId++);
    ASSERT_EQ(driver.Count(IDC_CLIENT_LIST), static_cast<int>(peers.size()));
    peakDescriptors = std::max(peakDescriptors, OpenDescriptorCount());

    for (std::size_t i = 0; i < peers.size(); ++i) {
      const int clientId = first + static_cast<int>(i);
      TestPeer& peer = peers[i];
      if (SendsFirst(clientId)) {
        ASSERT_TRUE(peer.SendAll("x"));
        ++expectedMessages;
      }
      switch (EndingOf(clientId)) {
        case Ending::Close: peer.Close(); break;
        case Ending::Reset: peer.Reset(); break;
        case Ending::HalfClose: peer.ShutdownWrite(); break;
      }
    }
    ASSERT_TRUE(testing_support::PumpUntil([&] { return connections.empty(); }))
        << connections.size() << " connections of clients " << first << ".." << last << " still open";
    // The half-closed peers close only now, once the server has closed its end.
    peers.clear();
  }
  const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();

  ASSERT_TRUE(driver.WaitForCount(IDC_CLIENT_LIST, 0));
  testing_support::PumpFor(100);
  EXPECT_EQ(dialog.m_listenSocket.m_nClientCount, kClients);

  // One "connected!" and one "disconnected!" line per client, for exactly clients 1..kClients.
  std::vector<int> connects(kClients + 1), disconnects(kClients + 1);
  std::vector<std::string> strays;
  for (const std::string& line : driver.UntimedLines(IDC_LOG_LIST)) {
    const int id = ClientOfConnectedLine(line);
    if (id >= 1 && id <= kClients) {
      ++connects[static_cast<std::size_t>(id)];
    } else if (const int gone = ClientOfDisconnectedLine(line); gone >= 1 && gone <= kClients) {
      ++disconnects[static_cast<std::size_t>(gone)];
    } else {
      strays.push_back(line);
    }
  }
  int wrongConnects = 0, wrongDisconnects = 0;
  for (int id = 1; id <= kClients; ++id) {
    if (connects[static_cast<std::size_t>(id)] != 1 && wrongConnects++ < 5)
      ADD_FAILURE() << "client " << id << " has " << connects[static_cast<std::size_t>(id)] << " connected lines";
    if (disconnects[static_cast<std::size_t>(id)] != 1 && wrongDisconnects++ < 5)
      ADD_FAILURE() << "client " << id << " has " << disconnects[static_cast<std::size_t>(id)]
                    << " disconnected lines";
  }
  EXPECT_EQ(wrongConnects, 0);
  EXPECT_EQ(wrongDisconnects, 0);
  // Besides those, only the listening lines.
  EXPECT_THAT(strays, ::testing::UnorderedElementsAre(::testing::StartsWith("Server create socket on IP: "),
                                                      "Server socket is listening!"));
  EXPECT_EQ(driver.Count(IDC_RECV_LIST), expectedMessages);

  EXPECT_EQ(OpenSocketCount(), socketsBefore)
      << "before:\n" << descriptorsBefore << "after:\n" << DescribeDescriptors();

  const int cyclesPerSecond = static_cast<int>((kClients - 1) / seconds);
  const long peakMemoryKb = ProcessStatusKb("VmHWM");
  std::printf("churn: %d cycles in %.1f s, %d cycles/s, peak descriptors %d, peak memory (VmHWM) %ld kB\n",
              kClients - 1, seconds, cyclesPerSecond, peakDescriptors, peakMemoryKb);
  std::fflush(stdout);
  RecordProperty("cycles_per_second", cyclesPerSecond);
  RecordProperty("peak_descriptors", peakDescriptors);
  RecordProperty("peak_memory_kb", std::to_string(peakMemoryKb));
}
