/*
 * Keeps the guide's state in plain members that the setters replace, each asking for a repaint,
 * and draws everything from them in paintEvent: panel, rows, hour ruler, now indicator. Row
 * positions come from one formula, ruler height plus index times row height minus the scroll
 * value, which painting, hit testing and scrolling share. Mouse and keyboard input only emit
 * rowTapped; the highlight moves when setSelectedStreamId is called. Logos missing during a paint
 * are queued, loaded once the event loop runs again, and trigger another repaint on arrival.
 */
#include "library/widgets/programme_guide_view.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <QScrollBar>
#include <QTimer>
#include <cmath>

#include "core/widgets/artwork_image_cache.h"
#include "core/widgets/icons.h"
#include "core/widgets/themed_background.h"
#include "library/livetv/live_tv_layout.h"
#include "library/widgets/live_tv_painting.h"

namespace torvane {

namespace {

// Height of the strip above the rows. It does not scroll, so each conversion between a row and a
// viewport position has to add or subtract it.
constexpr int kRuler = LiveTvLayout::kHourRulerHeight;
constexpr int kLogo = 34;
constexpr qreal kRadius = 18;

QColor withAlpha(QColor colour, qreal alpha) {
  colour.setAlphaF(alpha);
  return colour;
}

}  // namespace

ProgrammeGuideView::ProgrammeGuideView(ArtworkImageCache* images, QWidget* parent)
    : QAbstractScrollArea(parent),
      images_(images),
      panel_(QStringLiteral("ProgrammeGuide"), int(std::ceil(kRadius)), [](QPainter& p, const QRectF& area) {
        QPainterPath panel;
        panel.addRoundedRect(area, kRadius, kRadius);
        p.fillPath(panel, QColor(255, 255, 255, 10));
      }) {
  setObjectName(QStringLiteral("ProgrammeGuide"));
  setFrameShape(QFrame::NoFrame);
  setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
  // The viewport must not fill its own background, or the translucent panel would be painted over
  // an opaque one.
  viewport()->setAutoFillBackground(false);
  setAttribute(Qt::WA_TranslucentBackground);
  // Strong focus lets both Tab and a click give the view the keyboard; without focus keyPressEvent
  // would not be reached.
  setFocusPolicy(Qt::StrongFocus);
  viewport()->setCursor(Qt::PointingHandCursor);
}

// Unlike the other setters this one does not compare first, so each call repaints. The scroll
// range depends on the row count and is renewed before the repaint; a shorter list thereby pulls
// an excessive scroll value back into range.
void ProgrammeGuideView::setChannels(const ChannelListView& channels) {
  channels_ = channels;
  updateScrollRange();
  viewport()->update();
}

void ProgrammeGuideView::setSelectedStreamId(const QString& streamId) {
  if (selectedStreamId_ == streamId) return;
  selectedStreamId_ = streamId;
  viewport()->update();
}

void ProgrammeGuideView::setShownEpg(const ShortEpgByStreamId& epg) {
  if (shownEpg_ == epg) return;
  shownEpg_ = epg;
  viewport()->update();
}

// The clock decides both the first hour of the window and the place of the now indicator, so a new
// time can shift the ruler, the programme blocks and the line together.
void ProgrammeGuideView::setClock(const QDateTime& now) {
  if (clock_ == now) return;
  clock_ = now;
  viewport()->update();
  update();
}

void ProgrammeGuideView::setThemeColour(const QColor& colour) {
  if (theme_ == colour) return;
  theme_ = colour;
  viewport()->update();
  update();
}

// The flag matters only to paintEmpty, where it selects the icon; rows look the same in both
// modes.
void ProgrammeGuideView::setFavouritesMode(bool favouritesMode) {
  if (favouritesMode_ == favouritesMode) return;
  favouritesMode_ = favouritesMode;
  viewport()->update();
}

void ProgrammeGuideView::setTexts(const Texts& texts) {
  // The fields are compared one by one, so a field added to Texts has to be added here too, or a
  // change to it alone would be dropped.
  if (texts_.noEpg == texts.noEpg && texts_.live == texts.live && texts_.emptyTitle == texts.emptyTitle &&
      texts_.emptyLine == texts.emptyLine)
    return;
  texts_ = texts;
  viewport()->update();
}

void ProgrammeGuideView::setSizes(int channelColumnWidth, int rowHeight) {
  if (channelColumnWidth_ == channelColumnWidth && rowHeight_ == rowHeight) return;
  channelColumnWidth_ = channelColumnWidth;
  // rowHeight_ is a divisor in rowAt and paintEvent, so it never drops below 1: a height of 0 is
  // stored as 1.
  rowHeight_ = std::max(1, rowHeight);
  updateScrollRange();
  viewport()->update();
  update();
}

// The range covers the rows only, measured against the height left below the ruler. With 20 rows
// of 64 and 600 px visible it runs from 0 to 1280 - 600 = 680; when everything fits it is 0 to 0.
// It depends on channel count, row height and viewport height, so a change to one of them must be
// followed by this call.
void ProgrammeGuideView::updateScrollRange() {
  const int content = int(channels_.size()) * rowHeight_;
  const int visible = std::max(0, viewport()->height() - kRuler);
  verticalScrollBar()->setRange(0, std::max(0, content - visible));
  verticalScrollBar()->setPageStep(visible);
  verticalScrollBar()->setSingleStep(rowHeight_);
}

void ProgrammeGuideView::resizeEvent(QResizeEvent* event) {
  QAbstractScrollArea::resizeEvent(event);
  updateScrollRange();
}

// The rectangle follows the scroll value, so a valid row that is out of view still gets one, with
// a top above the ruler or below the viewport. Only an index outside the list gives an empty
// rectangle.
QRect ProgrammeGuideView::rowRect(int index) const {
  if (index < 0 || index >= channels_.size()) return {};
  return QRect(0, kRuler + index * rowHeight_ - verticalScrollBar()->value(), viewport()->width(),
               rowHeight_);
}

int ProgrammeGuideView::rowAt(const QPoint& viewportPos) const {
  // Rows scrolled upwards continue beneath the ruler, so a position there must not hit one. This
  // also keeps the dividend below from going negative.
  if (viewportPos.y() < kRuler) return -1;
  // Inverse of rowRect: with rows of 64 and a scroll value of 100, a point 50 px below the ruler
  // gives 150 / 64 = 2, the third row.
  const int index = (viewportPos.y() - kRuler + verticalScrollBar()->value()) / rowHeight_;
  return index < channels_.size() ? index : -1;
}

void ProgrammeGuideView::scrollToStreamId(const QString& streamId) {
  const int i = int(channels_.indexOfStreamId(streamId));
  if (i < 0) return;
  const QRect rect = rowRect(i);
  // The row starts above the visible strip. A scroll value of i * rowHeight_ cancels the row's
  // offset in rowRect, which puts its top exactly at the ruler's lower edge.
  if (rect.top() < kRuler)
    verticalScrollBar()->setValue(i * rowHeight_);
  else if (rect.bottom() > viewport()->height())
    verticalScrollBar()->setValue((i + 1) * rowHeight_ - viewport()->height());
}

void ProgrammeGuideView::mouseReleaseEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton) return;
  const QPoint pos = viewport()->mapFrom(this, event->position().toPoint());
  const int index = rowAt(pos);
  // rowAt returns -1 on the ruler and below the last row, so a release there emits nothing.
  if (index >= 0) Q_EMIT rowTapped(channels_[index]);
}

