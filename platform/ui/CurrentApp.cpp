/*
 * Keeps one global pointer to the most recently constructed application object, which only that
 * object's destructor clears.
 */
#include "platform/ui/CurrentApp.h"

namespace ui {
namespace {

CurrentApp* g_current = nullptr;

}  // namespace

CurrentApp* CurrentApp::Get() { return g_current; }

CurrentApp::CurrentApp() { g_current = this; }

CurrentApp::~CurrentApp() {
  if (g_current == this) g_current = nullptr;
}

}  // namespace ui
