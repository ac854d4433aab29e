#pragma once
// The one road of a connection's bytes into Receive Message, for both programs: per readiness
// notification one read of up to 64 KiB (a bounded amount, so the loop stays live in a flood),
// the connection's counts, then the messages, one row each. By read (the default) each read is
// its own rows, cut exactly where reads of a row's size would cut; any other split hands the
// bytes to the connection's framer, which keeps its unfinished message until it is whole, the
// peer pauses, the choice changes or the connection ends. The capture sees the read inside the
// socket's own Receive.
#include <cstddef>
#include <functional>
#include <memory>
#include <string_view>

#include "platform/net/AsyncSocket.h"
#include "platform/text/CString.h"
#include "platform/text/SplitChoice.h"
#include "platform/text/Time.h"
#include "platform/ui/CallbackTimer.h"
#include "shared/ConnectionCounts.h"
#include "shared/receiving/MessageFramer.h"
#include "shared/receiving/ReceivedRow.h"

class ReceivePath {
 public:
  // Where the rows of one connection go, and how they read.
  class Owner {
   public:
    // What stands before the bytes in each row.
    virtual CString RowPrefix() const = 0;
    // NOTE: may run a nested loop (an error box) in which the socket is closed or deleted, and
    // this path with it.
    virtual void ListRow(const CString& row, const ReceivedRowMarks& marks) = 0;
    // The log's line when a length field gives a length no message can have.
    virtual CString ImpossibleLengthNotice(long long length) const = 0;
    virtual void LogNotice(const CString& text) = 0;

   protected:
    ~Owner() = default;
  };
  // Each message's bytes on their way to its row, whatever the split: under By Read each piece
  // of a read that becomes a row, otherwise each framed message.
  using MessageStep = std::function<void(std::string_view message)>;

  // rowBytes: the most one row holds by read.
  ReceivePath(CAsyncSocket& socket, ConnectionCounts& counts, Owner& owner, std::size_t rowBytes);
  ~ReceivePath();
  ReceivePath(const ReceivePath&) = delete;
  ReceivePath& operator=(const ReceivePath&) = delete;

  // Reads once from the socket and lists what it completes. By read, a read that brings nothing
  // is one empty row. NOTE: when a row's listing closes or deletes the socket, the rest goes
  // unlisted, as bytes unread at a close do, and nothing of either is touched again.
  void Receive();
  // Lists the unfinished message as it stands: the connection ends. A reused socket's next
  // connection may tell of an impossible length again.
  void ListUnfinished();
  // A new split applies to bytes read from now on: the unfinished message is listed first.
  void SplitChanged();
  bool HoldsUnfinished() const { return m_framer && m_framer->HasUnfinished(); }
  void SetMessageStep(MessageStep step) { m_messageStep = std::move(step); }

 private:
  // Makes the framer of the split that applies now, if it differs from the one in use.
  void FollowSplit(const SplitChoice& split);
  void ReceiveByRead(const char* bytes, int received);
  // Hands a read's bytes to the framer and lists what they complete. False when the connection
  // ended or this path is gone meanwhile.
  bool Feed(std::string_view bytes);
  // False when listing the message closed the socket.
  bool ListMessage(std::string_view message, const __timeb64* readAt, const CString& prefix,
                   const ReceivedRowForm& form);
  void SayImpossibleLength();
  // The unfinished message as it stands: the peer paused.
  void ListPaused();

  CAsyncSocket& m_socket;
  ConnectionCounts& m_counts;
  Owner& m_owner;
  std::size_t m_rowBytes;
  SplitChoice m_split;
  std::unique_ptr<MessageFramer> m_framer;  // none by read
  __timeb64 m_lastReadAt{};
  CCallbackTimer m_pause;
  bool m_impossibleSaid = false;
  MessageStep m_messageStep;
  // The framer's feed is under way (its bytes are in use), and what came meanwhile.
  bool m_feeding = false;
  bool m_readMissed = false;
  bool m_endedWhileFeeding = false;
  std::shared_ptr<bool> m_alive;  // false once destroyed; made at the first framed feed
};
