#pragma once
// The replies of a running program: whether Reply Automatically is on, the rules (remembered with
// the other choices, or a profile's for one run), and each answer sent to the connection its
// message came from by that connection's send path, at once or after the rule's delay, with its
// line in the log. Owned by the main window, whose timers it uses; knows no connection beyond
// the call that brings its message, and a delayed reply only by the connection's Life.
#include <chrono>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/text/CString.h"
#include "platform/text/ReplySettings.h"
#include "shared/replies/ReplyLogThrottle.h"
#include "shared/replies/ReplyRules.h"

class CConnectionSocket;

class CAutoReplies {
 public:
  using Clock = std::chrono::steady_clock;

  CAutoReplies();
  ~CAutoReplies();
  CAutoReplies(const CAutoReplies&) = delete;
  CAutoReplies& operator=(const CAutoReplies&) = delete;

  // The window whose timers carry the delayed replies and the flood's summary lines, and where
  // the lines go. Reads the remembered choice and rules; rules that cannot be read any more (a
  // settings file edited by hand) are said in the log and left out.
  void Attach(HWND window, std::function<void(const CString&)> log);

  // A profile's rules for this run: they replace the remembered ones and Reply Automatically is
  // on, but nothing is saved. The refusal ("replies[2].pattern: ...") when one cannot be used.
  std::string UseForRun(const std::vector<ReplyRuleSettings>& rules);

  BOOL IsOn() const { return m_bOn; }
  // The menu's choice: applies at once and is remembered for later runs.
  void Choose(BOOL on);

  const ReplyRules& Rules() const { return m_rules; }
  // Rules the user edited, each with the hits it had (0 for a new one): they apply at once and
  // are remembered, a profile's too. Rules that cannot be read are refused, and nothing changes.
  std::string Edit(const std::vector<ReplyRuleSettings>& rules, const std::vector<std::uint64_t>& hits);

  // A message a connection received: the first enabled rule that matches answers it, if Reply
  // Automatically is on.
  void Received(CConnectionSocket& connection, std::string_view message);
  // The window's timer: TRUE when it was one of the replies'.
  BOOL OnTimer(UINT_PTR id);

 private:
  struct Delayed {
    CConnectionSocket* connection;
    std::weak_ptr<const int> life;  // expired: the connection has gone, and so has the reply
    CString who;
    CString rule;
    std::string bytes;
  };

  void Send(CConnectionSocket& connection, const CString& who, const CString& rule, std::string_view bytes);
  void SendDue();
  void ArmDelayTimer();
  void ArmSummaryTimer();
  void SayPending();
  void Remember();

  HWND m_hWnd = nullptr;
  std::function<void(const CString&)> m_log;
  BOOL m_bOn = FALSE;
  ReplyRules m_rules;
  std::multimap<Clock::time_point, Delayed> m_delayed;  // by when each is due
  ReplyLogThrottle m_throttle;
  bool m_summaryArmed = false;
};
