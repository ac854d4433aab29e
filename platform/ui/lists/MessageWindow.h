#pragma once
// A list row seen whole: a window of the layer's titled "Message", beside the program's window,
// with the row's text in a monospaced font wrapped at the window's width, for a hex row a dump of
// its bytes as hexdump -C lays them out, the row's length, and Copy and Close. It holds a copy of
// the row, so rows that arrive meanwhile change nothing in it. Closes on Escape; deletes itself
// when closed.
#include <QDialog>
#include <QString>

namespace ui {

class MessageWindow : public QDialog {
 public:
  // hexFrom: where a hex row's pairs begin; negative for a text row.
  MessageWindow(QWidget* parent, const QString& row, int hexFrom);

  // The window for the row, shown and brought to the front.
  static MessageWindow* Show(QWidget* parent, const QString& row, int hexFrom);

 private:
  QString m_row;
};

}  // namespace ui
