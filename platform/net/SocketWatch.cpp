// One socket's notifications. The readiness set is level-triggered: left on, a readable socket
// whose program does not read at once (a message box is open) would be reported again and again.
// So each notification is delivered once and armed again only by the call that answers it, as
// Winsock does; a socket reported while unarmed is taken off the watch then, which keeps the
// common case (the program reads inside the notification) free of any switching.
#include "platform/net/SocketWatch.h"

#include <utility>

#include "platform/net/ConnectionTap.h"
#include "platform/net/Reactor.h"
#include "platform/net/SocketCalls.h"
#include "platform/net/WinsockErrors.h"

namespace {

constexpr int kAcceptBackoffMs = 300;

}  // namespace

SocketWatch::SocketWatch(net::SocketOwner& owner, int fd, net::Reactor& reactor)
    : m_owner(owner), m_fd(fd), m_reactor(&reactor), m_serial(reactor.Register(*this, fd)) {}

SocketWatch::~SocketWatch() {
  if (m_gone) *m_gone = true;
  if (!m_reactor) return;
  m_reactor->Unregister(*this, m_fd);
  // Out of the set before the descriptor is closed and can be reused; a batch already taken may
  // still hold its readiness, which the serial in the tag then keeps from anyone else.
  Watch(false, false);
}

DWORD SocketWatch::StartListening() {
  m_state = State::Listening;
  return ArmRead();
}

DWORD SocketWatch::StartConnecting() {
  m_state = State::Connecting;
  return Watch(false, true);
}

DWORD SocketWatch::StartReading() {
  m_state = State::Connected;
  return ArmRead();
}

void SocketWatch::UseTls(net::tls::TlsSession* session) {
  m_tls = session;
  m_tlsStage = !session ? TlsStage::Plain : session->Established() ? TlsStage::Open : TlsStage::Handshaking;
}

void SocketWatch::TlsPending() {
  if (m_pokeDue || m_tellingRead || !m_reactor) return;
  m_pokeDue = true;
  m_reactor->Poke(m_fd, m_serial);
}

bool SocketWatch::NotifySurvived(long event, int errorCode) {
  net::SocketOwner& owner = m_owner;
  bool gone = false;
  bool* const outer = std::exchange(m_gone, &gone);
  owner.Notify(event, errorCode);
  if (gone) {
    if (outer) *outer = true;
    return false;
  }
  m_gone = outer;
  return true;
}

bool SocketWatch::DriveHandshake() {
  switch (m_tls->Handshake()) {
    case net::tls::TlsSession::Step::WantRead:
      Watch(true, false);
      return false;
    case net::tls::TlsSession::Step::WantWrite:
      Watch(true, true);
      return false;
    case net::tls::TlsSession::Step::Failed:
      Finish();
      // The connection is over: its close follows, unless the program closed it on hearing.
      if (!NotifySurvived(FD_TLS_HANDSHAKE, WSAECONNABORTED) || m_state != State::Finished) return false;
      m_owner.Notify(FD_CLOSE, WSAECONNABORTED);
      return false;
    case net::tls::TlsSession::Step::Done:
      break;
  }
  // Nothing is read or sent while the program hears of it: it may ask the user whether to trust
  // the peer at all.
  m_tlsStage = TlsStage::Telling;
  Watch(false, false);
  if (!NotifySurvived(FD_TLS_HANDSHAKE, 0) || m_state != State::Connected) return false;
  m_tlsStage = TlsStage::Open;
  Watch(m_readArmed && !ReadingPaused() && !m_receivingShut, m_sendBlocked);
  // The handshake's last flight may have brought application bytes with it, which the set
  // would never report.
  if (m_readArmed && m_tls->Pending()) TlsPending();
  return false;
}

