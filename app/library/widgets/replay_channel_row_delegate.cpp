/*
 * Paints one catch-up row at a time from the model's channel and the shared state_: background,
 * logo and name, hour separators, then a spinner, a message or programme blocks, and last the now
 * line and the selected row's mark. Logos are read from the image cache; a missing one is
 * requested during the paint and logoReady announces its arrival, so whoever owns the view has to
 * repaint on that signal.
 */
#include "library/widgets/replay_channel_row_delegate.h"

#include <QPainter>
#include <QPainterPath>
#include <QPointer>

#include "core/screens/progress_spinner.h"
#include "core/widgets/artwork_image_cache.h"
#include "core/widgets/icons.h"
#include "library/replay/replay_values.h"
#include "library/widgets/replay_channel_model.h"

namespace torvane {

// Loading takes precedence: a channel whose archive is being fetched shows the spinner even if
// programmes for it are already present. An id without an entry and one with an empty list both
// count as no EPG.
ReplayRowContent replayRowContent(const QString& streamId, const ReplayRowsState& state) {
  if (state.archiveLoading.contains(streamId)) return ReplayRowContent::spinner;
  if (state.shownArchive.value(streamId).isEmpty()) return ReplayRowContent::noEpg;
  return ReplayRowContent::programmes;
}

ReplayChannelRowDelegate::ReplayChannelRowDelegate(const ReplayChannelModel* model, ArtworkImageCache* images,
                                                   QObject* parent)
    : QStyledItemDelegate(parent), model_(model), images_(images) {}

QSize ReplayChannelRowDelegate::sizeHint(const QStyleOptionViewItem& option, const QModelIndex&) const {
  // The height is cut to whole pixels, so 64.8 becomes 64.
  return {option.rect.width(), int(state_.sizes.rowHeight)};
}

void ReplayChannelRowDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                                     const QModelIndex& index) const {
  // The channel is looked up in model_ by row number alone, so the view's rows must be in the same
  // order as that model's.
  if (!index.isValid() || index.row() >= model_->rowCount()) return;
  const Channel& channel = model_->channelAt(index.row());
  QPainter& p = *painter;
  p.save();
  p.setRenderHint(QPainter::Antialiasing);
  const QRectF row = QRectF(option.rect);
  const bool selected = channel.streamId == state_.selectedStreamId;
  QColor background = selected ? state_.theme : QColor(0, 0, 0);
  background.setAlphaF(selected ? 0.36 : 0.14);
  p.fillRect(row, background);
  p.fillRect(QRectF(row.left(), row.bottom() - 1, row.width(), 1), QColor(255, 255, 255, 18));

  const bool rtl = option.direction == Qt::RightToLeft;
  const ReplayRowParts parts = replayRowParts(row, state_.sizes.columnWidth, rtl);

  // Channel part: logo, 10, then the name over "Live".
  const QRectF inner = parts.channel.adjusted(12, 0, -12, 0);
  const QRectF logo(rtl ? inner.right() - 34 : inner.left(), inner.center().y() - 12, 34, 24);
  paintLogo(p, logo, channel);
  // The 44 px are the logo's 34 and the gap of 10, taken from the side the logo is on.
  const QRectF text = rtl ? QRectF(inner.left(), inner.top(), inner.width() - 44, inner.height())
                          : QRectF(inner.left() + 44, inner.top(), inner.width() - 44, inner.height());
  QFont nameFont = option.font;
  nameFont.setPixelSize(14);
  nameFont.setWeight(QFont::Bold);
  QFont liveFont = option.font;
  liveFont.setPixelSize(11);
  const QFontMetricsF nameMetrics(nameFont);
  const Qt::Alignment align = (rtl ? Qt::AlignRight : Qt::AlignLeft);
  // The name may fill two lines. The limit is 20 px short of that because wrapping at words leaves
  // unused room at the end of the first line.
  const QString name = nameMetrics.elidedText(channel.name, Qt::ElideRight, text.width() * 2 - 20);
  // Estimates the line count from the unwrapped length: 280 px of name in a width of 150 gives 2
  // lines, 150 px gives 1, an empty name 0. The divisor is at least 1 so a width of zero cannot
  // divide by zero.
  const double nameHeight =
      std::min(2.0, std::ceil(nameMetrics.horizontalAdvance(name) / std::max(1.0, text.width()))) *
      nameMetrics.lineSpacing();
  // The 16 px are the gap of 2 and the 14 px line for "Live" drawn below the name.
  const double block = nameHeight + 16;
  const QRectF nameBox(text.left(), text.center().y() - block / 2, text.width(), nameHeight);
  p.setFont(nameFont);
  p.setPen(Qt::white);
  p.drawText(nameBox, align | Qt::AlignVCenter | Qt::TextWordWrap, name);
  p.setFont(liveFont);
  p.setPen(QColor(255, 255, 255, 140));
  p.drawText(QRectF(text.left(), nameBox.bottom() + 2, text.width(), 14), align | Qt::AlignVCenter,
             QStringLiteral("Live"));

  // Timeline part: five cells, the now line, then the state's content.
  const QRectF timeline = parts.timeline;
  // Starts at 1 because each line marks a cell's left edge, and the timeline's own edge gets none.
  for (int i = 1; i < 5; ++i) {
    const QRectF cell = replayHourCell(timeline, i, false);
    p.fillRect(QRectF(cell.left(), timeline.top(), 1, timeline.height()), QColor(255, 255, 255, 14));
  }
  switch (replayRowContent(channel.streamId, state_)) {
    case ReplayRowContent::spinner:
      paintSpinnerArc(p, QRectF(timeline.center().x() - 9, timeline.center().y() - 9, 18, 18),
                      state_.spinnerAngle, 2, state_.theme);
      break;
    case ReplayRowContent::noEpg: {
      QFont font = option.font;
      font.setPixelSize(12);
      p.setFont(font);
      p.setPen(QColor(255, 255, 255, 120));
      p.drawText(timeline, Qt::AlignCenter, state_.noEpgText);
      break;
    }
    case ReplayRowContent::programmes: {
      const QList<ArchiveProgramme> programmes = state_.shownArchive.value(channel.streamId);
      const QList<QRectF> blocks = programmeBlockRects(timeline, int(programmes.size()), state_.sizes);
      // Each rectangle is paired with the programme of the same index, so there must not be more
      // rectangles than programmes. With three in a right-to-left row, programme 0 takes blocks[2]
      // and programme 2 takes blocks[0].
      for (int i = 0; i < blocks.size(); ++i) {
        // In right-to-left rows the first programme takes the rightmost share.
        paintBlock(p, rtl ? blocks[blocks.size() - 1 - i] : blocks[i], programmes[i]);
      }
      break;
    }
  }
  // Drawn after the switch so that the line stays visible on top of the programme blocks.
  const double x = replayNowX(timeline, state_.nowFraction);
  p.fillRect(QRectF(x - 1, timeline.top(), 2, timeline.height()), state_.theme);
  if (selected) {
    const QRectF mark(rtl ? timeline.left() + 12 : timeline.right() - 12 - 18, timeline.center().y() - 9, 18,
                      18);
    p.drawPixmap(mark.topLeft(), iconPixmap(Icon::playMark, 18, Qt::white));
  }
  p.restore();
}

