#include "platform/ui/dialog/SplitDialog.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <algorithm>
#include <functional>
#include <string>

namespace ui {
namespace {

// A field and the label that names it, also as the field's accessible name.
template <class Field>
Field* AddRow(QDialog& dialog, QFormLayout& form, const QString& label, Field* field) {
  field->setAccessibleName(label);
  auto* text = new QLabel(label + QLatin1Char(':'), &dialog);
  text->setBuddy(field);
  form.addRow(text, field);
  return field;
}

// As Repeat Send's: a value typed outside the range becomes the nearest one when it is read.
QSpinBox* NumberField(QDialog& dialog, int minimum, int maximum, int value) {
  auto* field = new QSpinBox(&dialog);
  field->setRange(minimum, maximum);
  field->setValue(std::clamp(value, minimum, maximum));
  field->setCorrectionMode(QAbstractSpinBox::CorrectToNearestValue);
  return field;
}

QString Title(SplitKind kind) {
  switch (kind) {
    case SplitKind::Delimiter:
      return QStringLiteral("At Delimiter");
    case SplitKind::Length:
      return QStringLiteral("By Length Field");
    case SplitKind::Fixed:
      return QStringLiteral("By Fixed Length");
    case SplitKind::Pause:
      return QStringLiteral("After a Pause");
    case SplitKind::Read:
      break;
  }
  return QStringLiteral("Split Into Messages");
}

}  // namespace

std::optional<SplitChoice> AskSplitValues(QWidget* parent, SplitKind kind, const SplitChoice& current) {
  if (kind == SplitKind::Read) return SplitChoice();
  SplitChoice choice = current.kind == kind ? current : SplitChoice();
  choice.kind = kind;
  if (kind == SplitKind::Delimiter && choice.delimiter.empty()) choice.delimiter = "\n";

  QDialog dialog(parent);
  // Tests find the dialog by this name (platform/testing).
  dialog.setObjectName(QStringLiteral("SplitDialog"));
  dialog.setWindowTitle(Title(kind));
  dialog.setWindowModality(parent ? Qt::WindowModal : Qt::ApplicationModal);
  auto* form = new QFormLayout(&dialog);
  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &dialog);
  QObject::connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
  QObject::connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);

  QWidget* first = nullptr;
  std::function<void()> read;
  switch (kind) {
    case SplitKind::Delimiter: {
      auto* typed = AddRow(dialog, *form, QStringLiteral("Delimiter"), new QLineEdit(&dialog));
      typed->setText(QString::fromStdString(HexPairs(choice.delimiter)));
      auto* hex = new QCheckBox(QStringLiteral("Typed as hex (else text with \\n \\r \\t \\0 \\\\ \\xHH)"), &dialog);
      hex->setChecked(true);
      hex->setAccessibleName(QStringLiteral("Hex"));
      form->addRow(hex);
      auto* problem = new QLabel(&dialog);
      problem->setAccessibleName(QStringLiteral("Problem"));
      form->addRow(problem);
      const auto check = [=] {
        std::string why;
        const bool good = ParseDelimiter(typed->text().toStdString(), hex->isChecked(), &why).has_value();
        problem->setText(good ? QString() : QString::fromStdString(why));
        buttons->button(QDialogButtonBox::Ok)->setEnabled(good);
      };
      QObject::connect(typed, &QLineEdit::textChanged, &dialog, check);
      QObject::connect(hex, &QCheckBox::toggled, &dialog, check);
      check();
      read = [=, &choice] { choice.delimiter = *ParseDelimiter(typed->text().toStdString(), hex->isChecked()); };
      first = typed;
      break;
    }
    case SplitKind::Length: {
      auto* offset = AddRow(dialog, *form, QStringLiteral("Offset"),
                            NumberField(dialog, 0, static_cast<int>(kMaxLengthOffset), static_cast<int>(choice.offset)));
      auto* size = AddRow(dialog, *form, QStringLiteral("Size"), new QComboBox(&dialog));
      size->addItems({QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("4"), QStringLiteral("varint")});
      size->setCurrentIndex(choice.fieldSize == 0 ? 3 : choice.fieldSize == 4 ? 2 : choice.fieldSize == 2 ? 1 : 0);
      auto* order = AddRow(dialog, *form, QStringLiteral("Byte order"), new QComboBox(&dialog));
      order->addItems({QStringLiteral("big-endian"), QStringLiteral("little-endian")});
      order->setCurrentIndex(choice.bigEndian ? 0 : 1);
      auto* adjust = AddRow(dialog, *form, QStringLiteral("Adjust"),
                            NumberField(dialog, -kMaxLengthAdjust, kMaxLengthAdjust, choice.adjust));
      form->addRow(new QLabel(QStringLiteral("A message is offset + size + the field's value + adjust bytes."), &dialog));
      read = [=, &choice] {
        offset->interpretText();
        adjust->interpretText();
        constexpr std::uint32_t kSizes[] = {1, 2, 4, 0};
        choice.offset = static_cast<std::uint32_t>(offset->value());
        choice.fieldSize = kSizes[std::clamp(size->currentIndex(), 0, 3)];
        choice.bigEndian = order->currentIndex() == 0;
        choice.adjust = adjust->value();
      };
      first = offset;
      break;
    }
    case SplitKind::Fixed: {
      auto* length = AddRow(dialog, *form, QStringLiteral("Length (bytes)"),
                            NumberField(dialog, 1, static_cast<int>(kMaxMessageBytes), static_cast<int>(choice.fixedLength)));
      read = [=, &choice] {
        length->interpretText();
        choice.fixedLength = static_cast<std::uint32_t>(length->value());
      };
      first = length;
      break;
    }
    case SplitKind::Pause: {
      auto* pause = AddRow(dialog, *form, QStringLiteral("Pause (ms)"),
                           NumberField(dialog, static_cast<int>(kMinPauseMs), static_cast<int>(kMaxPauseMs),
                                       static_cast<int>(choice.pauseMs)));
      read = [=, &choice] {
        pause->interpretText();
        choice.pauseMs = static_cast<std::uint32_t>(pause->value());
      };
      first = pause;
      break;
    }
    case SplitKind::Read:
      break;
  }
  form->addRow(buttons);
  if (first) first->setFocus(Qt::OtherFocusReason);
  if (auto* edit = qobject_cast<QLineEdit*>(first)) edit->selectAll();
  if (auto* number = qobject_cast<QSpinBox*>(first)) number->selectAll();
  if (dialog.exec() != QDialog::Accepted) return std::nullopt;
  read();
  return choice;
}

}  // namespace ui