void ProgrammeGuideView::keyPressEvent(QKeyEvent* event) {
  // The last row of the selected channel (a list may hold a stream twice).
  int current = -1;
  for (int i = int(channels_.size()) - 1; i >= 0 && current < 0; --i) {
    if (channels_[i].streamId == selectedStreamId_) current = i;
  }
  int next = -1;
  // With nothing selected current is -1, and both Down and Up lead to row 0. At either end the
  // index is held, so the same row is emitted again. In an empty list Down gives -1 and Up gives
  // 0, and the check below rejects both.
  if (event->key() == Qt::Key_Down) next = std::min<int>(current + 1, int(channels_.size()) - 1);
  if (event->key() == Qt::Key_Up) next = std::max(current - 1, 0);
  if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) && current >= 0) next = current;
  // Keys without a target row go to the base class, which keeps its own scrolling keys such as
  // Page Up and Page Down working.
  if (next < 0 || next >= channels_.size()) {
    QAbstractScrollArea::keyPressEvent(event);
    return;
  }
  scrollToStreamId(channels_[next].streamId);
  Q_EMIT rowTapped(channels_[next]);
}

void ProgrammeGuideView::paintEvent(QPaintEvent* event) {
  // Everything is drawn on the viewport: the ruler strip at its top, the rows below it.
  if (font() != linesFont_) {
    // The cache key holds the pixel size but not the font family, so lines laid out in the
    // previous font would otherwise still be found after a font change.
    rowLines_.clear();
    linesFont_ = font();
  }
  const QRect area = viewport()->rect();
  QPainterPath panel;
  panel.addRoundedRect(QRectF(area), kRadius, kRadius);
  // The translucent panel is a picture: filled anew under its rounded clip on every repaint, all
  // its rows went through Qt's thread pool while the window waited.
  QPainter painter(viewport());
  panel_.paint(painter, event->region(), area.size(), devicePixelRatioF());
  painter.setRenderHint(QPainter::Antialiasing);
  const QDateTime windowStart = ProgrammeGuideGeometry::windowStart(clock_);
  // Row fills reach the viewport's edges, so this clip is what rounds them off at the panel's
  // corners. It is set after the panel has been painted and stays in force for the ruler and the
  // now indicator.
  painter.setClipPath(panel);

  if (channels_.isEmpty()) {
    paintEmpty(painter);
    // No rows were painted, so the record from an earlier paint must not remain.
    lastPainted_ = {0, 0};
    return;
  }
  painter.save();
  // IntersectClip keeps the rounded clip in force next to the new rectangle; the default operation
  // would replace it.
  painter.setClipRect(QRect(0, kRuler, area.width(), std::max(0, area.height() - kRuler)), Qt::IntersectClip);
  // Integer division finds the first row that is at least partly in view: at a scroll value of 150
  // with rows of 64 it is row 2, whose top lies 22 px above the ruler's lower edge.
  const int first = verticalScrollBar()->value() / rowHeight_;
  int count = 0;
  for (int i = first; i < channels_.size(); ++i) {
    const QRect rect = rowRect(i);
    // Later rows lie lower still, so the loop can stop here. The cost of a paint follows the
    // viewport's height and not the length of the list.
    if (rect.top() >= area.height()) break;
    paintRow(painter, rect, channels_[i], windowStart);
    ++count;
  }
  painter.restore();
  lastPainted_ = {first, count};
  // Painted after the rows, and outside their clip, because the ruler strip was excluded from it.
  // The now indicator comes last so that its line runs over the rows.
  paintRuler(painter, windowStart);
  paintNowIndicator(painter);
}

