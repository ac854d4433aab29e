#pragma once
// Dorvel's "Reconnect Automatically": whether it is on (remembered from run to run; --reconnect
// turns it on for one run without saving), and the waits between attempts: 1, 2, 4, 8 and 16 s,
// then 30 s for as long as attempts fail. It only says when; the window connects and logs.
#include <chrono>

#include "platform/text/WinTypes.h"

class CAutoReconnect {
 public:
  // Reads the remembered choice and the command line.
  void Load();
  BOOL IsOn() const { return m_bOn; }
  // The menu's choice: applies at once and is remembered for later runs.
  void Choose(BOOL on);

  // The wait before the next attempt, in seconds; each call moves on to the next one.
  int NextWaitSeconds();
  // A connection was made: the next wait is the first again.
  void Connected() { m_nWaits = 0; }

  // How long one second of the waits lasts: a second, shortened only by tests.
  std::chrono::milliseconds m_second{1000};

 private:
  BOOL m_bOn = FALSE;
  int m_nWaits = 0;  // waits since the last connection was made
};
