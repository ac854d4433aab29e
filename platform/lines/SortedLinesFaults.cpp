/*
 * Store failures last until the flag is cleared; copy failures stop once the count reaches zero.
 */
#include "platform/lines/SortedLinesFaults.h"

#include <new>

SortedLinesFaults g_sortedLinesFaults;

void ThrowIfStoreFails() {
  if (g_sortedLinesFaults.storesFail) throw std::bad_alloc();
}

void ThrowIfCopyAsideFails() {
  if (g_sortedLinesFaults.copiesAsideToFail <= 0) return;
  --g_sortedLinesFaults.copiesAsideToFail;
  throw std::bad_alloc();
}