void ProgrammeGuideView::paintRow(QPainter& painter, const QRect& rect, const Channel& channel,
                                  const QDateTime& windowStart) {
  // The empty check keeps a channel without a stream id from looking selected while nothing is.
  const bool selected = !selectedStreamId_.isEmpty() && channel.streamId == selectedStreamId_;
  // The channel column sits on the start side; the timeline always reads left to right.
  const bool rtl = isRightToLeft();
  if (selected) painter.fillRect(rect, withAlpha(theme_, 0.16));
  // QRect::right() is the last pixel inside, one less than left plus width. In a row 800 wide it
  // is 799, so the 4 px bar covers 796 to 799. The + 1 in the lines below has the same cause.
  const int barX = rtl ? rect.right() - 3 : rect.left();
  painter.fillRect(QRect(barX, rect.top(), 4, rect.height()), selected ? theme_ : Qt::transparent);
  painter.fillRect(QRect(rect.left(), rect.bottom(), rect.width(), 1), QColor(255, 255, 255, 14));

  const int column = std::min(channelColumnWidth_, rect.width());
  const QRect columnRect(rtl ? rect.right() + 1 - column : rect.left(), rect.top(), column, rect.height());
  const int logoX = rtl ? columnRect.right() + 1 - 16 - kLogo : columnRect.left() + 16;
  const QRect logo(logoX, rect.top() + (rect.height() - kLogo) / 2, kLogo, kLogo);
  paintLogo(painter, logo, channel.streamIcon);

  // The column's width less the outer margin, logo, gap and inner margin: 280 - 16 - 34 - 13 - 10
  // = 207. A very narrow column gives 0 instead of a negative width.
  const int textWidth = std::max(0, column - 16 - kLogo - 13 - 10);
  const int textX = rtl ? columnRect.left() + 10 : logo.right() + 13;
  const QRectF texts(textX, rect.top() + 6, textWidth, rect.height() - 12);
  const Qt::Alignment horizontal = Qt::AlignLeft;  // leading: the painter mirrors it right to left
  QFont nameFont = font();
  nameFont.setPixelSize(15);
  nameFont.setBold(true);
  QFont categoryFont = font();
  categoryFont.setPixelSize(12);
  const QString category = channel.categoryName.isEmpty() ? texts_.live : channel.categoryName;
  const QStringList& nameLines = rowLines(nameFont, texts.width(), channel.name);
  const QStringList& categoryLines = rowLines(categoryFont, texts.width(), category);
  const qreal nameSpacing = QFontMetricsF(nameFont).lineSpacing();
  const qreal categorySpacing = QFontMetricsF(categoryFont).lineSpacing();
  const qreal nameHeight = nameLines.size() * nameSpacing;
  const qreal categoryHeight = categoryLines.size() * categorySpacing;
  // Capped at the box height so that y cannot start above the box. In a 64 px row the box is 52
  // high: 40 px of text start 6 px down, while 60 px start at the top and are clipped at the
  // bottom.
  const qreal total = std::min<qreal>(nameHeight + 2 + categoryHeight, texts.height());
  qreal y = texts.top() + (texts.height() - total) / 2;
  const auto drawLines = [&](const QStringList& lines, qreal spacing) {
    for (const QString& line : lines) {
      painter.drawText(QRectF(texts.left(), y, texts.width(), spacing),
                       int(horizontal | Qt::AlignVCenter) | Qt::TextSingleLine, line);
      y += spacing;
    }
  };
  painter.save();
  painter.setClipRect(texts);
  painter.setFont(nameFont);
  painter.setPen(Qt::white);
  drawLines(nameLines, nameSpacing);
  // The same 2 px gap that was counted in total; the two must agree for the block to stay centred.
  y += 2;
  painter.setFont(categoryFont);
  painter.setPen(QColor(255, 255, 255, 150));
  drawLines(categoryLines, categorySpacing);
  painter.restore();

  const QRect timeline(rtl ? rect.left() : rect.left() + column, rect.top(),
                       std::max(0, rect.width() - column), rect.height());
  // Only the selected row can have programmes (the shown guide holds the selected channel only).
  const QList<ShortEpgEntry> programmes = shownEpg_.value(channel.streamId);
  paintTimeline(painter, timeline, selected ? programmes : QList<ShortEpgEntry>(), windowStart, selected);
}

