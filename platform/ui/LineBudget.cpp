#include "platform/ui/LineBudget.h"

#include <algorithm>

#include "platform/CString.h"
#include "platform/LayerNotice.h"
#include "platform/MemoryLimit.h"
#include "platform/Wnd.h"
#include "platform/net/Reactor.h"
#include "platform/ui/ListBoxControl.h"

namespace ui {
namespace {

LineBudget* g_current = nullptr;

// Reading resumes only well below the limit, so that it does not pause again at the next read.
constexpr std::uint64_t kResumePercent = 90;

void Notify(HWND window, const CString& text) {
  SendMessageW(window, WM_LAYER_NOTICE, reinterpret_cast<WPARAM>(&text), 0);
}

void PauseReactor(bool paused) {
  if (net::Reactor* reactor = net::Reactor::Current()) reactor->PauseReading(paused);
}

}  // namespace

LineBudget::LineBudget(std::uint64_t limitBytes) : m_limit(limitBytes), m_previous(g_current) { g_current = this; }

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

void LineBudget::KeptAside(ListBoxControl& list, HWND window) {
  if (std::find(m_waiting.begin(), m_waiting.end(), &list) == m_waiting.end()) m_waiting.push_back(&list);
  Pause(window);
}

void LineBudget::Forget(const ListBoxControl& list) { std::erase(m_waiting, &list); }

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
  if (!m_paused || m_used * 100 >= m_limit * kResumePercent) return;
  // Lines kept aside go in first; a list that still cannot store one keeps reading paused.
  const std::vector<ListBoxControl*> waiting = m_waiting;
  for (ListBoxControl* list : waiting) {
    if (list->StoreKeptAside()) std::erase(m_waiting, list);
  }
  if (!m_waiting.empty() || m_used * 100 >= m_limit * kResumePercent) return;
  m_paused = false;
  // Listed before anything read after it: the reactor delivers nothing until the loop turns.
  Notify(window, CString(u"Reading resumed."));
  PauseReactor(false);
}

}  // namespace ui
