/*
 * Edits an ordered list of reply rules in a modal window and hands the result back only when OK
 * ends it. DoModal copies the caller's rules and hit counts into a local Rows, and each button
 * changes that copy and then redraws the list from it through Fill. The check boxes are the one
 * piece of state that lives in the list widget, so ReadChecks must bring them into Rows before a
 * redraw, an export or the final hand-over. Rules and hits are paired by index, as are list rows
 * and rules, so every change of order or length has to touch both vectors.
 */
#include "platform/ui/dialog/ReplyRulesDialog.h"

#include <QDialog>
#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QMessageBox>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <cerrno>
#include <cstring>

#include "platform/ui/Text.h"
#include "platform/ui/Window.h"
#include "platform/ui/Wnd.h"
#include "platform/ui/dialog/FileDialogs.h"
#include "platform/ui/dialog/MessageBoxes.h"
#include "platform/ui/dialog/RuleDialog.h"
#include "platform/ui/lists/ReplacingFile.h"

namespace {

QString FromView(std::u16string_view text) { return ui::ToQString(text); }

// The rules as the dialog holds them while it is open.
struct Rows {
  std::vector<ReplyRuleSettings> rules;
  // Parallel to rules: hits[i] belongs to rules[i], and Fill indexes it without a check, so the
  // two must have the same length.
  std::vector<std::uint64_t> hits;
};

// Rebuilds the whole list, which drops the selection and any tick not yet read by ReadChecks.
// Callers select a row again afterwards.
void Fill(QTreeWidget& list, const Rows& rows) {
  list.clear();
  for (std::size_t i = 0; i < rows.rules.size(); ++i) {
    const ReplyRuleSettings& rule = rows.rules[i];
    auto* item = new QTreeWidgetItem(&list);
    item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
    item->setCheckState(0, rule.enabled ? Qt::Checked : Qt::Unchecked);
    // An unnamed rule is shown by its place, so index 2 reads "Rule 3", and the number changes
    // when the rule moves. The stored name stays empty.
    item->setText(1, rule.name.empty() ? QStringLiteral("Rule %1").arg(i + 1) : FromView(rule.name));
    item->setText(2, FromView(RuleWhenText(rule.when)));
    item->setText(3, FromView(rule.pattern));
    item->setText(4, FromView(rule.reply));
    item->setText(5, QString::number(rows.hits[i]));
  }
}

void ShowBox(QWidget* parent, const QString& text) {
  QMessageBox box(QMessageBox::Warning, ui::ToQString(ui::ApplicationName().view()), text, QMessageBox::Ok, parent);
  box.exec();
}

// The list's check boxes are the rules' Enabled, toggled where they are.
void ReadChecks(const QTreeWidget& list, Rows& rows) {
  // Rows are matched to rules by position, so this must run before rules are added, removed or
  // swapped, while the list still shows the same order.
  for (int i = 0; i < list.topLevelItemCount() && i < static_cast<int>(rows.rules.size()); ++i)
    rows.rules[static_cast<std::size_t>(i)].enabled = list.topLevelItem(i)->checkState(0) == Qt::Checked;
}

}  // namespace

