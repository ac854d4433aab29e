#include "platform/ui/lists/ListModel.h"

#include <QSize>

#include "platform/ui/Text.h"

namespace ui {

QVariant ListModel::data(const QModelIndex& index, int role) const {
  if (!index.isValid()) return QVariant();
  switch (role) {
    case Qt::ToolTipRole:
    case Qt::AccessibleDescriptionRole:
      if (m_tip) {
        const int row = StoreRow(index.row());
        return row < 0 ? QVariant() : QVariant(m_tip(row));
      }
      if (role == Qt::AccessibleDescriptionRole) return QVariant();
      [[fallthrough]];
    case Qt::DisplayRole:
    case Qt::AccessibleTextRole: {
      // The original characters: the row's drawing turns control characters into marks itself.
      const int row = StoreRow(index.row());
      if (row < 0) return QVariant();
      return ToQString(std::u16string_view(m_lines.At(row)));
    }
    case Qt::FontRole: {
      if (!m_fontPicked) return QVariant();
      const int row = StoreRow(index.row());
      return row >= 0 && m_fontPicked(row) ? QVariant(m_pickedFont) : QVariant();
    }
    case Qt::SizeHintRole:
      // One height for every row: the view then never measures rows one by one. The width
      // spans the viewport in a list of one column.
      return QSize(1, m_rowHeight);
    default:
      return QVariant();
  }
}

int ListModel::StoreRow(int row) const {
  const int stored = m_pending.StoreRow(row);
  return stored < m_lines.Count() ? stored : -1;
}

void ListModel::PassChangesOn() {
  // Lines that only came (a flood) are told as the runs they form by now: lines taking turns
  // between a few places would otherwise be one change each, and every change costs the view and
  // assistive technology work of their own.
  m_pending.CoalesceInserts();
  while (!m_pending.Empty()) {
    const PendingRowChanges::Change change = m_pending.TakeOldest();
    const int last = change.first + change.count - 1;
    if (change.inserted) {
      beginInsertRows(QModelIndex(), change.first, last);
      m_shown += change.count;
      endInsertRows();
    } else {
      beginRemoveRows(QModelIndex(), change.first, last);
      m_shown -= change.count;
      endRemoveRows();
    }
  }
}

void ListModel::Rebuild() {
  beginResetModel();
  m_pending.Clear();
  m_shown = m_lines.Count();
  endResetModel();
}

}  // namespace ui
