// Lists whose memory runs out on demand: the layer's own check, set from here.
#include "platform/testing/Testing.h"
#include "platform/lines/SortedLinesFaults.h"

namespace testing_support {

void FailLineStores(bool failing, int copiesAside) {
  g_sortedLinesFaults.storesFail = failing;
  g_sortedLinesFaults.copiesAsideToFail = copiesAside;
}

}  // namespace testing_support
