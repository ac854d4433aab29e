/*
 * Builds one address control from four line edits in a frame and makes them act as a single field.
 * A key filter on each edit moves the focus between neighbours. The same clamping runs when a
 * field loses the focus and again before the address is read, so a reader need not wait for the
 * focus to leave. The window text and the address messages work on the same four edits, which are
 * the only store of the address. A blank field reads as 0 but stays blank, so the count of filled
 * fields can tell it from a typed 0.
 */
#include "platform/ui/dialog/IpAddressControl.h"

#include <QHBoxLayout>
#include <QIntValidator>
#include <QKeyEvent>
#include <QLabel>
#include <QStringList>

#include "platform/ui/Text.h"

namespace ui {
namespace {

// Moves on to the next field on a dot or a blank, and back to the previous one on Backspace in an
// empty field, as the Windows control does; digits beyond three move on by themselves.
class FieldKeys : public QObject {
 public:
  // Either neighbour may be null: the first field has none before it and the last none after it.
  FieldKeys(QLineEdit* previous, QLineEdit* next, QObject* parent) : QObject(parent), m_previous(previous), m_next(next) {}

  bool eventFilter(QObject* watched, QEvent* event) override {
    // The cast holds because the constructor installs this filter on line edits only.
    auto* field = static_cast<QLineEdit*>(watched);
    if (event->type() == QEvent::FocusOut) {
      // The validator lets "300" stand while it is typed; leaving the field settles it.
      const QString clamped = ClampedAddressField(field->text());
      if (clamped != field->text()) field->setText(clamped);
      return false;
    }
    if (event->type() != QEvent::KeyPress) return false;
    const auto* key = static_cast<QKeyEvent*>(event);
    if ((key->text() == QLatin1String(".") || key->text() == QLatin1String(" "))) {
      if (m_next && !field->text().isEmpty()) {
        m_next->setFocus(Qt::TabFocusReason);
        m_next->selectAll();
      }
      // Swallowed even when the focus stays put, in an empty field or the last one, so the dot or
      // blank does not reach the edit.
      return true;
    }
    if (key->key() == Qt::Key_Backspace && field->text().isEmpty() && m_previous) {
      m_previous->setFocus(Qt::BacktabFocusReason);
      m_previous->setCursorPosition(m_previous->text().size());
      return true;
    }
    return false;
  }

 private:
  QLineEdit* m_previous;
  QLineEdit* m_next;
};

}  // namespace

// One character other than a digit makes the whole field 0. "300" goes 3, 30, then 256 by the cap,
// and comes out as 255.
unsigned AddressFieldValue(const QString& text) {
  unsigned value = 0;
  for (const QChar c : text.trimmed()) {
    if (c < u'0' || c > u'9') return 0;
    // Past 255 the exact number no longer matters, and a long one must not overflow.
    value = std::min(value * 10 + (c.unicode() - u'0'), 256u);
  }
  return std::min(value, 255u);
}

// Leading zeros go as well: "007" becomes "7".
QString ClampedAddressField(const QString& text) {
  return text.isEmpty() ? text : QString::number(AddressFieldValue(text));
}

IpAddressControl::IpAddressControl(const DialogItem& item, HWND dialog, QWidget* parent)
    : Control(item, dialog), m_frame(new QFrame(parent)) {
  m_frame->setFrameStyle(QFrame::StyledPanel | QFrame::Sunken);
  m_frame->setAutoFillBackground(true);
  m_frame->setBackgroundRole(QPalette::Base);
  auto* layout = new QHBoxLayout(m_frame);
  layout->setContentsMargins(2, 0, 2, 0);
  layout->setSpacing(0);
  for (std::size_t i = 0; i < m_fields.size(); ++i) {
    auto* field = new QLineEdit(m_frame);
    field->setFrame(false);
    field->setAlignment(Qt::AlignCenter);
    field->setMaxLength(3);
    field->setValidator(new QIntValidator(0, 255, field));
    // Tab leaves the control as a whole: only the first field is a tab stop.
    field->setFocusPolicy(i == 0 ? Qt::StrongFocus : Qt::ClickFocus);
    m_fields[i] = field;
    if (i > 0) {
      auto* dot = new QLabel(QStringLiteral("."), m_frame);
      dot->setFocusPolicy(Qt::NoFocus);
      layout->addWidget(dot);
    }
    layout->addWidget(field, 1);
  }
  // A second pass, since each filter needs the fields on both sides to exist already. The field is
  // its filter's parent, so the two are deleted together.
  for (std::size_t i = 0; i < m_fields.size(); ++i) {
    QLineEdit* previous = i > 0 ? m_fields[i - 1] : nullptr;
    QLineEdit* next = i + 1 < m_fields.size() ? m_fields[i + 1] : nullptr;
    m_fields[i]->installEventFilter(new FieldKeys(previous, next, m_fields[i]));
    if (next) {
      // textEdited follows the user's edits only, so SetText and SetAddress do not move the focus.
      // The cursor test keeps a correction in the middle of a full field from jumping on.
      QObject::connect(m_fields[i], &QLineEdit::textEdited, next, [field = m_fields[i], next](const QString& text) {
        if (text.size() == 3 && field->cursorPosition() == 3) {
          next->setFocus(Qt::TabFocusReason);
          next->selectAll();
        }
      });
    }
  }
  m_frame->setFocusProxy(m_fields[0]);
  SetWidget(m_frame);
}

LRESULT IpAddressControl::Procedure(UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case IPM_SETADDRESS:
      SetAddress(static_cast<DWORD>(lParam));
      return TRUE;
    case IPM_GETADDRESS: {
      int filled = 0;
      const DWORD address = Address(&filled);
      // With a null lParam the address is not written, and the caller still gets the count of
      // filled fields.
      if (auto* out = reinterpret_cast<DWORD*>(lParam)) *out = address;
      return filled;
    }
    default:
      return Control::Procedure(message, wParam, lParam);
  }
}

