// Replies as they happen: matched on the message's arrival, sent by the connection's send path.
#include "shared/replies/AutoReplies.h"

#include <ctime>

#include "platform/ui/Profile.h"
#include "platform/ui/Timers.h"
#include "shared/ConnectionSocket.h"
#include "shared/Timestamp.h"
#include "shared/profile/ProfileReader.h"
#include "shared/profile/ProfileWriter.h"

namespace {

// Loads and saves the reply rules, answers incoming messages by them and logs what was sent. A
// matched message goes from Received to Send at once, or waits in a map ordered by due time until
// OnTimer has it sent. Send asks a throttle whether the reply gets its own log line, and a second
// timer reports those that did not. Attach has to come first, as it supplies the window and the
// log callback.
constexpr LPCWSTR kSection = u"replies";
constexpr LPCWSTR kOnEntry = u"on";
constexpr LPCWSTR kRulesEntry = u"rules";  // a profile holding the replies alone
// Beside the repeat's timer (0x5E4D) and the programs' own.
constexpr UINT_PTR kDelayTimer = 0x5E50;
constexpr UINT_PTR kSummaryTimer = 0x5E51;

std::string TimeOfDay() {
  const std::tm now = LocalTimeNow();
  char text[16];
  return std::strftime(text, sizeof text, "%H:%M:%S", &now) ? std::string(text) : std::string();
}

// Rounds up so the timer is not set short of the due time: 2.3 ms left gives 3, and a time already
// past gives 1.
UINT MillisecondsUntil(CAutoReplies::Clock::time_point due) {
  const auto wait = std::chrono::ceil<std::chrono::milliseconds>(due - CAutoReplies::Clock::now());
  // A timer of 0 ms still waits for the loop's next turn; never less, so it cannot spin.
  return static_cast<UINT>(std::max<std::int64_t>(wait.count(), 1));
}

// "Client3: replied "CONNACK", 4 bytes." or, with one connection, "Replied "CONNACK", 4 bytes."
CString ReplyLine(const CString& who, const CString& rule, std::size_t bytes) {
  CString line;
  if (who.IsEmpty())
    line.Format(u"Replied \"%s\", %u bytes.", rule, static_cast<std::uint64_t>(bytes));
  else
    line.Format(u"%s: replied \"%s\", %u bytes.", who, rule, static_cast<std::uint64_t>(bytes));
  return line;
}

}  // namespace

CAutoReplies::CAutoReplies() = default;

CAutoReplies::~CAutoReplies() {
  if (m_hWnd) {
    KillTimer(m_hWnd, kDelayTimer);
    KillTimer(m_hWnd, kSummaryTimer);
  }
}

void CAutoReplies::Attach(HWND window, std::function<void(const CString&)> log) {
  m_hWnd = window;
  m_log = std::move(log);
  m_bOn = GetProfileInt(kSection, kOnEntry, 0) != 0 ? TRUE : FALSE;
  const CString kept = GetProfileString(kSection, kRulesEntry, u"");
  if (kept.IsEmpty()) return;
  const ProfileReading reading = ReadProfile(ToUtf8(kept.view()));
  ReplyRules::Parsed parsed;
  // The rules are parsed only if the stored text could be read; otherwise the reader's own refusal
  // is the one logged.
  if (reading.refusal.empty())
    parsed = ReplyRules::Parse(reading.profile.replies.value_or(std::vector<ReplyRuleSettings>{}));
  const std::string& refusal = reading.refusal.empty() ? parsed.refusal : reading.refusal;
  if (!refusal.empty()) {
    m_log(CString(u"The remembered replies cannot be used: ") + CString(FromUtf8(refusal)));
    return;
  }
  m_rules = std::move(parsed.rules);
}

std::string CAutoReplies::UseForRun(const std::vector<ReplyRuleSettings>& rules) {
  ReplyRules::Parsed parsed = ReplyRules::Parse(rules);
  // Returning before any member is touched keeps the earlier rules and the on/off state in force.
  if (!parsed.refusal.empty()) return parsed.refusal;
  m_rules = std::move(parsed.rules);
  m_bOn = TRUE;
  return {};
}

void CAutoReplies::Choose(BOOL on) {
  m_bOn = on ? TRUE : FALSE;
  WriteProfileInt(kSection, kOnEntry, m_bOn);
}

// Unlike UseForRun, this saves the rules and leaves the on/off choice as it was.
std::string CAutoReplies::Edit(const std::vector<ReplyRuleSettings>& rules, const std::vector<std::uint64_t>& hits) {
  ReplyRules::Parsed parsed = ReplyRules::Parse(rules);
  if (!parsed.refusal.empty()) return parsed.refusal;
  parsed.rules.SetHits(hits);
  m_rules = std::move(parsed.rules);
  Remember();
  return {};
}

