#include "platform/ui/lists/SplitMenu.h"

#include <QAction>
#include <QActionGroup>
#include <QMenu>
#include <optional>

#include "platform/text/CString.h"
#include "platform/ui/Text.h"
#include "platform/ui/Window.h"
#include "platform/ui/WindowCalls.h"
#include "platform/ui/capture/LayerNotice.h"
#include "platform/ui/dialog/SplitDialog.h"
#include "platform/ui/lists/ReceiveSettingsState.h"

namespace ui {
namespace {

struct SplitItem {
  SplitKind kind;
  const char16_t* text;
};
constexpr SplitItem kItems[] = {
    {SplitKind::Read, u"By Read"},
    {SplitKind::Delimiter, u"At Delimiter\u2026"},
    {SplitKind::Length, u"By Length Field\u2026"},
    {SplitKind::Fixed, u"By Fixed Length\u2026"},
    {SplitKind::Pause, u"After a Pause\u2026"},
};

void Say(HWND dialog, const QString& text) {
  const CString notice(std::u16string(ToView(text)));
  SendMessageW(dialog, WM_LAYER_NOTICE, reinterpret_cast<WPARAM>(&notice), 0);
}

void Choose(HWND dialog, SplitKind kind) {
  ReceiveSettingsState& state = ReceiveSettingsState::Get();
  QWidget* owner = nullptr;
  if (Window* window = Lookup(dialog)) owner = window->Widget() ? window->Widget()->window() : nullptr;
  const std::optional<SplitChoice> choice = AskSplitValues(owner, kind, state.Settings().split);
  if (!choice) return;
  const QString problem = state.ChooseSplit(*choice);
  // Before the log's line: what the connections held under the old split is listed first.
  SendMessageW(dialog, WM_LAYER_SPLITCHANGED, 0, 0);
  Say(dialog, QStringLiteral("Received bytes are split %1.").arg(QString::fromStdString(SplitDescription(*choice))));
  if (!problem.isEmpty()) Say(dialog, problem);
}

}  // namespace

void AddSplitMenu(QMenu& menu, HWND dialog) {
  QAction* lastGroup = nullptr;
  for (QAction* action : menu.actions()) {
    if (action->isSeparator()) lastGroup = action;
  }
  auto* submenu = new QMenu(QStringLiteral("Split Into Messages"), &menu);
  auto* group = new QActionGroup(submenu);
  group->setExclusive(true);
  for (const SplitItem& item : kItems) {
    QAction* action = submenu->addAction(ToQString(std::u16string_view(item.text)));
    action->setCheckable(true);
    action->setData(static_cast<int>(item.kind));
    group->addAction(action);
    // triggered, not toggled: only a person's choice is asked, remembered and said.
    QObject::connect(action, &QAction::triggered, submenu,
                     [dialog, kind = item.kind] { Choose(dialog, kind); });
  }
  // The menu lives as long as the list; the choice may have changed since it was last open, and
  // a cancelled dialog leaves the mark where the choice still is.
  const auto showChoice = [submenu] {
    const SplitKind kind = ReceiveSettingsState::Get().Settings().split.kind;
    for (QAction* action : submenu->actions()) action->setChecked(action->data().toInt() == static_cast<int>(kind));
  };
  QObject::connect(&menu, &QMenu::aboutToShow, submenu, showChoice);
  QObject::connect(submenu, &QMenu::aboutToShow, submenu, showChoice);
  menu.insertMenu(lastGroup, submenu);
}

}  // namespace ui
