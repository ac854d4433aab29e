#pragma once
// Text between the programs' UTF-16 strings and the toolkit's, which are UTF-16 too: no
// conversion, only a change of type.
#include <QString>
#include <algorithm>
#include <string_view>

#include "platform/text/WinTypes.h"

namespace ui {

inline QString ToQString(std::u16string_view text) {
  return QString::fromUtf16(text.data(), static_cast<qsizetype>(text.size()));
}

inline QString ToQString(LPCWSTR text) { return text ? ToQString(std::u16string_view(text)) : QString(); }

inline std::u16string_view ToView(const QString& text) {
  return {reinterpret_cast<const char16_t*>(text.utf16()), static_cast<std::size_t>(text.size())};
}

// WM_GETTEXT: copies as much as fits in a buffer of `capacity` characters, with its terminator;
// returns the number of characters copied.
inline LRESULT CopyTextOut(const QString& text, WPARAM capacity, LPARAM buffer) {
  auto* out = reinterpret_cast<LPWSTR>(buffer);
  if (!out || capacity == 0) return 0;
  const std::size_t count = std::min<std::size_t>(static_cast<std::size_t>(text.size()), capacity - 1);
  const std::u16string_view view = ToView(text);
  std::copy_n(view.data(), count, out);
  out[count] = u'\0';
  return static_cast<LRESULT>(count);
}

}  // namespace ui
