#pragma once
// Message maps: a static table per class that binds messages and commands to handlers, in the
// order the class lists them. A class's table falls back to its base class's table.
#include "platform/text/WinTypes.h"

class CCmdTarget;

struct MessageMapEntry {
  UINT message;  // WM_COMMAND for commands and button notifications
  UINT code;     // notification code for WM_COMMAND (BN_CLICKED), 0 otherwise
  UINT id;       // control or command identifier for WM_COMMAND, 0 otherwise
  LRESULT (*handler)(CCmdTarget* target, WPARAM wParam, LPARAM lParam);
};

struct MessageMap {
  const MessageMap* (*base)();  // null at the root
  const MessageMapEntry* entries;  // ends with an entry whose handler is null
};

// The first entry of the map (or of a base map) that handles the message, or null.
const MessageMapEntry* FindMessageMapEntry(const MessageMap* map, UINT message, WPARAM wParam);

// The base of everything that has a message map: windows and the application object.
class CCmdTarget {
 public:
  virtual ~CCmdTarget() = default;
  virtual const MessageMap* GetMessageMap() const { return GetThisMessageMap(); }
  static const MessageMap* GetThisMessageMap();
};

#define DECLARE_MESSAGE_MAP()                                \
 protected:                                                  \
  const MessageMap* GetMessageMap() const override;         \
                                                             \
 public:                                                     \
  static const MessageMap* GetThisMessageMap();             \
                                                             \
 private:

#define BEGIN_MESSAGE_MAP(theClass, baseClass)                                         \
  const MessageMap* theClass::GetMessageMap() const { return GetThisMessageMap(); }    \
  const MessageMap* theClass::GetThisMessageMap() {                                    \
    using ThisClass [[maybe_unused]] = theClass;                                       \
    using TheBaseClass = baseClass;                                                    \
    static const MessageMapEntry entries[] = {

#define END_MESSAGE_MAP()                                                  \
  {0, 0, 0, nullptr}};                                                     \
  static const MessageMap map{&TheBaseClass::GetThisMessageMap, entries}; \
  return &map;                                                             \
  }

#define ON_WM_PAINT()                                                     \
  {WM_PAINT, 0, 0, [](CCmdTarget* target, WPARAM, LPARAM) -> LRESULT {   \
     static_cast<ThisClass*>(target)->OnPaint();                          \
     return 0;                                                            \
   }},

#define ON_WM_QUERYDRAGICON()                                                        \
  {WM_QUERYDRAGICON, 0, 0, [](CCmdTarget* target, WPARAM, LPARAM) -> LRESULT {      \
     return reinterpret_cast<LRESULT>(static_cast<ThisClass*>(target)->OnQueryDragIcon()); \
   }},

// wParam carries the timer's identifier (SetTimer).
#define ON_WM_TIMER()                                                         \
  {WM_TIMER, 0, 0, [](CCmdTarget* target, WPARAM wParam, LPARAM) -> LRESULT { \
     static_cast<ThisClass*>(target)->OnTimer(static_cast<UINT_PTR>(wParam)); \
     return 0;                                                                \
   }},

#define ON_MESSAGE(message, memberFn)                                                    \
  {message, 0, 0, [](CCmdTarget* target, WPARAM wParam, LPARAM lParam) -> LRESULT {     \
     return (static_cast<ThisClass*>(target)->*(memberFn))(wParam, lParam);              \
   }},

#define ON_BN_CLICKED(id, memberFn)                                                  \
  {WM_COMMAND, BN_CLICKED, id, [](CCmdTarget* target, WPARAM, LPARAM) -> LRESULT {  \
     (static_cast<ThisClass*>(target)->*(memberFn))();                               \
     return 0;                                                                       \
   }},

#define ON_COMMAND(id, memberFn)                                             \
  {WM_COMMAND, 0, id, [](CCmdTarget* target, WPARAM, LPARAM) -> LRESULT {   \
     (static_cast<ThisClass*>(target)->*(memberFn))();                       \
     return 0;                                                               \
   }},
