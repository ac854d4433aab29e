#pragma once
// Where a dialog's controls go when its window is larger than designed: pure geometry, from the
// template's own coordinates and each entry's stretch. Knows nothing of widgets.
#include <QRect>
#include <QSize>
#include <vector>

#include "platform/ui/DialogTemplate.h"
#include "platform/ui/dialog/DialogUnits.h"

namespace ui {

class DialogLayout {
 public:
  DialogLayout() = default;
  DialogLayout(const DialogTemplate& dialogTemplate, const BaseUnits& units);

  // The client area as designed: the smallest the window may be.
  QSize DesignedSize() const { return m_designed; }
  // Each control's rectangle, in template order, for a client area of that size; a size below the
  // designed one counts as the designed one.
  std::vector<QRect> Place(const QSize& client) const;

 private:
  struct Entry {
    QRect designed;  // pixels
    Across across;
    int sharesAbove;  // the down shares of the controls wholly above this one
    int share;
  };

  QSize m_designed;
  std::vector<Entry> m_entries;
  int m_totalShares = 0;
};

}  // namespace ui
