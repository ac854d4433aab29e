// Painting recorded for tests: what a window's painting drew, caught on a picture in place of the
// screen, through the same paint scope a paint event opens.
#include <QImage>
#include <QPainter>
#include <QPicture>

#include "platform/testing/Testing.h"
#include "platform/ui/Painting.h"

namespace testing_support {

PaintRecord RecordPainting(HWND window, const std::function<void()>& paint) {
  QPicture picture;
  {
    QPainter painter(&picture);
    const ui::PaintScope scope(window, &painter);
    paint();
  }
  PaintRecord record;
  const QRect bounds = picture.boundingRect();
  if (picture.size() == 0 || bounds.isEmpty()) return record;
  record.drawn = true;
  record.x = bounds.x();
  record.y = bounds.y();
  record.width = bounds.width();
  record.height = bounds.height();
  QImage image(bounds.size(), QImage::Format_ARGB32_Premultiplied);
  image.fill(Qt::transparent);
  {
    QPainter painter(&image);
    painter.translate(-bounds.topLeft());
    picture.play(&painter);
  }
  record.picture = std::make_shared<QImage>(std::move(image));
  return record;
}

bool PaintRecord::ShowsIcon(HICON icon) const {
  const QIcon expected = ui::IconOf(icon);
  if (!picture || expected.isNull()) return false;
  const QImage drawn = expected.pixmap(width, height).toImage().convertToFormat(QImage::Format_ARGB32_Premultiplied);
  return drawn == *picture;
}

}  // namespace testing_support
