#pragma once
// Conditions a misbehaving peer or a starved system puts a program in: a peer whose buffers are
// full, a server whose accept queue is full, a process out of descriptors.
#include <sys/resource.h>

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "tests/support/DialogDriver.h"
#include "tests/support/TestPeer.h"

// Pressing Send again and again toward a peer that never reads.
struct SendPressing {
  int clicks = 0;
  std::size_t queuedBytes = 0;       // on both ends when the pressing stopped
  double slowestClickSeconds = 0;    // the longest a single click took to return
  bool stalled = false;              // the queues stopped growing: the buffers are full
};
// Clicks the send button until the bytes queued between the two sockets (unsent at the sender,
// unread at the receiver) have not grown for a good many clicks, or maxClicks is reached.
SendPressing PressSendUntilStalled(DialogDriver& driver, int sendButtonId, int senderFd, int receiverFd,
                                   int maxClicks);
// Clicks the send button a given number of times; the same figures, without the stall check.
SendPressing PressSend(DialogDriver& driver, int sendButtonId, int senderFd, int receiverFd, int clicks);

// After a stall, where each click's text waits whole in the connection's queue: clicks until the
// log list holds a line beginning with noticeStart (a text would pass the queue's bound), at
// most maxClicks. The clicks it took; maxClicks when the line never came.
int PressSendUntilLogged(DialogDriver& driver, int sendButtonId, int logListId, const std::string& noticeStart,
                         int maxClicks);

// After a stall: once the peer has read the queued bytes, a Send of "end" gets through, and all
// that arrived is the clicked text (one repeated character) followed by it.
void ExpectSendingResumes(DialogDriver& driver, int sendTextId, int sendButtonId, TestPeer& peer,
                          std::size_t queuedBytes, char clickedCharacter);

// A listening socket on 127.0.0.1 whose accept queue is full and never served: the handshake of
// any further connection gets no answer, and the connecting side keeps retrying it.
class FullBacklogListener {
 public:
  FullBacklogListener();
  ~FullBacklogListener();
  FullBacklogListener(const FullBacklogListener&) = delete;
  FullBacklogListener& operator=(const FullBacklogListener&) = delete;

  std::uint16_t Port() const { return m_port; }
  // Whether a further connection's handshake was seen to go unanswered.
  bool IsFull() const { return m_full; }
  // Stops listening and drops the queued connections: a retried handshake is then refused.
  void Close();

 private:
  int m_fd = -1;
  std::uint16_t m_port = 0;
  bool m_full = false;
  std::vector<TestPeer> m_waiting;
};

// Lowers the process's descriptor limit to a little above what is open and takes every
// descriptor left under it; the destructor gives them back and restores the limit.
class DescriptorsExhausted {
 public:
  DescriptorsExhausted();
  ~DescriptorsExhausted();
  DescriptorsExhausted(const DescriptorsExhausted&) = delete;
  DescriptorsExhausted& operator=(const DescriptorsExhausted&) = delete;

  bool Ok() const { return m_ok; }  // every descriptor under the limit is taken
  void Release();

 private:
  rlimit m_saved{};
  bool m_lowered = false;
  bool m_ok = false;
  std::vector<int> m_fillers;
};

// Raises the soft descriptor limit to at least the given number (up to the hard limit) for the
// object's life. Ok() tells whether the limit allows that many.
class DescriptorLimitRaised {
 public:
  explicit DescriptorLimitRaised(rlim_t wanted);
  ~DescriptorLimitRaised();
  DescriptorLimitRaised(const DescriptorLimitRaised&) = delete;
  DescriptorLimitRaised& operator=(const DescriptorLimitRaised&) = delete;
  bool Ok() const { return m_ok; }

 private:
  rlimit m_saved{};
  bool m_ok = false;
};
