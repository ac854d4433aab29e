#include "platform/ui/dialog/WindowPlacement.h"

#include <QGuiApplication>
#include <QScreen>
#include <QSettings>
#include <QWidget>
#include <algorithm>
#include <optional>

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

// Past this a saved coordinate or size is no window's: X itself stops at 16-bit positions.
constexpr int kLargestCoordinate = 32767;

bool Grabbable(const QRect& window, const QRect& screen) {
  const QRect shown = screen.intersected(window);
  return shown.width() >= std::min(kGrip, window.width()) && shown.height() >= std::min(kGrip, window.height());
}

// The screen the window opens on: of those it can be grabbed on, the one that shows most of it.
const QRect* ScreenOf(const QRect& window, const std::vector<QRect>& screens) {
  const QRect* best = nullptr;
  long long bestShown = -1;
  for (const QRect& screen : screens) {
    if (!Grabbable(window, screen)) continue;
    const QRect shown = screen.intersected(window);
    const long long area = static_cast<long long>(shown.width()) * shown.height();
    if (area > bestShown) {
      best = &screen;
      bestShown = area;
    }
  }
  return best;
}

QRect Centred(const QSize& size, const QRect& area) {
  QRect place(QPoint(0, 0), size);
  place.moveCenter(area.center());
  return place;
}

// One saved value, or nothing when it is not a whole number in [low, high].
std::optional<int> SavedValue(const QSettings& file, const QString& key, int low, int high) {
  bool number = false;
  const int value = file.value(key).toInt(&number);
  if (!number || value < low || value > high) return std::nullopt;
  return value;
}

// The saved size cut to the area, but never below the designed size: a window larger than its
// screen hides its buttons past the edge, and one saved absurdly large costs its pixels' memory.
QSize FittedSize(const QSize& size, const QRect& area, const QSize& designed) {
  return size.boundedTo(area.size()).expandedTo(designed);
}

std::optional<QRect> SavedGeometry(const QSettings& file) {
  const auto x = SavedValue(file, kX, -kLargestCoordinate, kLargestCoordinate);
  const auto y = SavedValue(file, kY, -kLargestCoordinate, kLargestCoordinate);
  const auto width = SavedValue(file, kWidth, 1, kLargestCoordinate);
  const auto height = SavedValue(file, kHeight, 1, kLargestCoordinate);
  if (!x || !y || !width || !height) return std::nullopt;
  return QRect(*x, *y, *width, *height);
}

}  // namespace

QRect RestoredGeometry(const QRect& saved, const std::vector<QRect>& screens, const QRect& home,
                       const QSize& designed) {
  const QRect kept(saved.topLeft(), saved.size().expandedTo(designed));
  const QRect* screen = ScreenOf(kept, screens);
  if (!screen) return Centred(FittedSize(kept.size(), home, designed), home);
  const QSize size = FittedSize(kept.size(), *screen, designed);
  // A side cut to the screen starts at the screen's edge, so the window's far side is on it too.
  const int x = size.width() < kept.width() ? screen->left() : kept.x();
  const int y = size.height() < kept.height() ? screen->top() : kept.y();
  return QRect(QPoint(x, y), size);
}

void RestorePlacement(QWidget& window) {
  if (CommandLineSetting("-geometry")) return;
  const QSettings file(SettingsFilePath(), QSettings::IniFormat);
  if (file.status() != QSettings::NoError) return;
  // A place that cannot be read (edited by hand, or from a broken run) leaves the window where it
  // opens the first time; the maximised state is a value of its own.
  const std::optional<QRect> saved = SavedGeometry(file);
  const QScreen* primary = QGuiApplication::primaryScreen();
  if (saved && primary) {
    // NOTE: the frame is not known before the window is first shown, so a window cut to its
    // screen has its client area fill the available area and its frame a little past it.
    std::vector<QRect> screens;
    for (const QScreen* screen : QGuiApplication::screens()) screens.push_back(screen->availableGeometry());
    window.setGeometry(RestoredGeometry(*saved, screens, primary->availableGeometry(), window.minimumSize()));
  }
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
