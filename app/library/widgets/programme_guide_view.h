#pragma once

#include <QAbstractScrollArea>
#include <QColor>
#include <QDateTime>
#include <QFont>
#include <QHash>
#include <QImage>
#include <QList>
#include <QPixmap>
#include <QSet>
#include <QString>
#include <optional>

#include "catalogue/channel.h"
#include "core/widgets/themed_background.h"
#include "library/search/channel_search.h"
#include "player/player_routes.h"

namespace torvane {

class ArtworkImageCache;

// The live TV programme guide: an hour ruler over one row per channel (logo, name, category and a
// five-hour timeline), with the now indicator across the whole height. Only the rows in view are
// painted (every row has the same height); only the selected row shows programme blocks, the
// others read the "no EPG" text. With no channels it shows the empty view. Texts are drawn as
// plain text. A click on a row emits rowTapped.
class ProgrammeGuideView : public QAbstractScrollArea {
  Q_OBJECT

 public:
  struct Texts {
    QString noEpg;
    QString live;  // category line of a channel without a category name
    QString emptyTitle;
    QString emptyLine;
  };

  explicit ProgrammeGuideView(ArtworkImageCache* images, QWidget* parent = nullptr);

  // The rows to list: a view over the screen's channels, kept as it is (nothing copied).
  void setChannels(const ChannelListView& channels);
  void setChannels(const QList<Channel>& channels) { setChannels(ChannelListView(channels)); }
  void setSelectedStreamId(const QString& streamId);
  void setShownEpg(const ShortEpgByStreamId& epg);
  void setClock(const QDateTime& now);
  void setThemeColour(const QColor& colour);
  void setFavouritesMode(bool favouritesMode);
  void setTexts(const Texts& texts);
  void setSizes(int channelColumnWidth, int rowHeight);

  const ChannelListView& shownChannels() const { return channels_; }
  QList<Channel> channels() const { return channels_.toList(); }
  int rowHeight() const { return rowHeight_; }
  int channelColumnWidth() const { return channelColumnWidth_; }
  // The area of row `index` in viewport coordinates (for clicks in tests), empty when none.
  QRect rowRect(int index) const;
  // The rows painted by the last paint (first, count): only those in view.
  QPair<int, int> lastPaintedRows() const { return lastPainted_; }
  // Where the now indicator is painted: its column's left edge is x − 1, in the timeline of either
  // direction (the time axis reads left to right). None without a timeline.
  std::optional<double> nowIndicatorX() const;
  // Scrolls so that the row of `streamId` is in view.
  void scrollToStreamId(const QString& streamId);

 Q_SIGNALS:
  void rowTapped(const torvane::Channel& channel);

 protected:
  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;

 private:
  void updateScrollRange();
  int rowAt(const QPoint& viewportPos) const;
  void paintRow(QPainter& painter, const QRect& rect, const Channel& channel, const QDateTime& windowStart);
  const QStringList& rowLines(const QFont& font, qreal width, const QString& text);
  void paintTimeline(QPainter& painter, const QRect& rect, const QList<ShortEpgEntry>& programmes,
                     const QDateTime& windowStart, bool selected);
  void paintLogo(QPainter& painter, const QRect& rect, const QString& url);
  void requestLogos();
  void paintRuler(QPainter& painter, const QDateTime& windowStart);
  void paintNowIndicator(QPainter& painter);
  void paintEmpty(QPainter& painter);

  ArtworkImageCache* images_;
  ChannelListView channels_;
  QString selectedStreamId_;
  ShortEpgByStreamId shownEpg_;
  QDateTime clock_;
  QColor theme_ = QColor(205, 174, 80);
  bool favouritesMode_ = false;
  Texts texts_;
  int channelColumnWidth_ = 280;
  int rowHeight_ = 64;
  QHash<QString, QStringList> rowLines_;  // by font size, width and text
  TiledPanel panel_;                  // the rounded panel
  QFont linesFont_;
  QHash<QString, QImage> logos_;  // null image: failed
  QSet<QString> loadingLogos_;
  QStringList pendingLogos_;  // asked for in a paint, requested after it
  QPair<int, int> lastPainted_{0, 0};
};

}  // namespace torvane
