#include "platform/ui/dialog/RepeatSendDialog.h"

#include <QDialog>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QSpinBox>
#include <algorithm>
#include <climits>

#include "platform/ui/Window.h"
#include "platform/ui/Wnd.h"

namespace {

// A number field that takes only what its range allows; a value typed outside the range becomes
// the nearest one when it is read.
QSpinBox* NumberField(QWidget* parent, const QString& name, int minimum, int maximum, UINT value) {
  auto* field = new QSpinBox(parent);
  field->setRange(minimum, maximum);
  field->setValue(static_cast<int>(std::min<UINT>(std::max<UINT>(value, static_cast<UINT>(minimum)), static_cast<UINT>(maximum))));
  field->setCorrectionMode(QAbstractSpinBox::CorrectToNearestValue);
  field->setAccessibleName(name);
  return field;
}

}  // namespace

int CRepeatSendDialog::DoModal() {
  QWidget* parent = nullptr;
  if (ui::Window* owner = m_pOwner ? ui::Lookup(m_pOwner->m_hWnd) : nullptr) {
    parent = owner->Widget() ? owner->Widget()->window() : nullptr;
  }
  QDialog dialog(parent);
  // Tests find the dialog by this name (platform/testing).
  dialog.setObjectName(QStringLiteral("RepeatSendDialog"));
  dialog.setWindowTitle(QStringLiteral("Repeat Send"));
  dialog.setWindowModality(parent ? Qt::WindowModal : Qt::ApplicationModal);

  QSpinBox* every = NumberField(&dialog, QStringLiteral("Every (ms)"), static_cast<int>(kMinEvery),
                                static_cast<int>(kMaxEvery), m_nEvery);
  QSpinBox* times = NumberField(&dialog, QStringLiteral("Times"), 0, INT_MAX, m_nTimes);
  auto* form = new QFormLayout(&dialog);
  auto* everyLabel = new QLabel(QStringLiteral("&Every (ms):"), &dialog);
  everyLabel->setBuddy(every);
  form->addRow(everyLabel, every);
  auto* timesLabel = new QLabel(QStringLiteral("&Times:"), &dialog);
  timesLabel->setBuddy(times);
  form->addRow(timesLabel, times);
  form->addRow(new QLabel(QStringLiteral("Times 0 sends until Stop is pressed."), &dialog));

  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &dialog);
  QObject::connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
  QObject::connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
  form->addRow(buttons);

  every->setFocus(Qt::OtherFocusReason);
  every->selectAll();  // typing replaces the value shown
  if (dialog.exec() != QDialog::Accepted) return IDCANCEL;
  // What was typed last counts even when the field still has the focus.
  every->interpretText();
  times->interpretText();
  m_nEvery = static_cast<UINT>(every->value());
  m_nTimes = static_cast<UINT>(times->value());
  return IDOK;
}