const QStringList& ProgrammeGuideView::rowLines(const QFont& font, qreal width, const QString& text) {
  // Laying a text out costs more than drawing it; the rows in view keep their lines.
  const QString key =
      QString::number(font.pixelSize()) + QLatin1Char(' ') + QString::number(width) + QChar(0x1f) + text;
  auto found = rowLines_.constFind(key);
  if (found == rowLines_.constEnd()) {
    // Bounds the cache by dropping it whole; rows in view are simply laid out again when they next
    // need their lines.
    if (rowLines_.size() > 4000) rowLines_.clear();
    found = rowLines_.insert(key, layoutLines(font, width, text, 2));
  }
  return *found;
}

void ProgrammeGuideView::paintTimeline(QPainter& painter, const QRect& rect,
                                       const QList<ShortEpgEntry>& programmes, const QDateTime& windowStart,
                                       bool selected) {
  // The border between the channel column and the timeline.
  painter.fillRect(QRect(isRightToLeft() ? rect.right() : rect.left(), rect.top(), 1, rect.height()),
                   QColor(255, 255, 255, 24));
  // The time axis reads left to right in every language, its texts too.
  painter.save();
  painter.setLayoutDirection(Qt::LeftToRight);
  QList<ShortEpgEntry> visible;
  // Entries outside the five hours are dropped first, so a row whose programmes all lie elsewhere
  // reads the "no EPG" text instead of staying blank.
  for (const ShortEpgEntry& entry : programmes) {
    if (isInGuideWindow(entry, windowStart)) visible << entry;
  }
  QFont textFont = font();
  textFont.setPixelSize(13);
  painter.setFont(textFont);
  if (visible.isEmpty()) {
    painter.setPen(QColor(255, 255, 255, 90));
    // This message is ordinary interface text, not part of the time axis, so it goes back to the
    // widget's own direction.
    painter.setLayoutDirection(layoutDirection());
    painter.drawText(rect, Qt::AlignCenter | Qt::TextSingleLine, texts_.noEpg);
    // Only the outer save has been made at this point, hence one restore here and two at the end.
    painter.restore();
    return;
  }
  painter.save();
  painter.setClipRect(rect, Qt::IntersectClip);
  for (const ShortEpgEntry& entry : visible) {
    const GuideProgrammeBlock block = buildGuideProgrammeBlock(entry, windowStart, rect.width());
    const QRectF box(rect.left() + block.x, rect.top() + ProgrammeGuideGeometry::kBlockInset, block.width,
                     rect.height() - 2 * ProgrammeGuideGeometry::kBlockInset);
    painter.setPen(QPen(QColor(255, 255, 255, 30), 1));
    painter.setBrush(selected ? withAlpha(theme_, 0.20) : QColor(255, 255, 255, 18));
    // Drawn 1 px in from either side, which leaves 2 px between programmes that follow each other
    // directly.
    painter.drawRoundedRect(box.adjusted(1, 0, -1, 0), 10, 10);
    const QRectF textBox = box.adjusted(10, 0, -8, 0);
    painter.setPen(Qt::white);
    // The paddings take 18 px, so a block 12 px wide has a text box of -6; the width given to the
    // eliding is therefore held at 0.
    painter.drawText(
        textBox, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
        QFontMetricsF(textFont).elidedText(entry.title, Qt::ElideRight, std::max<qreal>(0, textBox.width())));
  }
  painter.restore();
  painter.restore();
}

