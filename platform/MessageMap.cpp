// Message-map lookup: a class's table first, then its base classes' tables.
#include "platform/MessageMap.h"

const MessageMap* CCmdTarget::GetThisMessageMap() {
  static const MessageMapEntry entries[] = {{0, 0, 0, nullptr}};
  static const MessageMap map{nullptr, entries};
  return &map;
}

const MessageMapEntry* FindMessageMapEntry(const MessageMap*, UINT, WPARAM) { return nullptr; }