bool SocketWatch::OnTlsReadable() {
  net::SocketOwner& owner = m_owner;
  const net::tls::TlsSession::Next next = m_tls->Peek();
  if (next == net::tls::TlsSession::Next::Data) {
    m_readArmed = false;
    m_tellingRead = true;
    if (!NotifySurvived(FD_READ, 0)) return false;
    m_tellingRead = false;
    return true;
  }
  if (next == net::tls::TlsSession::Next::Nothing) return false;
  const bool reset = next == net::tls::TlsSession::Next::Reset || next == net::tls::TlsSession::Next::Failed;
  if (net::ConnectionTap* tap = net::CurrentConnectionTap()) tap->PeerEnded(m_fd, reset);
  const DWORD error = next == net::tls::TlsSession::Next::Reset    ? WSAECONNRESET
                      : next == net::tls::TlsSession::Next::Failed ? (m_closeError ? m_closeError : WSAECONNABORTED)
                                                                   : 0;
  Finish();
  owner.Notify(FD_CLOSE, static_cast<int>(error));
  return false;
}

DWORD SocketWatch::ReceiveCalled() {
  // Whatever this receive does to the socket, the count is only right again once it has said.
  const std::size_t known = m_bytesWaiting;
  m_bytesWaiting = 0;
  m_drained = false;
  m_countAfterReceive = known;
  return m_state == State::Connected ? ArmRead() : 0;
}

void SocketWatch::Received(std::size_t asked, std::size_t got) {
  m_drained = got < asked;
  m_bytesWaiting = m_drained || got >= m_countAfterReceive ? 0 : m_countAfterReceive - got;
}

DWORD SocketWatch::AcceptCalled() { return m_state == State::Listening ? ArmRead() : 0; }

void SocketWatch::AcceptOutOfDescriptors() {
  if (m_state != State::Listening) return;
  // The waiting connection keeps the socket readable: watching it now would wake the loop
  // without pause until descriptors are freed. Look again a little later.
  m_readArmed = true;
  m_backingOff = true;
  WatchRead(false);
  if (m_reactor) {
    m_reactor->After(kAcceptBackoffMs, [reactor = m_reactor, fd = m_fd, serial = m_serial] {
      // Every watch a reactor holds is a socket's.
      if (auto* watch = static_cast<SocketWatch*>(reactor->Find(fd, serial))) watch->EndBackoff();
    });
  }
}

DWORD SocketWatch::SendWouldBlock() {
  if (m_state != State::Connected) return 0;
  m_sendBlocked = true;
  // Until the session is open, the handshake decides what is watched; room is told after it.
  if (m_tls && m_tlsStage != TlsStage::Open) return 0;
  return WatchWrite(true);
}

void SocketWatch::CallFailed(DWORD errorId) {
  switch (errorId) {
    case WSAENETDOWN:
    case WSAENETRESET:
    case WSAECONNABORTED:
    case WSAECONNRESET:
    case WSAETIMEDOUT:
    case WSAEHOSTUNREACH:
      if (m_closeError == 0) m_closeError = errorId;
      break;
    default:
      break;  // would block, or a mistake in the call: the connection itself is fine
  }
}

DWORD SocketWatch::ReceivingShutDown() {
  m_receivingShut = true;
  m_readArmed = false;
  return WatchRead(false);
}

void SocketWatch::EndBackoff() {
  m_backingOff = false;
  // No call of the program's waits on this one to hear that the set refused: look again later.
  if (m_readArmed && ArmRead() != 0) AcceptOutOfDescriptors();
}

DWORD SocketWatch::ArmRead() {
  if (m_receivingShut) return 0;
  m_readArmed = true;
  if ((m_state == State::Listening && !m_backingOff) || (m_state == State::Connected && !ReadingPaused()))
    return WatchRead(true);
  return 0;
}

bool SocketWatch::ReadingPaused() const { return m_reactor && m_reactor->ReadingPaused(); }

void SocketWatch::ReadingPauseChanged() {
  if (m_state != State::Connected || m_receivingShut) return;
  if (m_tls && m_tlsStage != TlsStage::Open) return;  // the handshake goes on, and decides
  // Armed means the program has answered the last notification: only then is it told again.
  WatchRead(m_readArmed && !ReadingPaused());
  if (m_tls && m_readArmed && !ReadingPaused() && m_tls->Pending()) TlsPending();
}

void SocketWatch::Finish() {
  m_state = State::Finished;
  m_readArmed = false;
  m_sendBlocked = false;
  Watch(false, false);
}