void ProgrammeGuideView::requestLogos() {
  // The queue is emptied before the loads start, so logos queued from then on form a new batch
  // with its own timer. Entries exist only if paintLogo found images_ set, so it needs no check
  // here.
  for (const QString& url : std::exchange(pendingLogos_, {})) {
    images_->load(url, this, [this, url](const QImage& image) {
      loadingLogos_.remove(url);
      // A failed load is stored as a null image, which makes paintLogo's contains() check succeed
      // and stops further requests for that URL. Others are shrunk or enlarged to fit 68 x 68,
      // twice the drawn size, to stay sharp on dense screens.
      logos_.insert(url, image.isNull() ? QImage()
                                        : image.scaled(kLogo * 2, kLogo * 2, Qt::KeepAspectRatio,
                                                       Qt::SmoothTransformation));
      viewport()->update();
    });
  }
}

void ProgrammeGuideView::paintLogo(QPainter& painter, const QRect& rect, const QString& url) {
  if (!url.isEmpty() && images_ && !logos_.contains(url) && !loadingLogos_.contains(url)) {
    loadingLogos_.insert(url);
    // Requested after the paint: a request (or a picture read and decoded from disk) made here
    // holds back the frame that shows a keystroke's channels.
    if (pendingLogos_.isEmpty()) QTimer::singleShot(0, this, &ProgrammeGuideView::requestLogos);
    // Appended after the emptiness test, so only the first logo of a batch starts the timer and
    // one call of requestLogos handles them all.
    pendingLogos_ << url;
  }
  // Gives a null image for an empty URL, a logo still loading and a failed one alike; all of them
  // get the icon below.
  const QImage image = logos_.value(url);
  painter.save();
  QPainterPath rounded;
  rounded.addRoundedRect(QRectF(rect), 8, 8);
  painter.setClipPath(rounded, Qt::IntersectClip);
  if (!image.isNull()) {
    QSizeF size = image.size();
    size.scale(rect.size(), Qt::KeepAspectRatio);
    const QRectF target(rect.center().x() - size.width() / 2 + 0.5,
                        rect.center().y() - size.height() / 2 + 0.5, size.width(), size.height());
    painter.drawImage(target, image);
  } else {
    painter.fillRect(rect, withAlpha(theme_, 0.16));
    // The 7 px inset on each side leaves 20 px of the 34, the size the icon is requested in, so it
    // is not rescaled.
    painter.drawPixmap(rect.adjusted(7, 7, -7, -7), iconPixmap(Icon::liveTv, kLogo - 14, theme_));
  }
  painter.restore();
}

