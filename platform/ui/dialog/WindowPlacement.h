#pragma once
// A window's size, place and maximised state, kept in the program's settings file from one run to
// the next: saved when the window closes, restored before it is shown, unless the toolkit's
// -geometry option places the window for this run.
#include <QRect>
#include <QSize>
#include <QString>
#include <vector>

class QWidget;

namespace ui {

// Where a window saved at `saved` (its client area) opens: there, when enough of it lies on one
// of the screens' available areas to be grabbed; otherwise centred in `home` (the primary
// screen's area). Its size is cut to the area of the screen it opens on, and a side so cut starts
// at that screen's edge; never smaller than designed.
QRect RestoredGeometry(const QRect& saved, const std::vector<QRect>& screens, const QRect& home,
                       const QSize& designed);

// Gives the hidden window the place and state of the last run, if any was saved.
void RestorePlacement(QWidget& window);
// Saves the window's place and state; returns the problem in one line when the file cannot be
// written, an empty text otherwise.
QString SavePlacement(const QWidget& window);

}  // namespace ui