bool SocketWatch::OnReadable(bool woken) {
  // Whatever comes of this, a poke is due again only when a read leaves bytes in the session.
  m_pokeDue = false;
  if (m_tls && m_state == State::Connected && m_tlsStage != TlsStage::Open) {
    if (m_tlsStage == TlsStage::Handshaking) return DriveHandshake();
    WatchRead(false);
    return false;
  }
  const bool wanted =
      m_readArmed && ((m_state == State::Listening && !m_backingOff) || m_state == State::Connected);
  if (!wanted) {
    WatchRead(false);
    return false;
  }
  net::SocketOwner& owner = m_owner;
  if (m_state == State::Listening) {
    if (!woken && !net::sys::HasInput(m_fd)) return false;
    m_readArmed = false;
    owner.Notify(FD_ACCEPT, 0);
    return true;
  }
  if (ReadingPaused()) {
    WatchRead(false);
    return false;
  }
  if (m_tls) return OnTlsReadable();
  if (!woken && m_drained) return false;
  m_drained = false;
  // Bytes waiting come before the end of the stream, so a count of them decides as a peek would,
  // and one count serves many reads.
  if (m_bytesWaiting == 0) m_bytesWaiting = net::sys::BytesWaiting(m_fd);
  if (m_bytesWaiting > 0) {
    m_readArmed = false;
    owner.Notify(FD_READ, 0);
    return true;
  }
  // Peeking decides: bytes still waiting are shown before the end of the stream is.
  DWORD error = 0;
  switch (net::sys::PeekOne(m_fd, &error)) {
    case net::sys::Peek::Data:
      m_readArmed = false;
      owner.Notify(FD_READ, 0);
      return true;
    case net::sys::Peek::Nothing:
      return false;
    case net::sys::Peek::EndOfStream:
      error = m_closeError;
      [[fallthrough]];
    case net::sys::Peek::Error:
      // A stream that has ended stays readable for good: stop watching, or the loop spins.
      Finish();
      owner.Notify(FD_CLOSE, static_cast<int>(error));
      return false;
  }
  return false;
}

void SocketWatch::TurnsEnded() {
  if (m_tls && m_tlsStage == TlsStage::Open && m_readArmed && m_tls->Pending()) TlsPending();
}

bool SocketWatch::OnWritable() {
  net::SocketOwner& owner = m_owner;
  if (m_state == State::Connecting) {
    DWORD error = net::sys::PendingError(m_fd);
    m_readArmed = error == 0 && !m_receivingShut;
    // From now on read readiness is watched and write readiness no more: one change to the set.
    // Should the set refuse, nothing would ever be reported: the connect has failed then.
    if (error == 0) error = Watch(m_readArmed && !ReadingPaused(), false);
    if (error == 0) {
      m_state = State::Connected;
    } else {
      Finish();
    }
    if (!NotifySurvived(FD_CONNECT, static_cast<int>(error))) return false;
    // A TLS client speaks first.
    if (m_tls && m_state == State::Connected && m_tlsStage == TlsStage::Handshaking) return DriveHandshake();
    return false;
  }
  if (m_tls && m_state == State::Connected && m_tlsStage == TlsStage::Handshaking) return DriveHandshake();
  WatchWrite(false);
  if (m_sendBlocked && m_state == State::Connected && (!m_tls || m_tlsStage == TlsStage::Open)) {
    m_sendBlocked = false;
    owner.Notify(FD_WRITE, 0);
  }
  return false;
}

DWORD SocketWatch::Watch(bool read, bool write) {
  if (read == m_watchingRead && write == m_watchingWrite) return 0;
  if (!read && !write && !m_inSet) {
    m_watchingRead = m_watchingWrite = false;
    return 0;
  }
  if (!m_reactor) return WSANOTINITIALISED;
  const DWORD error = m_reactor->Watch(m_fd, m_serial, read, write, &m_inSet);
  if (error == 0) {
    m_watchingRead = read;
    m_watchingWrite = write;
  } else if (!m_inSet) {
    // What the set still watches it for, so that the next change tries again.
    m_watchingRead = m_watchingWrite = false;
  }
  return error;
}
