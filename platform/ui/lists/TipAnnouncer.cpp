/*
 * On each timer tick, compares the description of every row in the viewport with the one
 * remembered for the same line text, and sends an event where it differs or none is remembered.
 * Keying by text means that a line which merely moved to another row isn't told again.
 */
#include "platform/ui/lists/TipAnnouncer.h"

#include <QAbstractItemView>
#include <QAccessible>

namespace ui {
namespace {
constexpr int kAnnounceIntervalMs = 1000;
}

TipAnnouncer::TipAnnouncer(QAbstractItemView* view) : QObject(view), m_view(view) {
  m_timer.setInterval(kAnnounceIntervalMs);
  QObject::connect(&m_timer, &QTimer::timeout, this, [this] { Announce(); });
  m_timer.start();
}

void TipAnnouncer::Announce() {
  if (!QAccessible::isActive() || !m_view->isVisible()) {
    m_told.clear();  // whoever listens next has been told nothing
    return;
  }
  const QAbstractItemModel* model = m_view->model();
  const QRect shown = m_view->viewport()->rect();
  const QModelIndex top = m_view->indexAt(shown.topLeft());
  QHash<QString, QString> told;
  // With no row at the top corner the loop starts at rowCount and doesn't run.
  for (int row = top.isValid() ? top.row() : model->rowCount(); row < model->rowCount(); ++row) {
    const QModelIndex index = model->index(row, 0);
    if (!m_view->visualRect(index).intersects(shown)) break;
    const QString line = model->data(index, Qt::DisplayRole).toString();
    const QString description = model->data(index, Qt::AccessibleDescriptionRole).toString();
    const auto before = m_told.constFind(line);
    if (before == m_told.cend() || *before != description) {
      QAccessibleEvent changed(m_view, QAccessible::DescriptionChanged);
      changed.setChild(row);
      QAccessible::updateAccessibility(&changed);
    }
    told.insert(line, description);
  }
  // Rows that scrolled out are forgotten, so they are told afresh on return.
  m_told.swap(told);
}

}  // namespace ui