void ReplayChannelRowDelegate::paintLogo(QPainter& p, const QRectF& box, const Channel& channel) const {
  QPainterPath shape;
  shape.addRoundedRect(box, 6, 6);
  p.fillPath(shape, QColor(255, 255, 255, 20));
  std::optional<QImage> image;
  if (images_ && !channel.streamIcon.isEmpty()) {
    image = images_->cached(channel.streamIcon);
    // requested_ keeps the many repaints of a row from asking again while the picture is on its
    // way, or after it failed to arrive.
    if (!image && !requested_.contains(channel.streamIcon)) {
      requested_.insert(channel.streamIcon);
      // The load may answer after the delegate is gone; the QPointer is null by then and the
      // signal is skipped. The cast is needed because paint is const while the context object and
      // the signal are not. The delivered image is ignored, as the next paint reads it from the
      // cache.
      QPointer<ReplayChannelRowDelegate> self(const_cast<ReplayChannelRowDelegate*>(this));
      images_->load(channel.streamIcon, self.data(), [self](const QImage&) {
        if (self) Q_EMIT self->logoReady();
      });
    }
  }
  // No cached picture and a cached null picture both end in the icon.
  if (image && !image->isNull()) {
    const QSizeF fitted = QSizeF(image->size()).scaled(box.size(), Qt::KeepAspectRatio);
    p.drawImage(QRectF(box.center().x() - fitted.width() / 2, box.center().y() - fitted.height() / 2,
                       fitted.width(), fitted.height()),
                *image);
  } else {
    p.drawPixmap(QPointF(box.center().x() - 9, box.center().y() - 9),
                 iconPixmap(Icon::liveTv, 18, state_.theme));
  }
}

// The pen, brush and font set here remain on the painter until paint() restores it.
void ReplayChannelRowDelegate::paintBlock(QPainter& p, const QRectF& box,
                                          const ArchiveProgramme& programme) const {
  QColor fill = state_.theme;
  fill.setAlphaF(0.16);
  QColor frame = state_.theme;
  frame.setAlphaF(0.26);
  p.setPen(QPen(frame, 1));
  p.setBrush(fill);
  p.drawRoundedRect(box, 8, 8);
  const QRectF inner = box.adjusted(10, 8, -10, -8);
  // Starts from whatever font the painter holds, so only the family and style carry over; size and
  // weight are set explicitly for both lines.
  QFont title = p.font();
  title.setPixelSize(13);
  title.setWeight(QFont::Bold);
  QFont time = title;
  time.setPixelSize(11);
  time.setWeight(QFont::Normal);
  p.setFont(title);
  p.setPen(Qt::white);
  const double titleHeight = 13;
  p.drawText(QRectF(inner.left(), inner.top(), inner.width(), titleHeight), Qt::AlignLeft | Qt::AlignVCenter,
             QFontMetricsF(title).elidedText(programme.title, Qt::ElideRight, inner.width()));
  p.setFont(time);
  p.setPen(QColor(255, 255, 255, 153));
  const QString range = formatProgrammeTimeRange(programme, state_.locale, state_.use24Hour);
  // Title 13, gap 4 and time 11 make 28 px, and with 8 px of padding above and below a block needs
  // 44 px of height to hold both lines.
  p.drawText(QRectF(inner.left(), inner.top() + titleHeight + 4, inner.width(), 11),
             Qt::AlignLeft | Qt::AlignVCenter,
             QFontMetricsF(time).elidedText(range, Qt::ElideRight, inner.width()));
}

}  // namespace torvane
