// Message-map look-up: a class's table first, then its base classes' tables, in entry order.
#include "platform/ui/MessageMap.h"

const MessageMap* CCmdTarget::GetThisMessageMap() {
  static const MessageMapEntry entries[] = {{0, 0, 0, nullptr}};
  static const MessageMap map{nullptr, entries};
  return &map;
}

const MessageMapEntry* FindMessageMapEntry(const MessageMap* map, UINT message, WPARAM wParam) {
  // A command matches on its identifier and notification code, carried in wParam's two halves.
  const UINT id = static_cast<UINT>(wParam & 0xFFFF);
  const UINT code = static_cast<UINT>((wParam >> 16) & 0xFFFF);
  for (; map; map = map->base ? map->base() : nullptr) {
    for (const MessageMapEntry* entry = map->entries; entry->handler; ++entry) {
      if (entry->message != message) continue;
      if (message == WM_COMMAND && (entry->id != id || entry->code != code)) continue;
      return entry;
    }
  }
  return nullptr;
}
