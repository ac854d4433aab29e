// The received list's Show as Hex item.
#include "platform/ui/lists/ShowAsHexItem.h"

#include <QAction>
#include <QMenu>

#include "platform/text/CString.h"
#include "platform/ui/WindowCalls.h"
#include "platform/ui/capture/LayerNotice.h"
#include "platform/ui/Text.h"
#include "platform/ui/lists/ReceiveSettingsState.h"

namespace ui {

void AddShowAsHexItem(QMenu& menu, HWND dialog) {
  QAction* lastGroup = nullptr;
  for (QAction* action : menu.actions()) {
    if (action->isSeparator()) lastGroup = action;
  }
  auto* item = new QAction(QStringLiteral("Show as Hex"), &menu);
  item->setCheckable(true);
  menu.insertSeparator(lastGroup);
  menu.insertAction(lastGroup, item);
  // The menu lives as long as the list; the choice may have changed since it was last open.
  QObject::connect(&menu, &QMenu::aboutToShow, item,
                   [item] { item->setChecked(ReceiveSettingsState::Get().Settings().showAsHex); });
  // triggered, not toggled: only a person's choice is remembered and said.
  QObject::connect(item, &QAction::triggered, item, [dialog](bool on) {
    const QString problem = ReceiveSettingsState::Get().ChooseShowAsHex(on);
    const CString notice(on ? u"Received bytes are shown as hex." : u"Received bytes are shown as text.");
    SendMessageW(dialog, WM_LAYER_NOTICE, reinterpret_cast<WPARAM>(&notice), 0);
    if (problem.isEmpty()) return;
    const CString said(std::u16string(ToView(problem)));
    SendMessageW(dialog, WM_LAYER_NOTICE, reinterpret_cast<WPARAM>(&said), 0);
  });
}

}  // namespace ui
