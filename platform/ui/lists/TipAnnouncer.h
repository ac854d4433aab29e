#pragma once
// Tells assistive technology, once a second, of each shown row whose accessible description
// (the list's tip) has changed since it was last told: a screen reader keeps what it read until
// told, and the tip of a live connection changes with every read. Asks nothing while no
// assistive technology listens. A child of the view; knows rows only through the view's model.
#include <QHash>
#include <QObject>
#include <QString>
#include <QTimer>

class QAbstractItemView;

namespace ui {

class TipAnnouncer : public QObject {
 public:
  explicit TipAnnouncer(QAbstractItemView* view);

 private:
  void Announce();

  QAbstractItemView* m_view;
  QTimer m_timer;
  QHash<QString, QString> m_told;  // a row's line, and the description last told for it
};

}  // namespace ui
