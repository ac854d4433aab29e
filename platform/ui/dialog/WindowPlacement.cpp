/*
 * Keeps a window's size and place in the settings file between runs. Saving records the normal
 * geometry and the maximised state separately; restoring checks the saved rectangle against the
 * screens present now before using it. The choice of rectangle is a function of its arguments
 * alone, apart from the code that reads the file and asks for the screens.
 */
#include "platform/ui/dialog/WindowPlacement.h"

#include <QGuiApplication>
#include <QScreen>
#include <QSettings>
#include <QWidget>
#include <algorithm>

#include "platform/ui/CommandLine.h"
#include "platform/ui/SettingsFile.h"

namespace ui {
namespace {

const QString kX = QStringLiteral("window/x");
const QString kY = QStringLiteral("window/y");
const QString kWidth = QStringLiteral("window/width");
const QString kHeight = QStringLiteral("window/height");
const QString kMaximised = QStringLiteral("window/maximised");

// How much of a window must lie on a screen for a person to find it and drag it back.
constexpr int kGrip = 48;

// One screen must show the whole grip by itself; pieces on two screens are not added up. On a
// screen 1920 wide, a window 800 wide at x 1880 shows 40, under the 48 needed. A window smaller
// than the grip must show its full extent.
bool OnAScreen(const QRect& window, const std::vector<QRect>& screens) {
  const int wide = std::min(kGrip, window.width());
  const int high = std::min(kGrip, window.height());
  return std::any_of(screens.begin(), screens.end(), [&](const QRect& screen) {
    const QRect shown = screen.intersected(window);
    return shown.width() >= wide && shown.height() >= high;
  });
}

QRect Centred(const QSize& size, const QRect& area) {
  QRect place(QPoint(0, 0), size);
  place.moveCenter(area.center());
  return place;
}

}  // namespace

QRect RestoredGeometry(const QRect& saved, const std::vector<QRect>& screens, const QRect& home,
                       const QSize& designed) {
  // Grows each side to at least the designed one: 300 by 500 saved and 400 by 300 designed give
  // 400 by 500. The top left corner stays, so growth goes right and down.
  const QSize size = saved.size().expandedTo(designed);
  const QRect kept(saved.topLeft(), size);
  if (OnAScreen(kept, screens)) return kept;
  const bool fits = size.width() <= home.width() && size.height() <= home.height();
  // If either side is too large for the home screen, both fall back to the designed size.
  return Centred(fits ? size : designed, home);
}

void RestorePlacement(QWidget& window) {
  if (CommandLineSetting("-geometry")) return;
  const QSettings file(SettingsFilePath(), QSettings::IniFormat);
  // The width key tells whether a placement was ever saved; without it the window is left as it
  // is.
  if (file.status() != QSettings::NoError || !file.contains(kWidth)) return;
  const QRect saved(file.value(kX).toInt(), file.value(kY).toInt(), file.value(kWidth).toInt(),
                    file.value(kHeight).toInt());
  std::vector<QRect> screens;
  for (const QScreen* screen : QGuiApplication::screens()) screens.push_back(screen->availableGeometry());
  const QScreen* primary = QGuiApplication::primaryScreen();
  if (!primary) return;
  window.setGeometry(RestoredGeometry(saved, screens, primary->availableGeometry(), window.minimumSize()));
  // Set after the geometry, so that the window has a normal size to return to when it leaves the
  // maximised state.
  if (file.value(kMaximised).toBool()) window.setWindowState(window.windowState() | Qt::WindowMaximized);
}

QString SavePlacement(const QWidget& window) {
  const bool maximised = window.isMaximized();
  // A maximised window comes back maximised, and leaves that state for the size it had before.
  const QRect normal = maximised && window.normalGeometry().isValid() ? window.normalGeometry() : window.geometry();
  QSettings file(SettingsFilePath(), QSettings::IniFormat);
  file.setValue(kX, normal.x());
  file.setValue(kY, normal.y());
  file.setValue(kWidth, normal.width());
  file.setValue(kHeight, normal.height());
  file.setValue(kMaximised, maximised);
  // Writes the file now, so that the status below covers the writing too. An empty result means
  // success.
  file.sync();
  if (file.status() == QSettings::NoError) return QString();
  return QStringLiteral("Cannot save the window's size and place in %1.").arg(SettingsFilePath());
}

}  // namespace ui
