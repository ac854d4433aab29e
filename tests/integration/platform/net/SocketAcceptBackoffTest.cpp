// A listening socket whose Accept fails for lack of descriptors: the waiting connection keeps it
// readable, so the layer must pause watching it instead of waking the loop without end, must
// leave a descriptor or two for the toolkit, and must accept again once descriptors are free.
#include <fcntl.h>
#include <sys/resource.h>

#include <chrono>

#include "SocketTestSupport.h"
#include "tests/support/Waits.h"

using testing_support::WaitFor;

namespace socket_test {
namespace {

using testing_support::PumpFor;
using testing_support::PumpUntil;

class AcceptBackoffTest : public ListeningTest {
 protected:
  void SetUp() override {
    ListeningTest::SetUp();
    ASSERT_EQ(0, ::getrlimit(RLIMIT_NOFILE, &saved));
    // Room for what is open now and a few more, whatever the descriptors' numbers are.
    rlimit lowered = saved;
    lowered.rlim_cur = std::min<rlim_t>(saved.rlim_cur, static_cast<rlim_t>(HighestOpenFd() + 16));
    ASSERT_EQ(0, ::setrlimit(RLIMIT_NOFILE, &lowered));
  }
  void TearDown() override {
    ReleaseFillers();
    ::setrlimit(RLIMIT_NOFILE, &saved);
  }

  static int HighestOpenFd() {
    int highest = 0;
    for (int fd = 0; fd < 65536; ++fd) {
      if (::fcntl(fd, F_GETFD) != -1) highest = fd;
    }
    return highest;
  }
  void FillDescriptors() {
    int fd;
    while ((fd = ::open("/dev/null", O_RDONLY | O_CLOEXEC)) >= 0) fillers.push_back(fd);
    ASSERT_EQ(EMFILE, errno);
  }
  void ReleaseFillers() {
    for (int fd : fillers) ::close(fd);
    fillers.clear();
  }

  rlimit saved{};
  std::vector<int> fillers;
};

TEST_F(AcceptBackoffTest, AcceptFailsAFewTimesASecondAndResumesOnItsOwn) {
  {
    // One connection served while descriptors are plenty: UBSan needs a descriptor the first
    // time it checks a type, and would report a false error once none are left.
    RawPeer warmUp(port);
    CAsyncSocket served;
    AcceptInto(served);
    PumpFor(10);
  }
  CAsyncSocket connection;
  int failures = 0;
  bool descriptorLeftForToolkit = false;
  listener.handler = [&](ProbeSocket& s, Event e, int) {
    if (e != Event::Accept) return;
    if (s.Accept(connection)) return;
    EXPECT_EQ(static_cast<DWORD>(WSAEMFILE), GetLastError());
    ++failures;
    const int spare = ::open("/dev/null", O_RDONLY | O_CLOEXEC);
    if (spare >= 0) {
      descriptorLeftForToolkit = true;
      ::close(spare);
    }
  };
  ProbeSocket client;
  ASSERT_TRUE(client.Create());
  FillDescriptors();
  client.Connect(u"127.0.0.1", port);

  ASSERT_TRUE(WaitFor("failures > 0", [&] { return failures > 0; }));
  const std::uint64_t activations = ActivationsWhilePumping(1000);
  EXPECT_LE(failures, 8) << "at most a few failures a second";
  EXPECT_GE(failures, 2) << "the listening socket is watched again after the pause";
  EXPECT_LE(activations, 20u) << "the loop must not spin on the waiting connection";
  EXPECT_TRUE(descriptorLeftForToolkit);
  EXPECT_EQ(INVALID_SOCKET, connection.m_hSocket);

  ReleaseFillers();
  ASSERT_TRUE(WaitFor("connection.m_hSocket != INVALID_SOCKET", [&] { return connection.m_hSocket != INVALID_SOCKET; }, 3000));
  EXPECT_EQ(1, client.Count(Event::Connect));
}

}  // namespace
}  // namespace socket_test
