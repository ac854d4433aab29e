/*
 * Puts a program under test in front of full socket buffers, a full accept queue or an exhausted
 * descriptor table. The pressing functions click a button and judge progress by the bytes held at
 * the two sockets or by the lines of the log list. Each class sets its condition up in the
 * constructor and ends it in the destructor. Set-up that falls short shows in IsFull() or Ok(),
 * except that a listener that cannot be opened throws.
 */
#include "tests/support/HostileConditions.h"

#include <arpa/inet.h>
#include <dirent.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <stdexcept>

#include "platform/testing/Testing.h"
#include "tests/support/ProcessProbe.h"

namespace {

// Clicks that queued nothing more, in a row, before the buffers count as full. A click may still
// queue a little while the sender's buffer grows toward its limit, so one quiet click is not enough.
constexpr int kQuietClicksWhenFull = 30;

double ClickSeconds(DialogDriver& driver, int buttonId) {
  const auto start = std::chrono::steady_clock::now();
  driver.Click(buttonId);
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// Takes the bytes at both ends as one sum, so that data moving from the sender's queue to the
// receiver's does not pass for growth. With untilStall false it makes all maxClicks clicks and
// stalled stays false.
SendPressing Press(DialogDriver& driver, int buttonId, int senderFd, int receiverFd, int maxClicks, bool untilStall) {
  SendPressing result;
  std::size_t queued = UnsentBytes(senderFd) + UnreadBytes(receiverFd);
  int quiet = 0;
  while (result.clicks < maxClicks) {
    result.slowestClickSeconds = std::max(result.slowestClickSeconds, ClickSeconds(driver, buttonId));
    ++result.clicks;
    // Lets the loop run between clicks, as it would between a person's.
    testing_support::PumpFor(1);
    const std::size_t now = UnsentBytes(senderFd) + UnreadBytes(receiverFd);
    quiet = now > queued ? 0 : quiet + 1;
    // Keeps the peak rather than the last reading: sums of 5000, 4990 and 5000 give two quiet
    // clicks, where a comparison with the previous reading would take the third for growth.
    queued = std::max(queued, now);
    if (untilStall && quiet >= kQuietClicksWhenFull) {
      result.stalled = true;
      break;
    }
  }
  result.queuedBytes = UnsentBytes(senderFd) + UnreadBytes(receiverFd);
  return result;
}

// The highest number matters, not the count, because RLIMIT_NOFILE bounds descriptor numbers: with
// 0, 1, 2 and 40 open the limit has to stay above 40. The descriptor opened to read the directory
// is listed too. Gives -1 when the directory cannot be opened.
int HighestOpenDescriptor() {
  int highest = -1;
  if (DIR* dir = ::opendir("/proc/self/fd")) {
    while (const dirent* entry = ::readdir(dir))
      if (entry->d_name[0] != '.') highest = std::max(highest, std::atoi(entry->d_name));
    ::closedir(dir);
  }
  return highest;
}

}  // namespace

SendPressing PressSendUntilStalled(DialogDriver& driver, int sendButtonId, int senderFd, int receiverFd,
                                   int maxClicks) {
  return Press(driver, sendButtonId, senderFd, receiverFd, maxClicks, true);
}

SendPressing PressSend(DialogDriver& driver, int sendButtonId, int senderFd, int receiverFd, int clicks) {
  return Press(driver, sendButtonId, senderFd, receiverFd, clicks, false);
}

// Every line in the list counts, so one that was there before the first click gives 1. A result of
// maxClicks does not tell whether the last click brought the line or none did.
int PressSendUntilLogged(DialogDriver& driver, int sendButtonId, int logListId, const std::string& noticeStart,
                         int maxClicks) {
  const auto logged = [&] {
    // Searching backwards from position 0 can match only at the start of a line; the same words
    // further in do not count.
    for (const std::string& line : driver.UntimedLines(logListId))
      if (line.rfind(noticeStart, 0) == 0) return true;
    return false;
  };
  for (int clicks = 1; clicks <= maxClicks; ++clicks) {
    driver.Click(sendButtonId);
    if (logged()) return clicks;
  }
  return maxClicks;
}

FullBacklogListener::FullBacklogListener() {
  m_fd = ::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  // The smallest queue the kernel allows: a connection or two fill it.
  if (m_fd < 0 || ::bind(m_fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
      ::listen(m_fd, 0) != 0)
    throw std::runtime_error("listener with a full backlog failed");
  // The bind asked for port 0, which lets the system choose a free one; this reads back which.
  socklen_t length = sizeof address;
  ::getsockname(m_fd, reinterpret_cast<sockaddr*>(&address), &length);
  m_port = ntohs(address.sin_port);

  // Connect until a handshake goes unanswered; that one stays too, and is refused on Close.
  for (int attempt = 0; attempt < 8 && !m_full; ++attempt) {
    TestPeer peer = TestPeer::ConnectTo(m_port);
    // A non-blocking connect turns writable once the handshake completes, so 300 ms without an
    // event mean that no answer came. A refusal wakes poll as well and does not count as full.
    pollfd p{peer.fd(), POLLOUT, 0};
    m_full = ::poll(&p, 1, 300) == 0;
    m_waiting.push_back(std::move(peer));
  }
}

FullBacklogListener::~FullBacklogListener() { Close(); }

// Resetting m_fd lets the destructor call this again without closing a descriptor number that has
// since been reused. IsFull() goes on telling what the constructor saw.
void FullBacklogListener::Close() {
  if (m_fd >= 0) ::close(m_fd);
  m_fd = -1;
  m_waiting.clear();
}

DescriptorsExhausted::DescriptorsExhausted() {
  if (::getrlimit(RLIMIT_NOFILE, &m_saved) != 0) return;
  // Room for what is open now and a few more, whatever numbers the open ones have.
  rlimit lowered = m_saved;
  // With 40 as the highest number and a soft limit of 1024, the new limit is 56: numbers 41 to 55
  // and any gaps below are left to fill. The minimum keeps this from raising the limit.
  lowered.rlim_cur = std::min<rlim_t>(m_saved.rlim_cur, static_cast<rlim_t>(HighestOpenDescriptor() + 16));
  if (::setrlimit(RLIMIT_NOFILE, &lowered) != 0) return;
  m_lowered = true;
  int fd;
  while ((fd = ::open("/dev/null", O_RDONLY | O_CLOEXEC)) >= 0) m_fillers.push_back(fd);
  // EMFILE means the process reached its own limit. Another error, such as the system-wide ENFILE,
  // stopped the filling early, and Ok() stays false.
  m_ok = errno == EMFILE;
}

DescriptorsExhausted::~DescriptorsExhausted() { Release(); }

void DescriptorsExhausted::Release() {
  for (int fd : m_fillers) ::close(fd);
  m_fillers.clear();
  if (m_lowered) ::setrlimit(RLIMIT_NOFILE, &m_saved);
  m_lowered = false;
}

DescriptorLimitRaised::DescriptorLimitRaised(rlim_t wanted) {
  if (::getrlimit(RLIMIT_NOFILE, &m_saved) != 0) return;
  rlimit raised = m_saved;
  // With a soft limit of 1024 and a hard one of 4096, wanting 2000 gives 2000 and wanting 500
  // keeps 1024. Wanting 10000 gives 4096, which is too few, so setrlimit is not called and Ok() is
  // false.
  raised.rlim_cur = std::max(m_saved.rlim_cur, std::min(wanted, m_saved.rlim_max));
  m_ok = raised.rlim_cur >= wanted && ::setrlimit(RLIMIT_NOFILE, &raised) == 0;
}

DescriptorLimitRaised::~DescriptorLimitRaised() { ::setrlimit(RLIMIT_NOFILE, &m_saved); }

void ExpectSendingResumes(DialogDriver& driver, int sendTextId, int sendButtonId, TestPeer& peer,
                          std::size_t queuedBytes, char clickedCharacter) {
  ASSERT_TRUE(testing_support::PumpUntil([&] {
    peer.Drain();
    return peer.Received().size() >= queuedBytes;
  }));
  driver.Type(sendTextId, "end");
  driver.Click(sendButtonId);
  ASSERT_TRUE(testing_support::PumpUntil([&] {
    peer.Drain();
    const std::string& all = peer.Received();
    return all.size() >= 3 && all.compare(all.size() - 3, 3, "end") == 0;
  }));
  const std::string& all = peer.Received();
  // Both sides are 3 for "xxxend". clickedCharacter must not be 'e', or the search would run on
  // into "end".
  EXPECT_EQ(all.find_first_not_of(clickedCharacter), all.size() - 3);
}
