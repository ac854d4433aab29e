#pragma once
// The texts sent from a send field, newest last, and the walk through them with Up and Down as a
// shell does it. No window: the field shows what the walk gives.
#include <cstddef>
#include <deque>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace ui {

class SendHistory {
 public:
  static constexpr std::size_t kCapacity = 100;

  // The texts kept from earlier runs, oldest first; only the newest kCapacity stay.
  void Restore(const std::vector<std::u16string>& texts);
  // A text that was sent becomes the newest entry unless it is empty or equals the newest one.
  // False when nothing was added. Any walk ends: the next Up starts from the newest entry.
  bool Add(std::u16string_view text);
  const std::deque<std::u16string>& Entries() const { return m_entries; }

  // Up: the entry before the one shown, given the field's text (kept, when the walk starts there,
  // for Down to bring back). None at the oldest entry, or with no history.
  std::optional<std::u16string> Up(std::u16string_view fieldText);
  // Down: the entry after the one shown, or past the newest the text typed before the walk
  // started. None when the field already shows that typed text.
  std::optional<std::u16string> Down();

 private:
  std::deque<std::u16string> m_entries;
  std::size_t m_shown = 0;  // index of the entry shown; == size() while the typed text is shown
  std::u16string m_typed;
};

}  // namespace ui
