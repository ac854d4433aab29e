#pragma once
// The memory limit of the message lists: what their stored lines take, against the limit. At
// the limit, and whenever a line could not be stored, reading pauses on every connection (the
// reactor stops reading; the kernel and the peers hold the rest) and the log list says so once.
// Reading resumes when usage is back under 90 % and no line waits to be stored; lines waiting
// are tried again now and then, as memory may come free elsewhere. Owns neither
// the lists nor the reactor; the entry point makes one for a program, a test may make its own.
#include <QTimer>
#include <cstdint>
#include <memory>
#include <vector>

#include "platform/text/WinTypes.h"

namespace ui {

// A list that holds lines aside, as the budget sees it.
class LinesKeptAside {
 public:
  // Tries to store the lines held aside; true when none is left waiting.
  virtual bool StoreKeptAside() = 0;

 protected:
  ~LinesKeptAside() = default;
};

class LineBudget {
 public:
  // Becomes the current budget until it is destroyed.
  explicit LineBudget(std::uint64_t limitBytes);
  ~LineBudget();
  LineBudget(const LineBudget&) = delete;
  LineBudget& operator=(const LineBudget&) = delete;

  // The budget the lists count against; null when there is none (no limit).
  static LineBudget* Current();

  std::uint64_t Limit() const { return m_limit; }
  std::uint64_t Used() const { return m_used; }
  bool Paused() const { return m_paused; }

  // A list of the dialog window now stores that many bytes more (or fewer).
  void Changed(std::int64_t delta, HWND window);
  // The list could not store a line and keeps it aside until it fits.
  void KeptAside(LinesKeptAside& list, HWND window);
  void Forget(const LinesKeptAside& list);  // the list goes
  // Frees the memory held back so that a line whose store failed can still be kept aside;
  // false when it is gone already.
  bool GiveUpReserve();

 private:
  void Pause(HWND window);
  void ResumeIfRoom(HWND window);

  const std::uint64_t m_limit;
  LineBudget* const m_previous;
  std::uint64_t m_used = 0;
  bool m_paused = false;
  std::vector<LinesKeptAside*> m_waiting;  // lists holding lines aside
  std::unique_ptr<char[]> m_reserve;
  QTimer m_retry;  // tries the lines kept aside again
  HWND m_window = nullptr;  // told of resuming when a retry resumes
  bool m_resuming = false;
};

}  // namespace ui
