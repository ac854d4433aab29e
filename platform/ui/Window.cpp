/*
 * Gives each Window a handle and maps handles back to live objects through one registry. The
 * constructor enters the object and Unregister removes it, after which Lookup answers null for its
 * handle. Tag stores the handle on a widget, so WindowOfWidget can get from a widget to its window
 * through the same registry.
 */
#include "platform/ui/Window.h"

#include <QVariant>
#include <QWidget>
#include <cstdint>
#include <unordered_map>

namespace ui {
namespace {

constexpr const char* kHandleProperty = "kdWindowHandle";

// Handles count up from an odd base and are never given out twice, so a stale handle that a
// program kept can never reach a newer window.
std::uintptr_t g_nextHandle = 0x10001;

std::unordered_map<std::uintptr_t, Window*>& Registry() {
  static std::unordered_map<std::uintptr_t, Window*> registry;
  return registry;
}

}  // namespace

Window::Window() : m_handle(reinterpret_cast<HWND>(g_nextHandle)) {
  g_nextHandle += 2;
  Registry().emplace(reinterpret_cast<std::uintptr_t>(m_handle), this);
}

Window::~Window() { Unregister(); }

void Window::Unregister() {
  // The destructor calls this too, so an earlier call makes the second one do nothing.
  if (!m_registered) return;
  m_registered = false;
  Registry().erase(reinterpret_cast<std::uintptr_t>(m_handle));
}

void Window::Tag(QWidget* widget) const {
  widget->setProperty(kHandleProperty, QVariant::fromValue(static_cast<qulonglong>(reinterpret_cast<std::uintptr_t>(m_handle))));
}

Window* Lookup(HWND handle) {
  if (!handle) return nullptr;
  const auto& registry = Registry();
  const auto it = registry.find(reinterpret_cast<std::uintptr_t>(handle));
  return it == registry.end() ? nullptr : it->second;
}

Window* WindowOfWidget(const QWidget* widget) {
  for (; widget; widget = widget->parentWidget()) {
    const QVariant tag = widget->property(kHandleProperty);
    // The nearest tagged widget decides: if its window is unregistered the result is null, and
    // ancestors further out are not tried.
    if (tag.isValid()) return Lookup(reinterpret_cast<HWND>(static_cast<std::uintptr_t>(tag.toULongLong())));
  }
  return nullptr;
}

QWidget* WidgetOf(HWND handle) {
  Window* window = Lookup(handle);
  return window ? window->Widget() : nullptr;
}

}  // namespace ui
