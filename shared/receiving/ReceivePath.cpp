// One read, counted, then listed a message a row.
#include "shared/receiving/ReceivePath.h"

#include <array>
#include <string>

#include "platform/ui/lists/ReceivedList.h"
#include "shared/receiving/ReceivedPieces.h"
#include "shared/receiving/SplitFramers.h"

namespace {
// As much as a flood brings between two looks on a fast machine: each read costs the kernel about
// as much again in acknowledging it, so a flood is cheaper in fewer, larger reads. On the stack,
// for a read is over before the next one (a box a row opens may start another).
constexpr int kReceiveBytes = 256 * 1024;
}  // namespace

ReceivePath::ReceivePath(CAsyncSocket& socket, ConnectionCounts& counts, Owner& owner, std::size_t rowBytes)
    : m_socket(socket), m_counts(counts), m_owner(owner), m_rowBytes(rowBytes), m_pause([this] { ListPaused(); }) {}

ReceivePath::~ReceivePath() {
  if (m_alive) *m_alive = false;
}

void ReceivePath::Receive() {
  // NOTE: a row's listing may open a box, whose loop delivers this socket's notifications again.
  // The framer is in the middle of its bytes then: the read waits until the feed is done.
  if (m_feeding) {
    m_readMissed = true;
    return;
  }
  const SplitChoice split = CurrentReceiveSettings().split;
  if (!(split == m_split)) {
    const CAsyncSocket::CloseWatch watch(m_socket);
    FollowSplit(split);
    if (watch.Closed()) return;
  }
  // Only the bytes the read wrote are looked at, so the buffer is not cleared first.
  std::array<char, kReceiveBytes> buffer;
  const int received = m_socket.Receive(buffer.data(), kReceiveBytes, 0);
  if (!m_framer) {
    ReceiveByRead(buffer.data(), received);
    return;
  }
  // A read that brings nothing leaves the message as it was; the end comes as a close.
  if (received <= 0) return;
  m_counts.bytesReceived += static_cast<std::uint64_t>(received);
  ++m_counts.reads;
  _ftime64_s(&m_lastReadAt);
  if (!Feed(std::string_view(buffer.data(), static_cast<std::size_t>(received)))) return;
  const CAsyncSocket::CloseWatch watch(m_socket);
  SayImpossibleLength();
  if (watch.Closed()) return;
  if (m_split.kind == SplitKind::Pause && m_framer->HasUnfinished()) m_pause.Start(m_split.pauseMs);
  // A notification that came while a row's box was open was left for now: read what it told of.
  if (m_readMissed) {
    m_readMissed = false;
    Receive();
  }
}

bool ReceivePath::Feed(std::string_view bytes) {
  // Made here rather than with the path: a connection by read never needs it.
  if (!m_alive) m_alive = std::make_shared<bool>(true);
  const std::shared_ptr<bool> alive = m_alive;
  const CAsyncSocket::CloseWatch watch(m_socket);
  // One prefix for all the messages of a read: a line protocol brings hundreds in one.
  const CString prefix = m_owner.RowPrefix();
  const ReceivedRowForm form = CurrentReceivedRowForm();
  m_feeding = true;
  // Messages whole within this read carry the stamp of now, the time the row is listed.
  const bool whole =
      m_framer->Feed(bytes, [&](std::string_view message) { return ListMessage(message, nullptr, prefix, form); });
  if (!*alive) return false;
  m_feeding = false;
  if (whole && !watch.Closed() && !m_endedWhileFeeding) return true;
  // The connection ended meanwhile: what the framer held is of a stream that is gone.
  m_endedWhileFeeding = false;
  m_readMissed = false;
  m_pause.Stop();
  m_framer = MakeMessageFramer(m_split);
  return false;
}

void ReceivePath::ReceiveByRead(const char* bytes, int received) {
  const std::size_t rowBytes = m_rowBytes;
  if (received > 0) {
    m_counts.bytesReceived += static_cast<std::uint64_t>(received);
    m_counts.reads += ReceivedPieceCount(received, rowBytes);
  }
  const CAsyncSocket::CloseWatch watch(m_socket);
  const CString prefix = m_owner.RowPrefix();
  const ReceivedRowForm form = CurrentReceivedRowForm();
  ForEachReceivedPiece(bytes, received, rowBytes, [&](const char* piece, std::size_t size) {
    return ListMessage(std::string_view(piece, size), nullptr, prefix, form) && !watch.Closed();
  });
}

bool ReceivePath::ListMessage(std::string_view message, const __timeb64* readAt, const CString& prefix,
                              const ReceivedRowForm& form) {
  const CAsyncSocket::CloseWatch watch(m_socket);
  if (m_framer) ++m_counts.messages;
  // Each message passes here, and only here, before its row is made.
  if (m_messageStep) {
    m_messageStep(message);
    if (watch.Closed()) return false;
  }
  CString row(prefix);
  ReceivedRowMarks marks;
  AddReceivedBytes(row, message, form, marks);
  marks.readAt = readAt;
  m_owner.ListRow(row, marks);
  return !watch.Closed();
}

void ReceivePath::ListUnfinished() {
  m_impossibleSaid = false;
  if (m_feeding) {
    m_endedWhileFeeding = true;
    return;
  }
  ListPaused();
}

void ReceivePath::ListPaused() {
  if (m_feeding) {
    m_pause.Start(m_split.pauseMs);
    return;
  }
  m_pause.Stop();
  if (!m_framer || !m_framer->HasUnfinished()) return;
  const std::string unfinished = m_framer->TakeUnfinished();
  // Listed after its read: its row carries the time its last byte came.
  const __timeb64 readAt = m_lastReadAt;
  ListMessage(unfinished, &readAt, m_owner.RowPrefix(), CurrentReceivedRowForm());
}

void ReceivePath::SplitChanged() {
  // While the framer is in the middle of its bytes, the next read follows the new split.
  if (m_feeding) return;
  const SplitChoice split = CurrentReceiveSettings().split;
  if (!(split == m_split)) FollowSplit(split);
}

void ReceivePath::FollowSplit(const SplitChoice& split) {
  // The old framer's unfinished message is listed as it stands before the new one sees a byte.
  std::unique_ptr<MessageFramer> old = std::move(m_framer);
  m_pause.Stop();
  m_split = split;
  m_framer = MakeMessageFramer(split);
  if (!old || !old->HasUnfinished()) return;
  const std::string unfinished = old->TakeUnfinished();
  const __timeb64 readAt = m_lastReadAt;
  // A message of the split it was framed by, counted as one even when By Read follows.
  if (!m_framer) ++m_counts.messages;
  ListMessage(unfinished, &readAt, m_owner.RowPrefix(), CurrentReceivedRowForm());
}

void ReceivePath::SayImpossibleLength() {
  const std::optional<std::int64_t> length = m_framer->TakeImpossibleLength();
  if (!length || m_impossibleSaid) return;
  m_impossibleSaid = true;
  m_owner.LogNotice(m_owner.ImpossibleLengthNotice(static_cast<long long>(*length)));
}