// The icon is placed from the viewport's centre, and the title and the line hang from its bottom
// edge, so moving the icon moves the whole group.
void ProgrammeGuideView::paintEmpty(QPainter& painter) {
  const QRect area = viewport()->rect();
  const QRect icon(area.center().x() - 28, area.center().y() - 70, 56, 56);
  if (favouritesMode_)
    drawLiveTvGlyph(painter, LiveTvGlyph::heartOutline, icon, theme_);
  else
    painter.drawPixmap(icon, iconPixmap(Icon::liveTv, 56, theme_));
  QFont title = font();
  title.setPixelSize(20);
  title.setBold(true);
  painter.setFont(title);
  painter.setPen(Qt::white);
  painter.drawText(QRect(area.left() + 20, icon.bottom() + 14, area.width() - 40, 30), Qt::AlignCenter,
                   texts_.emptyTitle);
  QFont line = font();
  line.setPixelSize(14);
  painter.setFont(line);
  painter.setPen(QColor(255, 255, 255, 150));
  drawElidedText(painter, QRectF(area.left() + 20, icon.bottom() + 50, area.width() - 40, 44),
                 texts_.emptyLine, 2, Qt::AlignHCenter | Qt::AlignTop);
}

void ProgrammeGuideView::paintRuler(QPainter& painter, const QDateTime& windowStart) {
  const int width = viewport()->width();
  const int column = std::min(channelColumnWidth_, width);
  // Divided as a real number so that rounding does not add up along the hours. A viewport of 1280
  // with a column of 280 gives cells of 200. The column is limited as in paintRow, which keeps the
  // hours above the rows' timelines.
  const qreal cell = (width - column) / 5.0;
  const int timelineLeft = isRightToLeft() ? 0 : column;
  QFont rulerFont = font();
  rulerFont.setPixelSize(12);
  rulerFont.setBold(true);
  painter.save();
  painter.setLayoutDirection(Qt::LeftToRight);  // "2:00 PM" in every language
  painter.setFont(rulerFont);
  painter.setPen(QColor(255, 255, 255, 170));
  for (int i = 0; i < 5; ++i) {
    const QRectF box(timelineLeft + i * cell, 0, cell, kRuler);
    painter.drawText(box, Qt::AlignCenter | Qt::TextSingleLine,
                     formatClock12h(windowStart.addSecs(i * 3600)));
  }
  painter.restore();
  painter.fillRect(QRect(0, kRuler - 1, width, 1), QColor(255, 255, 255, 20));
}

std::optional<double> ProgrammeGuideView::nowIndicatorX() const {
  const QDateTime windowStart = ProgrammeGuideGeometry::windowStart(clock_);
  if (!isRightToLeft())
    return guideNowIndicatorX(clock_, windowStart, viewport()->width(), channelColumnWidth_);
  // Right to left the timeline starts at the left edge, the channel column is on the right.
  const int timeline = viewport()->width() - channelColumnWidth_;
  // Passing the timeline's width as the full width, with a column of 0, yields an x counted from
  // the left edge, which is already a viewport coordinate here.
  return guideNowIndicatorX(clock_, windowStart, timeline, 0);
}

void ProgrammeGuideView::paintNowIndicator(QPainter& painter) {
  const std::optional<double> x = nowIndicatorX();
  if (!x) return;
  QFont pillFont = font();
  pillFont.setPixelSize(11);
  pillFont.setBold(true);
  const QString text = formatClock12h(clock_);
  const QFontMetricsF metrics(pillFont);
  const qreal pillWidth = metrics.horizontalAdvance(text) + 16;
  const qreal left = *x - 1;  // the indicator's column starts here; the pill and line are centred in it
  // For x = 400 and a text 44 px wide, the pill is 60 wide and spans 399 to 459; the centre is 429
  // and the line covers 428 to 430.
  const qreal centre = left + pillWidth / 2;
  const QRectF pill(left, (kRuler - 22) / 2.0, pillWidth, 22);
  painter.save();
  painter.setLayoutDirection(Qt::LeftToRight);
  painter.setRenderHint(QPainter::Antialiasing);
  painter.fillRect(QRectF(centre - 1, pill.bottom(), 2, viewport()->height() - pill.bottom()), theme_);
  painter.setPen(Qt::NoPen);
  painter.setBrush(theme_);
  painter.drawRoundedRect(pill, 11, 11);
  painter.setFont(pillFont);
  painter.setPen(Qt::black);
  painter.drawText(pill, Qt::AlignCenter | Qt::TextSingleLine, text);
  painter.restore();
}

}  // namespace torvane
