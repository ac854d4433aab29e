// Resources for tests that run without either program's.
#include "platform/DialogTemplate.h"

const ResourceModule& AfxGetResourceModule() {
  static const ResourceModule module{nullptr, 0, nullptr, 0, nullptr, 0, {u"", u"", u"", u"", u""}};
  return module;
}
