#pragma once
// The framer of a split choice, one kind of decoder each behind MessageFramer.
#include <memory>

#include "platform/text/SplitSpec.h"
#include "shared/receiving/MessageFramer.h"

// None for By Read, where each read is its own rows.
std::unique_ptr<MessageFramer> MakeMessageFramer(const SplitChoice& choice);
