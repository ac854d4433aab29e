#pragma once
// The readiness watch of one socket: turns the descriptor's readiness into the owner's
// notifications, re-armed the way Winsock re-arms them. Owns its place in its reactor's readiness
// set, not the descriptor.
// The calls that change what the set watches return 0, or the id of why the set refused: the
// socket would then never be told, so the program's call that asked for it fails with that id.
#include <cstdint>

#include "platform/net/Reactor.h"
#include "platform/net/SocketOwner.h"
#include "platform/net/tls/TlsSession.h"
#include "platform/text/WinTypes.h"

class SocketWatch final : public net::ReadinessWatch {
 public:
  SocketWatch(net::SocketOwner& owner, int fd, net::Reactor& reactor);
  ~SocketWatch();  // nothing is delivered for the descriptor afterwards
  SocketWatch(const SocketWatch&) = delete;
  SocketWatch& operator=(const SocketWatch&) = delete;

  DWORD StartListening();
  DWORD StartConnecting();
  DWORD StartReading();  // a connected socket: an accepted one, or a connect that succeeded

  // What the program did, which re-arms the notification it answers.
  // Called before the receive: the socket is armed again whatever the receive then finds.
  DWORD ReceiveCalled();
  // After a receive with flags 0 that succeeded: what it asked for and what it got.
  void Received(std::size_t asked, std::size_t got);
  // Called before the accept; the back-off, when accepting then ran out of descriptors.
  DWORD AcceptCalled();
  void AcceptOutOfDescriptors();
  DWORD SendWouldBlock();
  // The program shut down its receiving side: Linux then reads it as an ended stream, but the
  // peer has not closed, so nothing more is reported for reading.
  DWORD ReceivingShutDown();
  // The reactor paused or resumed reading: a connected socket's read watch follows.
  void ReadingPauseChanged() override;
  // A receive or send failed. A reset read there has been taken from the socket, so the end
  // that follows is reported with it.
  void CallFailed(DWORD errorId);

  // A TLS session carries the connection's bytes (null: plain TCP), set before the socket
  // connects or is read. The watch then drives the handshake itself, tells the handshake's end
  // (FD_TLS_HANDSHAKE), and reports the application's bytes and the session's end rather than
  // the socket's. Nothing is reported, and nothing may be sent, until the program has heard of
  // the handshake and returned.
  void UseTls(net::tls::TlsSession* session);
  net::tls::TlsSession* Tls() const { return m_tls; }
  bool TlsOpen() const { return m_tlsStage == TlsStage::Open; }
  // Decrypted bytes wait in the session: the socket itself may never be readable for them. Told
  // again soon, unless this comes from inside a read notification, whose turns look again.
  void TlsPending();

 private:
  enum class State { Idle, Listening, Connecting, Connected, Finished };
  // Handshaking: the layer's own business; Telling: the program hears of its end (and may run a
  // box meanwhile); Open: bytes flow.
  enum class TlsStage { Plain, Handshaking, Telling, Open };

  // NOTE: both may end in a notification that deletes this watch; the notification is their
  // last step, and nothing of the watch is touched after it. True when one was delivered that
  // the program may have answered at once, so that more may be waiting for it.
  bool OnReadable(bool woken) override;
  bool OnWritable() override;
  void TurnsEnded() override;
  void ReactorGone() override { m_reactor = nullptr; }
  std::uint64_t Serial() const override { return m_serial; }
  bool WatchingRead() const override { return m_watchingRead; }
  bool WatchingWrite() const override { return m_watchingWrite; }
  DWORD ArmRead();
  bool DriveHandshake();
  bool OnTlsReadable();
  // Tells the owner; false when that deleted this watch, which must then not be touched.
  bool NotifySurvived(long event, int errorCode);
  bool ReadingPaused() const;
  void EndBackoff();
  void Finish();
  DWORD WatchRead(bool on) { return Watch(on, m_watchingWrite); }
  DWORD WatchWrite(bool on) { return Watch(m_watchingRead, on); }
  DWORD Watch(bool read, bool write);

  net::SocketOwner& m_owner;
  const int m_fd;
  net::Reactor* m_reactor;             // null once the reactor is gone (the program is ending)
  const std::uint64_t m_serial;
  State m_state = State::Idle;
  bool m_watchingRead = false;         // what the readiness set watches the descriptor for
  bool m_watchingWrite = false;        // only while connecting, or blocked in a send
  bool m_inSet = false;
  bool m_readArmed = false;            // the program has answered the last read-side notification
  bool m_sendBlocked = false;
  bool m_backingOff = false;           // accepting ran out of descriptors a moment ago
  bool m_receivingShut = false;
  DWORD m_closeError = 0;
  // Bytes known to wait in the socket (counted once, less what was read since): reads known to
  // find data need no peek. And whether the last read came back short, which means it emptied
  // the socket: nothing is asked again until the readiness set reports it.
  std::size_t m_bytesWaiting = 0;
  bool m_drained = false;
  std::size_t m_countAfterReceive = 0;  // the count while a receive is under way
  net::tls::TlsSession* m_tls = nullptr;  // the socket's
  TlsStage m_tlsStage = TlsStage::Plain;
  bool m_pokeDue = false;
  bool m_tellingRead = false;  // a TLS read notification is under way
  bool* m_gone = nullptr;  // set when this watch is destroyed inside NotifySurvived
};
