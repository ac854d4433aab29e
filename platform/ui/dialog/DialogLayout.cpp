#include "platform/ui/dialog/DialogLayout.h"

#include <algorithm>

namespace ui {

DialogLayout::DialogLayout(const DialogTemplate& t, const BaseUnits& units)
    : m_designed(ToPixels(units, 0, 0, t.cx, t.cy).size()) {
  m_entries.reserve(t.itemCount);
  for (std::size_t i = 0; i < t.itemCount; ++i) {
    const DialogItem& item = t.items[i];
    // Above in the template's own units, so that rounding to pixels cannot make neighbours overlap.
    int sharesAbove = 0;
    for (std::size_t j = 0; j < t.itemCount; ++j) {
      if (t.items[j].y + t.items[j].cy <= item.y) sharesAbove += t.items[j].stretch.downShare;
    }
    m_entries.push_back({ToPixels(units, item.x, item.y, item.cx, item.cy), item.stretch.across, sharesAbove,
                         item.stretch.downShare});
    m_totalShares += item.stretch.downShare;
  }
}

std::vector<QRect> DialogLayout::Place(const QSize& client) const {
  const int extraWidth = std::max(0, client.width() - m_designed.width());
  const int extraHeight = std::max(0, client.height() - m_designed.height());
  // The extra height given to the shares up to a point: each control's top and bottom are taken
  // from it, so the pieces add up to the whole with no pixel lost or counted twice.
  const auto down = [&](int shares) { return m_totalShares > 0 ? MulDiv(extraHeight, shares, m_totalShares) : 0; };
  std::vector<QRect> placed;
  placed.reserve(m_entries.size());
  for (const Entry& entry : m_entries) {
    QRect rect = entry.designed;
    switch (entry.across) {
      case Across::Stay:
        break;
      case Across::Stretch:
        rect.setWidth(rect.width() + extraWidth);
        break;
      case Across::KeepRight:
        rect.translate(extraWidth, 0);
        break;
      case Across::Centre:
        rect.translate(extraWidth / 2, 0);
        break;
    }
    const int top = down(entry.sharesAbove);
    rect.translate(0, top);
    rect.setHeight(rect.height() + down(entry.sharesAbove + entry.share) - top);
    placed.push_back(rect);
  }
  return placed;
}

}  // namespace ui
