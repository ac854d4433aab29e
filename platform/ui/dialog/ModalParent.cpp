#include "platform/ui/dialog/ModalParent.h"

#include <QApplication>
#include <QWidget>

#include "platform/ui/Window.h"
#include "platform/ui/Wnd.h"

namespace ui {

QWidget* ModalParent(CWnd* owner) {
  if (QWidget* modal = QApplication::activeModalWidget(); modal && modal->isVisible()) return modal;
  Window* window = owner ? Lookup(owner->m_hWnd) : nullptr;
  return window && window->Widget() ? window->Widget()->window() : nullptr;
}

}  // namespace ui
