#pragma once

#include <QColor>
#include <QHash>
#include <QLocale>
#include <QSet>
#include <QStyledItemDelegate>

#include "library/replay/archive_programme.h"
#include "library/replay/replay_layout.h"

namespace torvane {

class ArtworkImageCache;
class ReplayChannelModel;
struct Channel;

// Everything the rows are drawn from, set by the screen on every redraw.
struct ReplayRowsState {
  QString selectedStreamId;
  QHash<QString, QList<ArchiveProgramme>> shownArchive;
  QSet<QString> archiveLoading;
  double nowFraction = 0;
  ReplayLayoutSizes sizes;
  QColor theme = QColor(205, 174, 80);
  QString noEpgText;
  QLocale locale;
  bool use24Hour = true;
  int spinnerAngle = 0;
};

// What a row's timeline shows.
enum class ReplayRowContent { spinner, noEpg, programmes };
ReplayRowContent replayRowContent(const QString& streamId, const ReplayRowsState& state);

// Paints one channel row: logo, name over "Live", five hour cells with the now line, and the
// spinner, the "No EPG" text or the first three programmes; the selected row is tinted and
// marked with a play icon.
class ReplayChannelRowDelegate : public QStyledItemDelegate {
  Q_OBJECT

 public:
  ReplayChannelRowDelegate(const ReplayChannelModel* model, ArtworkImageCache* images, QObject* parent);

  void setState(ReplayRowsState state) { state_ = std::move(state); }
  const ReplayRowsState& state() const { return state_; }

  void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
  QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;

 Q_SIGNALS:
  // A logo arrived; the rows should be drawn again.
  void logoReady();

 private:
  void paintLogo(QPainter& p, const QRectF& box, const Channel& channel) const;
  void paintBlock(QPainter& p, const QRectF& box, const ArchiveProgramme& programme) const;

  const ReplayChannelModel* model_;
  ArtworkImageCache* images_;
  ReplayRowsState state_;
  mutable QSet<QString> requested_;
};

}  // namespace torvane
