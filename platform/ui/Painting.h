#pragma once
// Painting of a window by the program (CPaintDC): while a dialog's widget handles a paint event,
// the device context that CPaintDC opens for that window draws with the event's painter. Icon
// handles (LoadIconW) map to the toolkit's icons here too.
#include <QIcon>

#include "platform/text/WinTypes.h"

class QPainter;

namespace ui {

class PaintScope {
 public:
  PaintScope(HWND window, QPainter* painter);
  ~PaintScope();
  PaintScope(const PaintScope&) = delete;
  PaintScope& operator=(const PaintScope&) = delete;

  HWND m_window;
  QPainter* m_painter;
  PaintScope* m_outer;
};

// The toolkit's icon for a handle from LoadIconW; a null icon for an unknown handle.
QIcon IconOf(HICON icon);

}  // namespace ui
