/*
 * Shows one reply rule in a form, tries it live against a typed message, and closes with OK only
 * when the program accepts it. DoModal fills the widgets from m_rule and then connects them. One
 * lambda, read, turns the fields back into a rule for the test line, for the check on OK and for
 * the result, so all three work from the same reading. The when choice travels as a plain index
 * between the enum, the text table and the combo box.
 */
#include "platform/ui/dialog/RuleDialog.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QSpinBox>

#include "platform/ui/Text.h"
#include "platform/ui/dialog/MessageBoxes.h"

namespace {

// Indexed by the value of RuleWhen and used in the same order for the combo box, so a changed
// order here changes what a chosen entry means.
constexpr const char16_t* kWhenTexts[] = {u"is", u"starts with", u"contains", u"ends with", u"matches"};

QString FromView(const std::u16string& text) { return ui::ToQString(std::u16string_view(text)); }
std::u16string ToText(const QString& text) { return std::u16string(ui::ToView(text)); }

// A row of the form whose label, without its mnemonic and colon, is the field's accessible name.
void AddRow(QFormLayout& form, const QString& label, QWidget* field) {
  QString name = label;
  // "&Delay (ms)" becomes the accessible name "Delay (ms)", while the label shows it with the
  // mnemonic and a colon.
  name.remove(u'&');
  field->setAccessibleName(name);
  auto* shown = new QLabel(label + u':', form.parentWidget());
  // The buddy is what lets the label's mnemonic move the focus to the field.
  shown->setBuddy(field);
  form.addRow(shown, field);
}

}  // namespace

// There is no range check: the value must be one of the table's five, 0 to 4.
const char16_t* RuleWhenText(RuleWhen when) { return kWhenTexts[static_cast<int>(when)]; }

