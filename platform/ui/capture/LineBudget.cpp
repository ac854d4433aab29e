#include "platform/ui/capture/LineBudget.h"

#include <algorithm>
#include <new>

#include "platform/text/CString.h"
#include "platform/ui/capture/LayerNotice.h"
#include "platform/ui/capture/MemoryLimit.h"
#include "platform/ui/WindowCalls.h"
#include "platform/net/Reactor.h"

namespace ui {
namespace {

LineBudget* g_current = nullptr;

// Reading resumes only well below the limit, so that it does not pause again at the next read.
constexpr std::uint64_t kResumePercent = 90;
// Enough for a few of the longest lines the programs add (a read of 8 KiB, as UTF-16 with its
// head), copied aside when storing them failed.
constexpr std::size_t kReserveBytes = std::size_t{1} << 20;
// Lines kept aside with the lists below the limit wait for memory to come free elsewhere; this
// often, storing them is tried again.
constexpr int kRetryIntervalMs = 100;

void Notify(HWND window, const CString& text) {
  SendMessageW(window, WM_LAYER_NOTICE, reinterpret_cast<WPARAM>(&text), 0);
}

void PauseReactor(bool paused) {
  if (net::Reactor* reactor = net::Reactor::Current()) reactor->PauseReading(paused);
}

}  // namespace

LineBudget::LineBudget(std::uint64_t limitBytes)
    : m_limit(limitBytes), m_previous(g_current), m_reserve(new(std::nothrow) char[kReserveBytes]) {
  g_current = this;
  m_retry.setSingleShot(true);
  m_retry.setInterval(kRetryIntervalMs);
  QObject::connect(&m_retry, &QTimer::timeout, [this] { ResumeIfRoom(m_window); });
}

LineBudget::~LineBudget() {
  if (g_current == this) g_current = m_previous;
  if (m_paused) PauseReactor(false);
}

LineBudget* LineBudget::Current() { return g_current; }

void LineBudget::Changed(std::int64_t delta, HWND window) {
  const auto magnitude = static_cast<std::uint64_t>(delta < 0 ? -delta : delta);
  m_used = delta < 0 ? m_used - std::min(m_used, magnitude) : m_used + magnitude;
  if (delta > 0 && m_used >= m_limit) Pause(window);
  if (delta < 0) ResumeIfRoom(window);
}

void LineBudget::KeptAside(LinesKeptAside& list, HWND window) {
  if (std::find(m_waiting.begin(), m_waiting.end(), &list) == m_waiting.end()) m_waiting.push_back(&list);
  m_window = window;
  Pause(window);
  m_retry.start();
}

void LineBudget::Forget(const LinesKeptAside& list) { std::erase(m_waiting, &list); }

bool LineBudget::GiveUpReserve() {
  if (!m_reserve) return false;
  m_reserve.reset();
  return true;
}

void LineBudget::Pause(HWND window) {
  if (m_paused) return;
  m_paused = true;
  PauseReactor(true);
  CString text;
  text.Format(u"Reading paused: the lists hold their limit of %d MB. Save and clear a list to go on.",
              static_cast<int>(m_limit / kMiB));
  Notify(window, text);
}

void LineBudget::ResumeIfRoom(HWND window) {
  // Storing a line aside measures the list, which comes back here.
  if (m_resuming || !m_paused || m_used * 100 >= m_limit * kResumePercent) return;
  // Lines kept aside go in first; a list that still cannot store one keeps reading paused.
  m_resuming = true;
  const std::vector<LinesKeptAside*> waiting = m_waiting;
  for (LinesKeptAside* list : waiting) {
    if (list->StoreKeptAside()) std::erase(m_waiting, list);
  }
  m_resuming = false;
  if (!m_waiting.empty()) m_retry.start();
  if (!m_waiting.empty() || m_used * 100 >= m_limit * kResumePercent) return;
  m_paused = false;
  if (!m_reserve) m_reserve.reset(new (std::nothrow) char[kReserveBytes]);
  // Listed before anything read after it: the reactor delivers nothing until the loop turns.
  Notify(window, CString(u"Reading resumed."));
  PauseReactor(false);
}

}  // namespace ui
