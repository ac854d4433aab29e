#include "platform/ui/lists/MessageWindow.h"

#include <QClipboard>
#include <QDialogButtonBox>
#include <QFontDatabase>
#include <QGuiApplication>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>
#include <optional>
#include <string>

#include "platform/text/HexDump.h"
#include "platform/ui/Text.h"

namespace ui {
namespace {

// Wide enough for a dump line (79 characters) and a little margin.
constexpr int kDumpColumns = 84;
constexpr int kShownLines = 24;

QPlainTextEdit* ReadOnlyText(QWidget* parent, const QString& name, const QString& text, bool wrap) {
  auto* field = new QPlainTextEdit(parent);
  field->setReadOnly(true);
  field->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
  field->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
  field->setLineWrapMode(wrap ? QPlainTextEdit::WidgetWidth : QPlainTextEdit::NoWrap);
  // A hex row has no blanks to break at for pages on end: break anywhere rather than overflow.
  field->setWordWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
  field->setAccessibleName(name);
  field->setPlainText(text);
  return field;
}

}  // namespace

MessageWindow::MessageWindow(QWidget* parent, const QString& row, int hexFrom) : QDialog(parent), m_row(row) {
  // Tests find the window by this name (platform/testing).
  setObjectName(QStringLiteral("MessageWindow"));
  setWindowTitle(QStringLiteral("Message"));
  setAttribute(Qt::WA_DeleteOnClose);
  setSizeGripEnabled(true);

  std::optional<std::string> bytes;
  if (hexFrom >= 0 && hexFrom <= row.size()) bytes = HexRowBytes(ToView(row).substr(static_cast<std::size_t>(hexFrom)));

  auto* layout = new QVBoxLayout(this);
  QPlainTextEdit* text = ReadOnlyText(this, QStringLiteral("Message"), row, true);
  layout->addWidget(text, 1);
  if (bytes) {
    QPlainTextEdit* dump = ReadOnlyText(this, QStringLiteral("Dump"), QString::fromStdString(HexDumpLines(*bytes)), false);
    layout->addWidget(dump, 2);
  }
  const QString length = bytes ? QStringLiteral("%1 bytes").arg(bytes->size()) : QStringLiteral("%1 characters").arg(row.size());
  auto* lengthLabel = new QLabel(length, this);
  // Read out as what it says; tests find it by its object name.
  lengthLabel->setObjectName(QStringLiteral("Length"));
  lengthLabel->setTextInteractionFlags(Qt::TextSelectableByMouse);
  layout->addWidget(lengthLabel);

  auto* buttons = new QDialogButtonBox(this);
  QPushButton* copy = buttons->addButton(QStringLiteral("Copy"), QDialogButtonBox::ActionRole);
  QPushButton* close = buttons->addButton(QStringLiteral("Close"), QDialogButtonBox::RejectRole);
  // Enter in the text must not close the window or copy: neither button is a default.
  copy->setAutoDefault(false);
  close->setAutoDefault(false);
  connect(copy, &QPushButton::clicked, this, [this] { QGuiApplication::clipboard()->setText(m_row); });
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
  layout->addWidget(buttons);

  const QFontMetrics metrics(text->font());
  resize(metrics.horizontalAdvance(QLatin1Char('0')) * kDumpColumns + 40, metrics.lineSpacing() * kShownLines);
  text->setFocus(Qt::OtherFocusReason);
}

MessageWindow* MessageWindow::Show(QWidget* parent, const QString& row, int hexFrom) {
  auto* window = new MessageWindow(parent, row, hexFrom);
  window->show();
  window->raise();
  window->activateWindow();
  return window;
}

}  // namespace ui
