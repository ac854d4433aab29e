#pragma once
// A connected socket of either program, with its two roads: what it reads goes through the
// receive path into rows, what is sent to it through the send path and its queue. Counts what
// passes. Each program's connection class says only how its rows read and where they go.
#include <cstddef>
#include <memory>
#include <string_view>

#include "platform/net/AsyncSocket.h"
#include "platform/text/CString.h"
#include "shared/ConnectionCounts.h"
#include "shared/receiving/ReceivePath.h"
#include "shared/sending/SendPath.h"

class DrainingSockets;

struct SendResult {
  SendOutcome outcome = SendOutcome::Failed;
  // The log's line when a refusal is the first since the queue last drained; empty otherwise.
  CString notice;
};

class CConnectionSocket : public CAsyncSocket, private ReceivePath::Owner {
 public:
  ConnectionCounts m_counts;

  // The bytes whole, behind what waits: sent now as far as the socket takes them, the rest as the
  // peer reads.
  SendResult SendBytes(std::string_view bytes);
  std::size_t BytesWaiting() const { return m_sendPath.Waiting(); }
  // Ends the stream from this side in order: the peer reads every byte sent or waiting, then the
  // end of the stream. What waits is finished by a socket the keeper holds, so that this object
  // is free at once (to be deleted, or to connect again). What the peer sent meanwhile is dropped
  // unlisted, as when the peer closes. The socket is this object's no more unless nothing waited;
  // Close or delete it next either way.
  void EndSending(DrainingSockets& keeper);

  // Counts what the kernel takes.
  int Send(const void* buffer, int length, int flags = 0) override;
  // What waits is dropped with the connection.
  void Close() override;
  // The connection ends: its unfinished message, if the split keeps one, is listed as it stands.
  // NOTE: the window may close or delete this connection meanwhile.
  void ListUnfinishedMessage() { m_receivePath.ListUnfinished(); }
  // Receive Message's split changed: the unfinished message is listed now, under the old one.
  void SplitChanged() { m_receivePath.SplitChanged(); }
  bool HoldsUnfinishedMessage() const { return m_receivePath.HoldsUnfinished(); }
  // What each received message passes through before its row is made (ReceivePath::MessageStep).
  void SetMessageStep(ReceivePath::MessageStep step) { m_receivePath.SetMessageStep(std::move(step)); }

  // Expires when this connection ends (Close, or the object's end), so that what was meant for
  // it later (a delayed reply) can tell it has gone, even where the object lives on for the next.
  // Made on first asking: most connections are never asked, and ten thousand of them are held.
  std::weak_ptr<const int> Life() const {
    if (!m_life) m_life = std::make_shared<const int>(0);
    return m_life;
  }
  // How the log names the connection in a line of its own ("Client3"); empty where there is
  // only one.
  virtual CString LogName() const { return CString(); }

 protected:
  // rowBytes: the most one received row holds.
  explicit CConnectionSocket(std::size_t rowBytes) : m_receivePath(*this, m_counts, *this, rowBytes) {
    m_receivePath.SetMessageStep([this](std::string_view message) { MessageReceived(message); });
  }

  void OnReceive(int nErrorCode) override;
  void OnSend(int nErrorCode) override;

  // What stands before the received bytes in each row of this connection.
  CString RowPrefix() const override = 0;
  // Hands a row to the window, with what it carries besides its text. NOTE: the window may close
  // or delete this connection meanwhile.
  void ListRow(const CString& row, const ReceivedRowMarks& marks) override = 0;
  // "<who>: length field gives N bytes; listed as received."
  CString ImpossibleLengthNotice(long long length) const override = 0;
  // A line for the window's log.
  void LogNotice(const CString& text) override = 0;
  // The log's line when the peer reads so little that a text would pass the queue's bound.
  virtual CString NotReadingNotice(std::size_t bytesWaiting) const = 0;
  // Hands a received message's bytes to the window, for the replies, before its row.
  // NOTE: as with ListRow, the window may close or delete this connection meanwhile.
  virtual void MessageReceived(std::string_view bytes) = 0;

 private:
  ReceivePath m_receivePath;
  SendPath m_sendPath;
  mutable std::shared_ptr<const int> m_life;
};
