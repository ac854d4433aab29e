#pragma once
// One reply rule, added or edited: Name, When, Pattern, Hex, Reply, Delay (ms), Enabled, and a
// Test field whose line below says at once what the rule would do with the message typed there.
// A rule that cannot be read is refused when OK is pressed, and the dialog stays open on the
// field to blame. Modal to the Edit Replies dialog; a box of the layer, as the message boxes are.
#include <cstdint>

#include "platform/text/ReplySettings.h"
#include "platform/ui/dialog/ReplyRuleReader.h"

class QWidget;

class CRuleDialog {
 public:
  // number: the rule's place in the list, from 1, for the name shown when it has none.
  CRuleDialog(QWidget* parent, const ReplyRuleReader& reader, int number) : m_pParent(parent), m_reader(reader), m_nNumber(number) {}

  // Shows m_rule; IDOK with the fields' values in it, or IDCANCEL.
  int DoModal();

  ReplyRuleSettings m_rule;
  std::uint64_t m_nHits = 0;  // for the Test line's {{counter}}

 private:
  QWidget* m_pParent;
  const ReplyRuleReader& m_reader;
  int m_nNumber;
};

// The texts of When in the rule dialog and in the list, in RuleWhen's order.
const char16_t* RuleWhenText(RuleWhen when);