void CAutoReplies::Remember() {
  Profile kept;
  kept.replies = m_rules.Settings();
  WriteProfileString(kSection, kRulesEntry, CString(FromUtf8(WriteProfile(kept))));
}

void CAutoReplies::Received(CConnectionSocket& connection, std::string_view message) {
  if (!m_bOn || m_rules.Empty()) return;
  const std::optional<ReplyAnswer> answer = m_rules.Answer(message, TimeOfDay);
  if (!answer) return;
  const CString who = connection.LogName();
  if (answer->tooLarge) {
    // Nothing is sent in either case; tell only decides whether the log hears of it.
    if (!answer->tell) return;
    const CString rule = m_rules.Name(answer->rule);
    CString line;
    if (who.IsEmpty())
      line.Format(u"Reply \"%s\" would pass 65536 bytes: not sent.", rule);
    else
      line.Format(u"%s: reply \"%s\" would pass 65536 bytes: not sent.", who, rule);
    m_log(line);
    return;
  }
  // Named as it is now: a reply that waits past an edit still says which rule made it.
  const CString rule = m_rules.Name(answer->rule);
  if (answer->delayMs == 0) {
    Send(connection, who, rule, answer->bytes);
    return;
  }
  const Clock::time_point due = Clock::now() + std::chrono::milliseconds(answer->delayMs);
  // Replies due at the same instant keep their order of arrival, since a multimap inserts equal
  // keys after those already there. The weak Life is stored beside the raw pointer because the
  // connection may be gone by then.
  m_delayed.emplace(due, Delayed{&connection, connection.Life(), who, rule, answer->bytes});
  // Setting a timer under the same id replaces the one running, so a single timer serves the whole
  // queue, always aimed at the earliest entry.
  ArmDelayTimer();
}

void CAutoReplies::Send(CConnectionSocket& connection, const CString& who, const CString& rule, std::string_view bytes) {
  const SendResult result = connection.SendBytes(bytes);
  if (!result.notice.IsEmpty()) m_log(result.notice);
  // A reply that was not taken gets no reply line and does not count toward the throttle.
  if (result.outcome != SendOutcome::Taken) return;
  const Clock::time_point now = Clock::now();
  // Has to precede the throttle's Reply, which zeroes the unsaid count when it opens a new second.
  SayPending();
  if (m_throttle.Reply(now)) {
    m_log(ReplyLine(who, rule, bytes.size()));
  } else if (!m_summaryArmed) {
    // Armed once for the first unsaid reply; later ones in that second share the timer.
    ArmSummaryTimer();
  }
}

void CAutoReplies::ArmSummaryTimer() {
  const std::optional<Clock::time_point> due = m_throttle.SummaryDue();
  // With nothing left unsaid the flag drops to false, which lets the next suppressed reply arm the
  // timer again.
  m_summaryArmed = due.has_value();
  if (due) SetTimer(m_hWnd, kSummaryTimer, MillisecondsUntil(*due));
}

void CAutoReplies::SayPending() {
  if (const std::optional<std::uint64_t> unsaid = m_throttle.Summary(Clock::now())) {
    CString line;
    line.Format(u"Replied %u more times.", *unsaid);
    m_log(line);
  }
}

BOOL CAutoReplies::OnTimer(UINT_PTR id) {
  if (id == kSummaryTimer) {
    KillTimer(m_hWnd, kSummaryTimer);
    SayPending();
    // A timer may come a little before its time; the second then is not over yet.
    ArmSummaryTimer();
    return TRUE;
  }
  if (id == kDelayTimer) {
    // Window timers repeat until killed, so it is stopped here and set afresh only if replies
    // still wait.
    KillTimer(m_hWnd, kDelayTimer);
    SendDue();
    ArmDelayTimer();
    return TRUE;
  }
  return FALSE;
}

void CAutoReplies::SendDue() {
  const Clock::time_point now = Clock::now();
  while (!m_delayed.empty() && m_delayed.begin()->first <= now) {
    // Taken out of the map before sending, so no reference into the map is held while Send runs.
    Delayed due = std::move(m_delayed.begin()->second);
    m_delayed.erase(m_delayed.begin());
    // A connection that has gone takes its replies with it.
    if (due.life.expired()) continue;
    Send(*due.connection, due.who, due.rule, due.bytes);
  }
}

void CAutoReplies::ArmDelayTimer() {
  if (m_delayed.empty() || !m_hWnd) return;
  SetTimer(m_hWnd, kDelayTimer, MillisecondsUntil(m_delayed.begin()->first));
}
