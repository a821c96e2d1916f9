/*
 * Builds a bottom sheet that lists tracks for the user to pick from. The constructor creates the
 * title, the empty text and one blank row per track, and retranslate() fills in all the words,
 * both at construction and on a language change. A row's index is also the track's index in
 * tracks_, so the list must keep that order unsorted. A click goes through choose(), which turns
 * the row back into a track, emits it and closes the sheet.
 */
#include "player/widgets/track_option_sheet.h"

#include <QScrollBar>
#include <QVBoxLayout>
#include <algorithm>

#include "core/widgets/theme.h"
#include "player/widgets/player_sheet.h"

namespace torvane {
namespace {

constexpr int kPadding = 20;

// The subtitle case leaves the switch for the last return, so a value outside the enumerators also
// gets the subtitle title.
QString titleKeyOf(TrackKind kind) {
  switch (kind) {
    case TrackKind::video:
      return QStringLiteral("quality_video_tracks");
    case TrackKind::audio:
      return QStringLiteral("audio_tracks");
    case TrackKind::subtitle:
      break;
  }
  return QStringLiteral("subtitle_tracks");
}

}  // namespace

TrackOptionSheet::TrackOptionSheet(QString titleKey, QList<PlayerTrack> tracks, QString emptyTextKey,
                                   LabelOf labelOf, QWidget* parent)
    : PlayerBottomSheet(kMaxHeightFactor, parent),
      titleKey_(std::move(titleKey)),
      emptyTextKey_(std::move(emptyTextKey)),
      tracks_(std::move(tracks)),
      labelOf_(labelOf ? std::move(labelOf) : LabelOf(&trackLabel)) {
  // The margins and the title gap set here are counted again in preferredHeight(), so a widget or
  // spacing added to the column must be added there too.
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(kPadding, kPadding, kPadding, kPadding);
  column->setSpacing(0);
  title_ = makeSheetTitle(this);
  column->addWidget(title_);
  column->addSpacing(kTitleGap);

  empty_ = new QLabel(this);
  QFont emptyFont = Theme::current().font();
  emptyFont.setPixelSize(16);
  empty_->setFont(emptyFont);
  empty_->setStyleSheet(QStringLiteral("color: rgb(158, 158, 158); background: transparent;"));
  column->addWidget(empty_);

  list_ = new QListWidget(this);
  QFont rowFont = Theme::current().font();
  rowFont.setPixelSize(16);
  rowFont.setBold(true);
  list_->setFont(rowFont);
  list_->setFrameShape(QFrame::NoFrame);
  list_->setUniformItemSizes(true);
  list_->setWordWrap(false);
  list_->setTextElideMode(Qt::ElideRight);
  list_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  list_->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
  list_->setSelectionMode(QAbstractItemView::NoSelection);
  list_->setFocusPolicy(Qt::NoFocus);
  // With 5 tracks the bar shows only when needed; from 6 on it is permanent.
  list_->setVerticalScrollBarPolicy(tracks_.size() > kRowsWithoutPermanentScrollBar ? Qt::ScrollBarAlwaysOn
                                                                                    : Qt::ScrollBarAsNeeded);
  list_->setStyleSheet(
      QStringLiteral("QListWidget { background: transparent; color: white; outline: none; }"
                     "QListWidget::item { border-bottom: 1px solid rgba(255, 255, 255, 20); "
                     "padding: 0 4px; }"
                     "QListWidget::item:hover { background: rgba(255, 255, 255, 14); }"));
  // The item's constructor appends it to list_, which owns it. Its text stays empty until
  // retranslate().
  for (int i = 0; i < tracks_.size(); ++i) {
    auto* item = new QListWidgetItem(list_);
    item->setSizeHint(QSize(0, kRowHeight));
  }
  connect(list_, &QListWidget::itemClicked, this,
          [this](QListWidgetItem* item) { choose(list_->row(item)); });
  // The list takes only the height its rows need; within the sheet's limit it scrolls.
  list_->setMaximumHeight(int(tracks_.size()) * kRowHeight + 2 * list_->frameWidth());
  column->addWidget(list_);
  empty_->setVisible(tracks_.isEmpty());
  list_->setVisible(!tracks_.isEmpty());
  // This must come last, because it uses the labels and one list item per track. A virtual call in
  // a constructor reaches this class's own version.
  retranslate();
}

TrackOptionSheet* TrackOptionSheet::forTracks(TrackKind kind, QList<PlayerTrack> tracks, LabelOf labelOf,
                                              QWidget* parent) {
  return new TrackOptionSheet(titleKeyOf(kind), std::move(tracks), QStringLiteral("no_tracks_available"),
                              std::move(labelOf), parent);
}

void TrackOptionSheet::retranslate() {
  const Translations t = texts();
  title_->setText(t.translate(titleKey_));
  empty_->setText(t.translate(emptyTextKey_));
  // Labels may be translated too ("Auto").
  for (int i = 0; i < tracks_.size(); ++i) {
    QListWidgetItem* item = list_->item(i);
    const QString label = labelOf_(tracks_[i]);
    item->setText(label);
    item->setToolTip(label);
  }
}

// Adds up the heights the layout will need. With 3 tracks and a frame width of 0 the rows take 3 *
// 48 = 144, so the result is 20 + title + 16 + 144 + 20, or 200 plus the title. The limit of
// kMaxHeightFactor is not applied here.
int TrackOptionSheet::preferredHeight(int width) const {
  const QMargins m = layout()->contentsMargins();
  const int inner = width - m.left() - m.right();
  int content = 0;
  if (tracks_.isEmpty()) {
    // A height of 0 or less means the label has none to offer for this width, so its size hint is
    // used.
    content = empty_->heightForWidth(inner) > 0 ? empty_->heightForWidth(inner) : empty_->sizeHint().height();
  } else {
    content = int(tracks_.size()) * kRowHeight + 2 * list_->frameWidth();
  }
  return m.top() + title_->sizeHint().height() + kTitleGap + content + m.bottom();
}

void TrackOptionSheet::choose(int row) {
  // QListWidget::row() gives -1 for an item it does not hold.
  if (row < 0 || row >= tracks_.size()) return;
  // The copy stays valid whatever the slots do. A directly connected slot must not delete the
  // sheet, though, since finish() still runs on it.
  const PlayerTrack track = tracks_[row];
  Q_EMIT selected(track);
  finish();
}

}  // namespace torvane
