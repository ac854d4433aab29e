#include "platform/ui/lists/ListRowDelegate.h"

#include <QApplication>
#include <QPainter>
#include <algorithm>

#include "platform/ui/lists/ControlMarks.h"
#include "platform/ui/Text.h"

namespace ui {
namespace {

// A mark's name is drawn this much smaller than the text, with this much room inside its box.
constexpr qreal kMarkFontScale = 0.85;
constexpr qreal kMarkPadding = 1.5;
constexpr qreal kMarkGap = 1.0;
constexpr std::size_t kSpareCharacters = 64;

}  // namespace

void ListRowDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const {
  QStyleOptionViewItem item = option;
  initStyleOption(&item, index);
  // From the model, not the option: the option's text has its line feeds turned into line
  // separators already.
  const QString line = index.data(Qt::DisplayRole).toString();
  // The style draws the background, selection and focus; the text is ours.
  item.text.clear();
  const QWidget* widget = option.widget;
  QStyle* style = widget ? widget->style() : QApplication::style();
  style->drawControl(QStyle::CE_ItemViewItem, &item, painter, widget);

  const QRect area = style->subElementRect(QStyle::SE_ItemViewItemText, &item, widget)
                         .adjusted(style->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, widget) + 1, 0, 0, 0);
  const bool selected = option.state & QStyle::State_Selected;
  const QPalette::ColorGroup group = !(option.state & QStyle::State_Enabled) ? QPalette::Disabled
                                     : (option.state & QStyle::State_Active) ? QPalette::Active
                                                                             : QPalette::Inactive;
  const QColor ink = option.palette.color(group, selected ? QPalette::HighlightedText : QPalette::Text);

  // The row's own font (a hex row's is monospaced), which the style option took from the model.
  const QFont& font = item.font;
  QFont markFont = font;
  markFont.setPointSizeF(font.pointSizeF() > 0 ? font.pointSizeF() * kMarkFontScale : font.pixelSize() * kMarkFontScale);
  const QFontMetricsF textMetrics(font);
  const QFontMetricsF markMetrics(markFont);
  const qreal baseline = area.top() + (area.height() - textMetrics.height()) / 2 + textMetrics.ascent();
  const qreal markHeight = markMetrics.height();
  const qreal markTop = area.top() + (area.height() - markHeight) / 2;

  painter->save();
  painter->setClipRect(area);
  painter->setPen(ink);
  qreal x = area.left();
  const qreal right = area.right();
  ForEachDrawnPiece(ToView(line), [&](std::u16string_view piece, bool isMark) {
    if (!isMark) {
      // No character is narrower than a pixel, bar combining ones: what lies beyond this many
      // characters is past the row's right edge, and shaping it would only cost time.
      std::size_t shown = std::min(piece.size(), static_cast<std::size_t>(right - x) + kSpareCharacters);
      if (shown < piece.size() && QChar::isLowSurrogate(piece[shown])) ++shown;
      piece = piece.substr(0, shown);
    }
    const QString text = ToQString(piece);
    if (!isMark) {
      painter->setFont(font);
      // Plain text is laid out without any line breaking here: no control character is left in it.
      painter->drawText(QPointF(x, baseline), text);
      x += textMetrics.horizontalAdvance(text);
    } else {
      const qreal width = markMetrics.horizontalAdvance(text) + 2 * kMarkPadding;
      const QRectF box(x + kMarkGap, markTop, width, markHeight);
      painter->setFont(markFont);
      QColor frame = ink;
      frame.setAlphaF(0.6f);
      painter->setPen(frame);
      painter->drawRoundedRect(box, 2, 2);
      painter->setPen(ink);
      painter->drawText(box, Qt::AlignCenter, text);
      x += width + 2 * kMarkGap;
    }
    return x <= right;
  });
  painter->restore();
}

}  // namespace ui
