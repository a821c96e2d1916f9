/*
 * Lays out and paints a pill-shaped button whose label wraps to at most two lines. The size
 * methods and paintEvent share the same icon extent, padding, font and gap, and heightForWidth
 * breaks lines with the same labelLines as the painting, so the height reported for a width fits
 * the text drawn at it. A change to one of these calculations has to be made in the others too.
 */
#include "core/widgets/chip_button.h"

#include <QPainter>
#include <QTextLayout>

#include "core/widgets/theme.h"
#include "core/widgets/themed_background.h"

namespace torvane {

namespace {
constexpr int kGap = 6;
constexpr int kMaxLines = 2;
}  // namespace

ChipButton::ChipButton(const QString& label, const QIcon& icon, bool compact, std::function<void()> onTap,
                       QWidget* parent)
    : QAbstractButton(parent), compact_(compact) {
  setText(label);
  setIcon(icon);
  setSizePolicy(QSizePolicy::Maximum, QSizePolicy::Fixed);
  // Connected once; onTap_ is read at each click, so setOnTap can swap the action without
  // reconnecting.
  connect(this, &QAbstractButton::clicked, this, [this] {
    if (onTap_) onTap_();
  });
  setOnTap(std::move(onTap));
}

void ChipButton::setOnTap(std::function<void()> onTap) {
  onTap_ = std::move(onTap);
  // Without an action the mouse passes through to the widget below, so a clickable card behind an
  // inert chip still gets the tap.
  setAttribute(Qt::WA_TransparentForMouseEvents, !onTap_);
  setFocusPolicy(onTap_ ? Qt::StrongFocus : Qt::NoFocus);
  setCursor(onTap_ ? Qt::PointingHandCursor : Qt::ArrowCursor);
}

void ChipButton::setIconColor(std::optional<QColor> color) {
  iconColor_ = std::move(color);
  update();
}

QFont ChipButton::labelFont() const {
  QFont f = font();
  f.setPixelSize(fontPixelSize());
  f.setBold(true);
  return f;
}

QStringList ChipButton::labelLines(int textWidth) const {
  const QFontMetrics metrics(labelFont());
  if (textWidth <= 0) return {};
  QTextLayout layout(text(), labelFont());
  layout.beginLayout();
  QStringList lines;
  int consumed = 0;
  while (true) {
    QTextLine line = layout.createLine();
    if (!line.isValid()) break;
    line.setLineWidth(textWidth);
    if (lines.size() == kMaxLines - 1) {
      // The last line takes the rest of the text, cut with an ellipsis.
      lines << metrics.elidedText(text().mid(consumed).simplified(), Qt::ElideRight, textWidth);
      break;
    }
    lines << text().mid(line.textStart(), line.textLength()).trimmed();
    // The line's length includes its trailing space, so the next line starts at a word. If "Play
    // next episode" breaks after "Play next ", consumed is 10 and the last line is made from
    // "episode".
    consumed = line.textStart() + line.textLength();
  }
  layout.endLayout();
  return lines;
}

QSize ChipButton::sizeHint() const {
  const QFontMetrics metrics(labelFont());
  const QMargins p = padding();
  const int textWidth = metrics.horizontalAdvance(text());
  const int height = std::max(iconExtent(), metrics.height()) + p.top() + p.bottom();
  // The extra pixel leaves the label slightly more room than it measures, so it does not wrap at
  // the preferred width. A regular chip with 60 px of text asks for 12 + 18 + 6 + 60 + 12 + 1 =
  // 109, and painting then has 61 px for it.
  return {p.left() + iconExtent() + kGap + textWidth + p.right() + 1, height};
}

QSize ChipButton::minimumSizeHint() const {
  const QMargins p = padding();
  const QFontMetrics metrics(labelFont());
  // The narrowest useful chip still has room for one wide letter and the ellipsis.
  return {p.left() + iconExtent() + kGap + metrics.horizontalAdvance(QStringLiteral("W…")) + p.right(),
          std::max(iconExtent(), metrics.height()) + p.top() + p.bottom()};
}

int ChipButton::heightForWidth(int width) const {
  const QMargins p = padding();
  const QFontMetrics metrics(labelFont());
  // Counts at least one line, even when the width leaves no room for text and labelLines returns
  // none. For a compact chip with 15 px lines, one line gives max(16, 15) + 14 = 30 and two give
  // 30 + 14 = 44.
  const int lines = std::max<int>(1, labelLines(width - p.left() - p.right() - iconExtent() - kGap).size());
  return std::max(iconExtent(), lines * metrics.height()) + p.top() + p.bottom();
}

void ChipButton::enterEvent(QEnterEvent* event) {
  hovered_ = true;
  update();
  QAbstractButton::enterEvent(event);
}

void ChipButton::leaveEvent(QEvent* event) {
  hovered_ = false;
  update();
  QAbstractButton::leaveEvent(event);
}

void ChipButton::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  double fill = 0.10;
  if (isEnabled() && isDown()) {
    fill = 0.22;  // the pressed ink, clipped to the pill
  } else if (isEnabled() && hovered_) {
    fill = 0.16;
  }
  // A shared picture, copied: drawn here, the antialiased pill would be blended in spans spread
  // over Qt's thread pool while the UI thread waits, on every chip's first paint.
  painter.drawPixmap(0, 0,
                     roundedPicture(size(), devicePixelRatioF(), (height() - 1) / 2.0,
                                    withAlpha(Qt::white, fill), withAlpha(Qt::white, 0.18)));

  const QMargins p = padding();
  const QRect content = rect().marginsRemoved(p);
  const bool rtl = layoutDirection() == Qt::RightToLeft;
  QRect iconRect(0, 0, iconExtent(), iconExtent());
  iconRect.moveTop(content.top() + (content.height() - iconExtent()) / 2);
  // QRect::right() is left + width - 1, hence the + 1: a content rect at 12 with width 85 ends at
  // 96, so an 18 px icon starts at 79 and covers 79 to 96.
  iconRect.moveLeft(rtl ? content.right() - iconExtent() + 1 : content.left());
  QPixmap pixmap = icon().pixmap(iconRect.size(), devicePixelRatioF());
  if (iconColor_ && !pixmap.isNull()) {
    QPainter tint(&pixmap);
    // SourceIn keeps the icon's alpha and replaces its colour, so the shape and its soft edges
    // survive the tint.
    tint.setCompositionMode(QPainter::CompositionMode_SourceIn);
    tint.fillRect(pixmap.rect(), *iconColor_);
  }
  painter.drawPixmap(iconRect, pixmap);

  const int textWidth = content.width() - iconExtent() - kGap;
  const QStringList lines = labelLines(textWidth);
  painter.setFont(labelFont());
  painter.setPen(Qt::white);
  const QFontMetrics metrics(labelFont());
  const int blockHeight = int(lines.size()) * metrics.height();
  int y = content.top() + (content.height() - blockHeight) / 2;
  for (const QString& line : lines) {
    QRect lineRect(rtl ? content.left() : iconRect.right() + 1 + kGap, y, textWidth, metrics.height());
    painter.drawText(lineRect, (rtl ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignVCenter, line);
    y += metrics.height();
  }
}

}  // namespace torvane