QWidget* IpAddressControl::FocusTarget() const {
  for (QLineEdit* field : m_fields) {
    if (field->hasFocus()) return field;
  }
  return m_fields[0];
}

void IpAddressControl::FocusAndSelect() {
  m_fields[0]->setFocus(Qt::OtherFocusReason);
  m_fields[0]->selectAll();
}

void IpAddressControl::SetAccessibleName(const QString& name) {
  m_frame->setAccessibleName(name);
  // Each field is what a screen reader lands on; say which part of the address it holds.
  for (std::size_t i = 0; i < m_fields.size(); ++i) {
    m_fields[i]->setAccessibleName(name);
    m_fields[i]->setAccessibleDescription(QStringLiteral("Part %1 of 4").arg(i + 1));
  }
}

// Can be const because it changes the edits, not the pointers held here. Text is set only when it
// differs, as setText would move the cursor to the end.
void IpAddressControl::ClampFields() const {
  for (QLineEdit* field : m_fields) {
    const QString clamped = ClampedAddressField(field->text());
    if (clamped != field->text()) field->setText(clamped);
  }
}

QString IpAddressControl::Text() const {
  ClampFields();
  QStringList parts;
  for (const QLineEdit* field : m_fields) parts << QString::number(AddressFieldValue(field->text()));
  return parts.join(QLatin1Char('.'));
}

// A part that is missing or not a number leaves its field blank, and parts past the fourth are
// ignored: "10.0.300" gives 10, 0, 255 and a blank.
void IpAddressControl::SetText(const QString& text) {
  const QStringList parts = text.split(QLatin1Char('.'));
  for (std::size_t i = 0; i < m_fields.size(); ++i) {
    const qsizetype index = static_cast<qsizetype>(i);
    bool ok = false;
    const uint value = index < parts.size() ? parts[index].trimmed().toUInt(&ok) : 0;
    m_fields[i]->setText(ok ? QString::number(std::min(value, 255u)) : QString());
  }
}

void IpAddressControl::SetAddress(DWORD address) {
  for (std::size_t i = 0; i < m_fields.size(); ++i) {
    // The shifts are 24, 16, 8 and 0, so 0xC0A80001 fills the fields with 192, 168, 0 and 1.
    const DWORD value = (address >> (8 * (3 - i))) & 0xFF;
    m_fields[i]->setText(QString::number(value));
  }
}

DWORD IpAddressControl::Address(int* filledFields) const {
  ClampFields();
  DWORD address = 0;
  int filled = 0;
  for (const QLineEdit* field : m_fields) {
    if (!field->text().isEmpty()) ++filled;
    // A blank field still shifts in a 0, so the later ones keep their place: 10, blank, 0, 1 gives
    // 0x0A000001 with three filled.
    address = (address << 8) | AddressFieldValue(field->text());
  }
  *filledFields = filled;
  return address;
}

}  // namespace ui
