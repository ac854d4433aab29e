#pragma once
// Builds a dialog's controls from its template items: the one place that knows every kind.
#include <memory>

#include "platform/ui/dialog/Control.h"

class QRect;
class QWidget;

namespace ui {

// Builds the control for a template item as a child of the dialog's widget, at the given place.
std::unique_ptr<Control> CreateControl(const DialogItem& item, HWND dialog, QWidget* parent, const QRect& geometry);

}  // namespace ui
