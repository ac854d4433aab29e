#pragma once
// A rule's typed bytes (a pattern, or a piece of a reply between tokens), read with the send
// field's parsers: hex pairs, or text with escapes whose typed parts go through the charset.
// Refusals are in the send field's words, with positions counted in the whole field.
#include <string>
#include <string_view>

#include "platform/text/CString.h"
#include "platform/text/CodePage.h"

struct RuleBytes {
  std::string bytes;
  CString refusal;  // "Bad hex at character N: X" or "Bad escape at character N: \q"; empty when good
};

// characterOffset: the characters of the field before text, so a refusal names its place in the
// field and not in the piece.
RuleBytes ParseRuleBytes(std::u16string_view text, bool hex, int characterOffset = 0,
                         UINT codePage = CP_THREAD_ACP);

// The characters (code points, a surrogate pair counting once) of text.
int CharacterCount(std::u16string_view text);
