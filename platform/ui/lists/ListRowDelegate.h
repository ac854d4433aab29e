#pragma once
// Draws a list row: the line's whole text on one line, each control character as a small boxed
// name (ControlMarks). Draws only what reaches into the row, so a long line costs no more than a
// short one.
#include <QStyledItemDelegate>

namespace ui {

class ListRowDelegate : public QStyledItemDelegate {
 public:
  using QStyledItemDelegate::QStyledItemDelegate;
  void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
};

}  // namespace ui
