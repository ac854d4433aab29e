#pragma once
// What a list view sees of a sorted list box's lines: the rows it was last told of, each read
// from the store on demand through the changes still pending. Owns neither the lines nor the
// view; the list box tells it when to pass the pending changes on.
#include <QAbstractListModel>
#include <QFont>
#include <QString>
#include <functional>

#include "platform/ui/lists/PendingRowChanges.h"
#include "platform/lines/SortedLines.h"

namespace ui {

class ListModel : public QAbstractListModel {
 public:
  ListModel(const SortedLines& lines, int rowHeight) : m_lines(lines), m_rowHeight(rowHeight) {}

  int rowCount(const QModelIndex& parent = QModelIndex()) const override { return parent.isValid() ? 0 : m_shown; }
  QVariant data(const QModelIndex& index, int role) const override;

  // The store gained or lost the line at row (its index at that moment).
  void LineInserted(int row) { m_pending.Inserted(row); }
  void LineRemoved(int row) { m_pending.Removed(row); }
  std::size_t PendingChanges() const { return m_pending.Count(); }
  // Each row's tooltip and accessible description from then on, asked by store index each time
  // one is wanted; without it the tooltip is the line itself and there is no description.
  void SetTips(std::function<QString(int)> tip) { m_tip = std::move(tip); }
  // The font of the rows the test picks by store index (hex rows, whose columns must line up);
  // the others keep the view's.
  void SetFontOf(std::function<bool(int)> picked, const QFont& font) {
    m_fontPicked = std::move(picked);
    m_pickedFont = font;
  }

  // Tells the view of the pending changes as the rows they inserted or removed, so that row
  // objects held elsewhere (assistive technology) stay valid.
  void PassChangesOn();
  // Tells the view that every row may have changed: for a list emptied at once (Clear), whose
  // row objects go with their lines anyway.
  void Rebuild();

  // The store's index of the line the view shows at row; -1 when that line is gone.
  int StoreRow(int row) const;

 private:
  const SortedLines& m_lines;
  int m_rowHeight;
  int m_shown = 0;
  PendingRowChanges m_pending;
  std::function<QString(int)> m_tip;
  std::function<bool(int)> m_fontPicked;
  QFont m_pickedFont;
};

}  // namespace ui