int CReplyRulesDialog::DoModal() {
  QWidget* parent = nullptr;
  if (ui::Window* owner = m_pOwner ? ui::Lookup(m_pOwner->m_hWnd) : nullptr) {
    // The top-level window is taken, not the owner's own widget, so that the whole window is
    // blocked while the dialog is open.
    parent = owner->Widget() ? owner->Widget()->window() : nullptr;
  }
  QDialog dialog(parent);
  dialog.setObjectName(QStringLiteral("ReplyRulesDialog"));
  dialog.setWindowTitle(QStringLiteral("Edit Replies"));
  // With no parent there is no window to be modal to, so the dialog blocks the whole application
  // instead.
  dialog.setWindowModality(parent ? Qt::WindowModal : Qt::ApplicationModal);
  dialog.resize(720, 360);

  Rows rows{m_rules, m_hits};
  // Evens out the lengths: three rules with two hit counts give the third rule 0, and surplus
  // counts are dropped.
  rows.hits.resize(rows.rules.size(), 0);

  auto* list = new QTreeWidget(&dialog);
  list->setAccessibleName(QStringLiteral("Rules"));
  list->setHeaderLabels({QStringLiteral("Enabled"), QStringLiteral("Name"), QStringLiteral("When"),
                         QStringLiteral("Pattern"), QStringLiteral("Reply"), QStringLiteral("Hits")});
  list->setRootIsDecorated(false);
  list->setUniformRowHeights(true);
  list->setSelectionMode(QAbstractItemView::SingleSelection);
  // The spare width goes to Pattern and Reply, columns 3 and 4 of the labels above, and not to
  // Hits at the end.
  list->header()->setStretchLastSection(false);
  list->header()->setSectionResizeMode(3, QHeaderView::Stretch);
  list->header()->setSectionResizeMode(4, QHeaderView::Stretch);

  const auto makeButton = [&](const QString& text) {
    auto* button = new QPushButton(text, &dialog);
    // Push buttons in a QDialog are auto-default, so one of these could otherwise take Enter in
    // place of OK.
    button->setAutoDefault(false);
    QString name = text;
    // remove() changes the string in place, hence the copy: the button keeps "Re&move" with its
    // mnemonic and is announced as "Remove".
    button->setAccessibleName(name.remove(u'&'));
    return button;
  };
  QPushButton* add = makeButton(QStringLiteral("&Add\u2026"));
  QPushButton* edit = makeButton(QStringLiteral("&Edit\u2026"));
  QPushButton* remove = makeButton(QStringLiteral("Re&move"));
  QPushButton* up = makeButton(QStringLiteral("Move &Up"));
  QPushButton* down = makeButton(QStringLiteral("Move &Down"));
  QPushButton* import = makeButton(QStringLiteral("&Import\u2026"));
  QPushButton* exportButton = makeButton(QStringLiteral("E&xport\u2026"));
  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &dialog);

  auto* side = new QVBoxLayout;
  for (QPushButton* button : {add, edit, remove, up, down, import, exportButton}) side->addWidget(button);
  side->addStretch();
  auto* body = new QHBoxLayout;
  body->addWidget(list, 1);
  body->addLayout(side);
  auto* layout = new QVBoxLayout(&dialog);
  layout->addLayout(body);
  layout->addWidget(buttons);

  const auto current = [&] { return list->currentItem() ? list->indexOfTopLevelItem(list->currentItem()) : -1; };
  // Redraws from rows and selects the given row. An index outside the list, such as -1 for an
  // empty one, selects nothing, and the four buttons that need a row are then disabled.
  const auto show = [&](int select) {
    Fill(*list, rows);
    if (select >= 0 && select < list->topLevelItemCount()) list->setCurrentItem(list->topLevelItem(select));
    const int at = current();
    const int count = static_cast<int>(rows.rules.size());
    edit->setEnabled(at >= 0);
    remove->setEnabled(at >= 0);
    up->setEnabled(at > 0);
    down->setEnabled(at >= 0 && at + 1 < count);
  };
  // Adds a rule when at is -1, otherwise edits the one at that index. Ticks are read first because
  // the rule dialog shows Enabled too and show() redraws the list.
  const auto editRule = [&](int at) {
    ReadChecks(*list, rows);
    const bool adding = at < 0;
    // The number counts from 1: adding to three rules passes 4, editing the first passes 1.
    CRuleDialog rule(&dialog, m_reader, adding ? static_cast<int>(rows.rules.size()) + 1 : at + 1);
    if (!adding) {
      rule.m_rule = rows.rules[static_cast<std::size_t>(at)];
      rule.m_nHits = rows.hits[static_cast<std::size_t>(at)];
    }
    if (rule.DoModal() != IDOK) return;
    if (adding) {
      rows.rules.push_back(rule.m_rule);
      // Keeps hits as long as rules; an edited rule keeps the count it had.
      rows.hits.push_back(0);
      at = static_cast<int>(rows.rules.size()) - 1;
    } else {
      rows.rules[static_cast<std::size_t>(at)] = rule.m_rule;
    }
    show(at);
  };
  const auto moveBy = [&](int step) {
    ReadChecks(*list, rows);
    const int at = current();
    const int to = at + step;
    // Stops at both ends: the first row with step -1 gives to = -1, and the last with step 1 gives
    // to = size.
    if (at < 0 || to < 0 || to >= static_cast<int>(rows.rules.size())) return;
    std::swap(rows.rules[static_cast<std::size_t>(at)], rows.rules[static_cast<std::size_t>(to)]);
    std::swap(rows.hits[static_cast<std::size_t>(at)], rows.hits[static_cast<std::size_t>(to)]);
    // The selection follows the moved rule, so the same button can be pressed again to carry it
    // further.
    show(to);
  };

  QObject::connect(list, &QTreeWidget::currentItemChanged, &dialog, [&] {
    const int at = current();
    edit->setEnabled(at >= 0);
    remove->setEnabled(at >= 0);
    up->setEnabled(at > 0);
    down->setEnabled(at >= 0 && at + 1 < static_cast<int>(rows.rules.size()));
  });
  QObject::connect(list, &QTreeWidget::itemDoubleClicked, &dialog, [&] { editRule(current()); });
  QObject::connect(add, &QPushButton::clicked, &dialog, [&] { editRule(-1); });
  QObject::connect(edit, &QPushButton::clicked, &dialog, [&] {
    if (current() >= 0) editRule(current());
  });
  QObject::connect(remove, &QPushButton::clicked, &dialog, [&] {
    ReadChecks(*list, rows);
    const int at = current();
    if (at < 0) return;
    rows.rules.erase(rows.rules.begin() + at);
    rows.hits.erase(rows.hits.begin() + at);
    // Selects the rule that took the removed one's place, or the new last one: removing index 2 of
    // 3 selects 1, and removing the only rule gives -1.
    show(std::min(at, static_cast<int>(rows.rules.size()) - 1));
  });
  QObject::connect(up, &QPushButton::clicked, &dialog, [&] { moveBy(-1); });
  QObject::connect(down, &QPushButton::clicked, &dialog, [&] { moveBy(1); });
  QObject::connect(import, &QPushButton::clicked, &dialog, [&] {
    const QString path = ui::AskOpenFileName(&dialog, QStringLiteral("Import Replies"));
    if (path.isEmpty()) return;
    // Read into a separate vector, so a refused file leaves the rules on show as they were.
    std::vector<ReplyRuleSettings> imported;
    const CString refusal = m_reader.Import(path.toStdString(), imported);
    if (!refusal.IsEmpty()) {
      ShowBox(&dialog, ui::ToQString(refusal.view()));
      return;
    }
    rows.rules = std::move(imported);
    rows.hits.assign(rows.rules.size(), 0);
    show(rows.rules.empty() ? -1 : 0);
  });
  QObject::connect(exportButton, &QPushButton::clicked, &dialog, [&] {
    // The file gets the ticks as they stand on screen, even if the dialog is cancelled later.
    ReadChecks(*list, rows);
    const QString path = ui::AskSaveFileName(&dialog, QStringLiteral("Export Replies"));
    if (path.isEmpty()) return;
    ui::ReplacingFile file(path.toStdString());
    // The steps run in order and stop at the first that fails; only a successful Commit returns
    // without the box.
    if (file.Open() && file.Write(m_reader.ExportText(rows.rules)) && file.Commit()) return;
    // The two-argument arg() fills both places in one pass, so a "%2" inside the path is not
    // replaced.
    ShowBox(&dialog, QStringLiteral("Cannot write profile '%1': %2").arg(path, QString::fromLocal8Bit(std::strerror(file.Error()))));
  });
  QObject::connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
  QObject::connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);

  show(rows.rules.empty() ? -1 : 0);
  list->setFocus(Qt::OtherFocusReason);
  if (dialog.exec() != QDialog::Accepted) return IDCANCEL;
  // The dialog is hidden but its widgets still exist, so ticks changed since the last button press
  // can be read here. Cancel has returned above with the members untouched.
  ReadChecks(*list, rows);
  m_rules = std::move(rows.rules);
  m_hits = std::move(rows.hits);
  return IDOK;
}
