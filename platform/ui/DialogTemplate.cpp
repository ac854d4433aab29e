// Look-ups in the program's resource module.
#include "platform/ui/DialogTemplate.h"

namespace {

// All counts are zero, so the searches below end at once and need no null check on g_module.
const ResourceModule kNoResources{};
const ResourceModule* g_module = &kNoResources;

}  // namespace

// Keeps the address, not a copy; a later call replaces the earlier module.
void AfxSetResourceModule(const ResourceModule& module) { g_module = &module; }

const DialogTemplate* FindDialogTemplate(UINT id) {
  const ResourceModule& module = *g_module;
  for (std::size_t i = 0; i < module.dialogCount; ++i) {
    // Null entries are skipped, and the first template with the id wins.
    if (module.dialogs[i] && module.dialogs[i]->id == id) return module.dialogs[i];
  }
  return nullptr;
}

LPCWSTR FindStringResource(UINT id) {
  const ResourceModule& module = *g_module;
  for (std::size_t i = 0; i < module.stringCount; ++i) {
    if (module.strings[i].id == id) return module.strings[i].text;
  }
  return nullptr;
}

// Before a module is set, this is an empty syntax with null texts and no options.
const CommandLineSyntax& FindCommandLineSyntax() { return g_module->commandLine; }

const IconResource* FindIconResource(UINT id) {
  const ResourceModule& module = *g_module;
  for (std::size_t i = 0; i < module.iconCount; ++i) {
    if (module.icons[i].id == id) return &module.icons[i];
  }
  return nullptr;
}
