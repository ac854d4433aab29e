/*
 * Pairs by position alone: for each field or list it scans all the static items and keeps the one
 * with the smallest gap above. A label is not used up by a match, so it may name several controls.
 */
#include "platform/ui/dialog/LabelPairing.h"

#include <cstdlib>
#include <limits>

namespace ui {
namespace {

constexpr int kMaxLeftOffset = 10;
constexpr int kMaxGapAbove = 20;

bool TakesLabel(ControlKind kind) {
  return kind == ControlKind::Edit || kind == ControlKind::IPAddress || kind == ControlKind::ListBox;
}

}  // namespace

std::vector<int> PairLabels(const DialogItem* items, std::size_t count) {
  std::vector<int> labels(count, -1);
  for (std::size_t c = 0; c < count; ++c) {
    if (!TakesLabel(items[c].kind)) continue;
    int bestGap = std::numeric_limits<int>::max();
    for (std::size_t l = 0; l < count; ++l) {
      const DialogItem& label = items[l];
      if (label.kind != ControlKind::Static) continue;
      // A label at y 10 with height 8 is 12 above a field at y 30; one reaching below the field's
      // top gives a negative gap and is refused.
      const int gap = items[c].y - (label.y + label.cy);
      if (std::abs(label.x - items[c].x) > kMaxLeftOffset || gap < 0 || gap > kMaxGapAbove) continue;
      // On a tie the earlier item stays.
      if (gap < bestGap) {
        bestGap = gap;
        labels[c] = static_cast<int>(l);
      }
    }
  }
  return labels;
}

std::u16string NameFromLabel(std::u16string_view label) {
  std::u16string name;
  for (std::size_t i = 0; i < label.size(); ++i) {
    if (label[i] == u'&') {
      // "A && &B:" becomes "A & B".
      if (i + 1 < label.size() && label[i + 1] == u'&') name += u'&', ++i;
      continue;
    }
    name += label[i];
  }
  while (!name.empty() && (name.back() == u' ' || name.back() == u':')) name.pop_back();
  return name;
}

}  // namespace ui
