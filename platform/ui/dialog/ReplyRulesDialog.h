#pragma once
// Edit Replies: the rules in their order (Enabled, Name, When, Pattern, Reply, Hits), with Add…,
// Edit…, Remove, Move Up, Move Down, Import… and Export… A box of the layer: modal to its owner's
// window, running a loop of its own in which socket notifications keep arriving. The rules change
// only on OK; Import… replaces the list shown, Export… writes the list shown.
#include <cstdint>
#include <vector>

#include "platform/text/ReplySettings.h"
#include "platform/ui/dialog/ReplyRuleReader.h"

class CWnd;

class CReplyRulesDialog {
 public:
  CReplyRulesDialog(CWnd* owner, const ReplyRuleReader& reader) : m_pOwner(owner), m_reader(reader) {}

  // Shows the members; IDOK with the rules as edited in them (each with the hits it came with, 0
  // for a new one or an imported one), or IDCANCEL.
  int DoModal();

  std::vector<ReplyRuleSettings> m_rules;
  std::vector<std::uint64_t> m_hits;  // one per rule

 private:
  CWnd* m_pOwner;
  const ReplyRuleReader& m_reader;
};
