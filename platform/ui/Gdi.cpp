// Icons, system metrics and painting: icon handles map to the toolkit's icons, and a paint
// context draws with the painter of the paint event under way.
#include "platform/ui/Gdi.h"

#include <QPainter>
#include <QPixmap>
#include <cstdint>
#include <map>

#include "platform/ui/DialogTemplate.h"
#include "platform/ui/Painting.h"

namespace {

constexpr int kIconSize = 32;

// Handles are counters, never reused, like window handles.
std::uintptr_t g_nextHandle = 0x20001;

std::map<std::uintptr_t, QIcon>& Icons() {
  static std::map<std::uintptr_t, QIcon> icons;
  return icons;
}

std::map<UINT, HICON>& IconsByResource() {
  static std::map<UINT, HICON> icons;
  return icons;
}

// The painter of each open paint context; null when the context was opened outside a paint event.
std::map<std::uintptr_t, QPainter*>& PaintContexts() {
  static std::map<std::uintptr_t, QPainter*> contexts;
  return contexts;
}

ui::PaintScope* g_innermostScope = nullptr;

}  // namespace

namespace ui {

PaintScope::PaintScope(HWND window, QPainter* painter) : m_window(window), m_painter(painter), m_outer(g_innermostScope) {
  g_innermostScope = this;
}

PaintScope::~PaintScope() { g_innermostScope = m_outer; }

QIcon IconOf(HICON icon) {
  const auto it = Icons().find(reinterpret_cast<std::uintptr_t>(icon));
  return it == Icons().end() ? QIcon() : it->second;
}

}  // namespace ui

HINSTANCE AfxGetInstanceHandle() {
  // The program's resources are linked in; any non-null value stands for them.
  static char module;
  return reinterpret_cast<HINSTANCE>(&module);
}

HICON LoadIconW(HINSTANCE /*instance*/, LPCWSTR resourceName) {
  // Only numeric resource names (MAKEINTRESOURCEW) occur in the programs.
  const auto value = reinterpret_cast<std::uintptr_t>(resourceName);
  if (value > 0xFFFF) return nullptr;
  const UINT id = static_cast<UINT>(value);
  if (const auto it = IconsByResource().find(id); it != IconsByResource().end()) return it->second;
  const IconResource* resource = FindIconResource(id);
  if (!resource || !resource->xpm) return nullptr;
  const QPixmap pixmap(resource->xpm);
  if (pixmap.isNull()) return nullptr;
  const auto handle = g_nextHandle;
  g_nextHandle += 2;
  Icons().emplace(handle, QIcon(pixmap));
  IconsByResource().emplace(id, reinterpret_cast<HICON>(handle));
  return reinterpret_cast<HICON>(handle);
}

int GetSystemMetrics(int index) {
  switch (index) {
    case SM_CXICON:
    case SM_CYICON:
      return kIconSize;
    default:
      return 0;
  }
}

BOOL DrawIcon(HDC dc, int x, int y, HICON icon) {
  const auto context = PaintContexts().find(reinterpret_cast<std::uintptr_t>(dc));
  const QIcon picture = ui::IconOf(icon);
  if (context == PaintContexts().end() || picture.isNull()) return FALSE;
  if (QPainter* painter = context->second) painter->drawPixmap(x, y, picture.pixmap(kIconSize, kIconSize));
  return TRUE;
}

CPaintDC::CPaintDC(CWnd* window) : m_window(window) {
  QPainter* painter = nullptr;
  for (const ui::PaintScope* scope = g_innermostScope; scope; scope = scope->m_outer) {
    if (window && scope->m_window == window->m_hWnd) {
      painter = scope->m_painter;
      break;
    }
  }
  const auto handle = g_nextHandle;
  g_nextHandle += 2;
  PaintContexts().emplace(handle, painter);
  m_hDC = reinterpret_cast<HDC>(handle);
}

CPaintDC::~CPaintDC() { PaintContexts().erase(reinterpret_cast<std::uintptr_t>(m_hDC)); }