int CRuleDialog::DoModal() {
  QDialog dialog(m_pParent);
  // Tests find the dialog by this name (platform/testing).
  dialog.setObjectName(QStringLiteral("RuleDialog"));
  dialog.setWindowTitle(QStringLiteral("Rule"));
  dialog.setWindowModality(Qt::WindowModal);
  dialog.setMinimumWidth(460);

  auto* name = new QLineEdit(FromView(m_rule.name), &dialog);
  // Only a placeholder, so a name left blank is stored as empty and the rule goes on being shown
  // by its number.
  name->setPlaceholderText(QStringLiteral("Rule %1").arg(m_nNumber));
  auto* when = new QComboBox(&dialog);
  for (const char16_t* text : kWhenTexts) when->addItem(ui::ToQString(std::u16string_view(text)));
  when->setCurrentIndex(static_cast<int>(m_rule.when));
  auto* pattern = new QLineEdit(FromView(m_rule.pattern), &dialog);
  // Check boxes carry their own label, so that its mnemonic toggles them as a person expects.
  auto* hex = new QCheckBox(QStringLiteral("He&x"), &dialog);
  hex->setAccessibleName(QStringLiteral("Hex"));
  hex->setChecked(m_rule.hex);
  auto* reply = new QLineEdit(FromView(m_rule.reply), &dialog);
  auto* delay = new QSpinBox(&dialog);
  delay->setRange(0, kMaxReplyDelayMs);
  // A stored delay outside the range is shown as the nearest bound, so -5 appears as 0, and OK
  // then stores the 0.
  delay->setValue(std::clamp(m_rule.delayMs, 0, kMaxReplyDelayMs));
  // By default a spin box goes back to its previous value when the typed one is out of range; this
  // takes the nearest bound instead.
  delay->setCorrectionMode(QAbstractSpinBox::CorrectToNearestValue);
  auto* enabled = new QCheckBox(QStringLiteral("&Enabled"), &dialog);
  enabled->setAccessibleName(QStringLiteral("Enabled"));
  enabled->setChecked(m_rule.enabled);
  auto* test = new QLineEdit(&dialog);
  // Read-only text rather than a label: a screen reader reads it by its name, and it can be copied.
  auto* testLine = new QLineEdit(&dialog);
  testLine->setReadOnly(true);
  testLine->setFrame(false);
  testLine->setAccessibleName(QStringLiteral("Test result"));
  testLine->setStyleSheet(QStringLiteral("background: transparent"));

  auto* form = new QFormLayout(&dialog);
  AddRow(*form, QStringLiteral("&Name"), name);
  AddRow(*form, QStringLiteral("&When"), when);
  AddRow(*form, QStringLiteral("&Pattern"), pattern);
  form->addRow(QString(), hex);
  AddRow(*form, QStringLiteral("&Reply"), reply);
  AddRow(*form, QStringLiteral("&Delay (ms)"), delay);
  form->addRow(QString(), enabled);
  AddRow(*form, QStringLiteral("&Test"), test);
  form->addRow(QString(), testLine);
  form->addRow(new QLabel(QStringLiteral("Pattern and Reply take escapes (\\n \\r \\t \\0 \\\\ \\xHH), or hex pairs "
                                         "with Hex on;\n\"matches\" takes a regular expression. Reply tokens: "
                                         "{{rx}} {{rx:O:L}} {{rx:O}} {{1}}..{{9}} {{counter}} {{time}}"),
                          &dialog));
  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &dialog);
  form->addRow(buttons);

  // Starts from a fresh ReplyRuleSettings and not from m_rule, so a setting without a field here
  // would come back as its default.
  const auto read = [&] {
    ReplyRuleSettings rule;
    rule.name = ToText(name->text());
    rule.when = static_cast<RuleWhen>(when->currentIndex());
    rule.pattern = ToText(pattern->text());
    rule.hex = hex->isChecked();
    rule.reply = ToText(reply->text());
    // Makes the spin box settle text still being typed, so that value() matches what the field
    // shows.
    delay->interpretText();
    rule.delayMs = delay->value();
    rule.enabled = enabled->isChecked();
    return rule;
  };
  // The Test line follows every field at once: the person sees what the rule does before it does.
  const auto showTest = [&] {
    const CString line = m_reader.TestLine(read(), m_nHits, CString(ToText(test->text())));
    testLine->setText(ui::ToQString(line.view()));
  };
  // These three fields, and Hex and When below, are what refresh the test line.
  for (QLineEdit* field : {pattern, reply, test}) QObject::connect(field, &QLineEdit::textChanged, &dialog, showTest);
  QObject::connect(hex, &QCheckBox::toggled, &dialog, showTest);
  QObject::connect(when, &QComboBox::currentIndexChanged, &dialog, showTest);
  QObject::connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
  // OK does not close the dialog by itself: accept() runs only after an empty refusal, and
  // otherwise the fields stay as typed.
  QObject::connect(buttons, &QDialogButtonBox::accepted, &dialog, [&] {
    std::string field;
    const CString refusal = m_reader.Refusal(read(), field);
    if (refusal.IsEmpty()) {
      dialog.accept();
      return;
    }
    QMessageBox box(QMessageBox::Warning, ui::ToQString(ui::ApplicationName().view()), ui::ToQString(refusal.view()),
                    QMessageBox::Ok, &dialog);
    box.exec();
    // Any answer other than "reply", an empty one included, puts the blame on the pattern.
    QLineEdit* blamed = field == "reply" ? reply : pattern;
    blamed->setFocus(Qt::OtherFocusReason);
    // With the text selected, typing replaces it at once.
    blamed->selectAll();
  });
  // The fields were filled before the signals were connected, so the first line has to be asked
  // for here.
  showTest();

  name->setFocus(Qt::OtherFocusReason);
  if (dialog.exec() != QDialog::Accepted) return IDCANCEL;
  // The widgets outlive exec(), so this reads the same fields the refusal check has just passed.
  m_rule = read();
  return IDOK;
}
