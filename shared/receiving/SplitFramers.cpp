// The framer for each kind of split.
#include "shared/receiving/SplitFramers.h"

#include "shared/receiving/DelimiterFramer.h"
#include "shared/receiving/FixedLengthFramer.h"
#include "shared/receiving/LengthFieldFramer.h"
#include "shared/receiving/PauseFramer.h"

// Turns a split choice into a newly made decoder that the caller owns, or null when reads are not
// to be framed, so the result has to be tested before use.
std::unique_ptr<MessageFramer> MakeMessageFramer(const SplitChoice& choice) {
  switch (choice.kind) {
    case SplitKind::Read:
      return nullptr;
    case SplitKind::Delimiter:
      return std::make_unique<DelimiterFramer>(choice.delimiter);
    case SplitKind::Length:
      return std::make_unique<LengthFieldFramer>(choice);
    case SplitKind::Fixed:
      return std::make_unique<FixedLengthFramer>(choice.fixedLength);
    case SplitKind::Pause:
      return std::make_unique<PauseFramer>();
  }
  // Reached for a kind no case names.
  return nullptr;
}
