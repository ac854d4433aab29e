#pragma once
// The readiness watch of one socket: turns the descriptor's readiness into the owner's
// notifications, re-armed the way Winsock re-arms them. Owns its place in the layer's one
// readiness set, not the descriptor.
#include <cstdint>
#include <exception>

#include "platform/WinTypes.h"

class CAsyncSocket;

class SocketWatch {
 public:
  SocketWatch(CAsyncSocket& owner, int fd);
  ~SocketWatch();  // nothing is delivered for the descriptor afterwards
  SocketWatch(const SocketWatch&) = delete;
  SocketWatch& operator=(const SocketWatch&) = delete;

  // The watch of a descriptor, if a socket object holds it.
  static SocketWatch* Find(int fd);
  // Where an exception that escapes a notification goes, for nothing may escape into the
  // toolkit's loop: the window layer shows it as it shows a message handler's. The argument is
  // null for an exception that is not a std::exception.
  using ExceptionHandler = void (*)(const std::exception* error);
  // Returns the handler it replaces; null restores printing to stderr.
  static ExceptionHandler SetExceptionHandler(ExceptionHandler handler);
  // How often the layer was woken for a socket (one ready direction of one socket, as the
  // readiness set reported it): tests check with it that the loop does not spin.
  static std::uint64_t Activations();

  void StartListening();
  void StartConnecting();
  void StartReading();  // a connected socket: an accepted one, or a connect that succeeded

  // What the program did, which re-arms the notification it answers.
  void ReceiveCalled();
  void AcceptCalled(bool outOfDescriptors);
  void SendWouldBlock();
  // The program shut down its receiving side: Linux then reads it as an ended stream, but the
  // peer has not closed, so nothing more is reported for reading.
  void ReceivingShutDown();
  // A receive or send failed. A reset read there has been taken from the socket, so the end
  // that follows is reported with it.
  void CallFailed(DWORD errorId);

 private:
  enum class State { Idle, Listening, Connecting, Connected, Finished };

  static SocketWatch* Find(int fd, std::uint64_t serial);
  static void DeliverReady();  // one batch from the readiness set, each to its watch
  static void Activated(int fd, std::uint64_t serial, bool writable);
  // NOTE: both may end in a notification that deletes this watch; the notification is their
  // last step, and nothing of the watch is touched after it. True when one was delivered that
  // the program may have answered at once, so that more may be waiting for it.
  bool OnReadable(bool woken);  // woken: the loop saw the socket readable just now
  bool OnWritable();
  void ArmRead();
  void EndBackoff();
  void Finish();
  void WatchRead(bool on) { Watch(on, m_watchingWrite); }
  void WatchWrite(bool on) { Watch(m_watchingRead, on); }
  void Watch(bool read, bool write);

  CAsyncSocket& m_owner;
  const int m_fd;
  const std::uint64_t m_serial;
  State m_state = State::Idle;
  bool m_watchingRead = false;         // what the readiness set watches the descriptor for
  bool m_watchingWrite = false;        // only while connecting, or blocked in a send
  bool m_inSet = false;
  bool m_readArmed = false;            // the program has answered the last read-side notification
  bool m_sendBlocked = false;
  bool m_backingOff = false;           // accepting ran out of descriptors a moment ago
  bool m_receivingShut = false;
  DWORD m_closeError = 0;              // the error a receive or send took from the socket
};
