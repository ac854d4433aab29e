#pragma once
// Dialog units to pixels. A template gives sizes in units of its font: a quarter of the average
// character width across, an eighth of the character height down. Measuring the font actually
// used keeps the layout's proportions on any font and screen.
#include <QFont>
#include <QRect>

#include "platform/ui/DialogTemplate.h"

namespace ui {

struct BaseUnits {
  int x = 0;  // average width of A-Z and a-z, in pixels
  int y = 0;  // font height, in pixels
};

// The template's font: its point size in the system's sans family, standing in for "MS Shell Dlg".
QFont DialogFont(const DialogTemplate& dialog);
BaseUnits MeasureBaseUnits(const QFont& font);

// value * numerator / denominator, rounded half away from zero.
int MulDiv(int value, int numerator, int denominator);
QRect ToPixels(const BaseUnits& units, int x, int y, int cx, int cy);

}  // namespace ui
