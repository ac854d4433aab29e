// Message-map look-up: entry order, base-class fallback and commands matched by id and code.
#include <gtest/gtest.h>

#include "platform/ui/MessageMap.h"
#include "platform/ui/Wnd.h"

namespace {

// Numbers above WM_APP are for applications, so they cannot clash with system messages.
constexpr UINT WM_BASE_ONLY = WM_APP + 1;
constexpr UINT WM_BOTH = WM_APP + 2;

class Base : public CCmdTarget {
 public:
  // Records which handler ran; the command handlers return void, so their result could not tell.
  int m_last = 0;
  LRESULT OnBaseOnly(WPARAM, LPARAM) { m_last = 1; return 1; }
  LRESULT OnBoth(WPARAM, LPARAM) { m_last = 2; return 2; }
  DECLARE_MESSAGE_MAP()
};

class Derived : public Base {
 public:
  // Hides the base's method rather than overriding it through virtual: the map entry found first
  // decides which one runs.
  LRESULT OnBoth(WPARAM, LPARAM) { m_last = 3; return 3; }
  void OnClicked() { m_last = 4; }
  void OnCommand() { m_last = 5; }
  DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(Base, CCmdTarget)
  ON_MESSAGE(WM_BASE_ONLY, &Base::OnBaseOnly)
  ON_MESSAGE(WM_BOTH, &Base::OnBoth)
END_MESSAGE_MAP()

BEGIN_MESSAGE_MAP(Derived, Base)
  ON_MESSAGE(WM_BOTH, &Derived::OnBoth)
  ON_BN_CLICKED(10, &Derived::OnClicked)
  ON_COMMAND(ID_HELP, &Derived::OnCommand)
END_MESSAGE_MAP()

LRESULT Dispatch(CCmdTarget& target, UINT message, WPARAM wParam) {
  // The search starts at the object's own class map. -1 stands for no entry, which is unambiguous
  // because the handlers here give 0 to 3.
  const MessageMapEntry* entry = FindMessageMapEntry(target.GetMessageMap(), message, wParam);
  return entry ? entry->handler(&target, wParam, 0) : -1;
}

TEST(MessageMap, DerivedEntriesComeFirstAndBaseEntriesFillIn) {
  Derived target;
  EXPECT_EQ(Dispatch(target, WM_BOTH, 0), 3);
  EXPECT_EQ(Dispatch(target, WM_BASE_ONLY, 0), 1);
  EXPECT_EQ(Dispatch(target, WM_APP + 99, 0), -1);
}

TEST(MessageMap, CommandsMatchOnIdentifierAndNotificationCode) {
  Derived target;
  // The low word is the control id and the high word the notification code. BN_CLICKED is 0, so
  // the mismatch below uses 1.
  EXPECT_EQ(Dispatch(target, WM_COMMAND, MAKEWPARAM(10, BN_CLICKED)), 0);
  EXPECT_EQ(target.m_last, 4);
  EXPECT_EQ(Dispatch(target, WM_COMMAND, MAKEWPARAM(ID_HELP, 0)), 0);
  EXPECT_EQ(target.m_last, 5);
  EXPECT_EQ(Dispatch(target, WM_COMMAND, MAKEWPARAM(11, BN_CLICKED)), -1) << "another control";
  EXPECT_EQ(Dispatch(target, WM_COMMAND, MAKEWPARAM(10, 1)), -1) << "another notification";
}

}  // namespace
