#pragma once
// Failures that a test makes where a list gets memory for a line (platform/testing/Testing.h sets them),
// to show that no line is lost when memory runs out. Both stay off in a shipped program.
struct SortedLinesFaults {
  bool storesFail = false;    // every store of a line throws std::bad_alloc
  int copiesAsideToFail = 0;  // so many copies of a line kept aside throw it
};
extern SortedLinesFaults g_sortedLinesFaults;

// Each throws std::bad_alloc when the faults above say so; the copy counts one down.
void ThrowIfStoreFails();
void ThrowIfCopyAsideFails();
