/*
 * Picks the dialog's font, measures it and scales template units by the result.
 */
#include "platform/ui/dialog/DialogUnits.h"

#include <QApplication>
#include <QFontMetrics>
#include <cstdint>
#include <cstdlib>

namespace ui {

QFont DialogFont(const DialogTemplate& dialog) {
  QFont font = QApplication::font();
  font.setStyleHint(QFont::SansSerif);
  if (dialog.pointSize > 0) font.setPointSize(dialog.pointSize);
  return font;
}

BaseUnits MeasureBaseUnits(const QFont& font) {
  const QFontMetrics metrics(font);
  // For example, 390 pixels give 390 / 26 = 15, then (15 + 1) / 2 = 8.
  const int width = metrics.horizontalAdvance(QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz"));
  // Half of the width of 26 characters, rounded: the average of the 52 letters.
  return BaseUnits{(width / 26 + 1) / 2, metrics.height()};
}

int MulDiv(int value, int numerator, int denominator) {
  const std::int64_t product = std::int64_t{value} * numerator;
  const std::int64_t half = std::llabs(denominator) / 2;
  // Rounds the magnitude, then restores the sign: 3 * 6 / 4 gives (18 + 2) / 4 = 5, and -3 gives
  // -5. The denominator must not be zero.
  const std::int64_t rounded = (product >= 0) == (denominator > 0) ? (std::llabs(product) + half) / std::llabs(denominator)
                                                                    : -((std::llabs(product) + half) / std::llabs(denominator));
  return static_cast<int>(rounded);
}

QRect ToPixels(const BaseUnits& units, int x, int y, int cx, int cy) {
  // Position and size are rounded separately, so touching items can overlap by a pixel: with
  // units.x 6, x 1 and cx 1 end at 2 + 2 = 4, while x 2 starts at 3.
  return QRect(MulDiv(x, units.x, 4), MulDiv(y, units.y, 8), MulDiv(cx, units.x, 4), MulDiv(cy, units.y, 8));
}

}  // namespace ui
