#pragma once

#include <QCoroTask>
#include <memory>
#include <optional>

#include "catalogue/sery.h"
#include "titles/metadata_details.h"
#include "titles/screens/details_page_sizes.h"
#include "titles/screens/details_screen_base.h"
#include "titles/series_details_values.h"

class QBoxLayout;
class QFrame;
class QLabel;
class QScrollArea;
class QSpacerItem;
class QVBoxLayout;

namespace torvane {

class ChipButton;
class DetailsFavouriteButton;
class KeyedSlot;
class ProgressSpinner;
class NetworkImage;
class PillButton;
class SeasonStrip;
class TitleLogo;

// The page of one catalogue series: the row at once, then the player API's get_series_info
// answer (seasons and episodes) and the metadata record, which also enriches the episodes of the
// selected season; play an episode, continue the last one, favourite.
class SeriesDetailsScreen : public DetailsScreenBase {
  Q_OBJECT

 public:
  static constexpr int kRequestTimeoutMs = 18000;

  SeriesDetailsScreen(Sery series, TitleScreenServices services,
                      std::shared_ptr<CatalogueDatabase> database = {}, MetadataClient* client = nullptr,
                      QWidget* parent = nullptr);
  ~SeriesDetailsScreen() override;

  const Sery& series() const { return series_; }
  const SeriesDetailsValues& values() const { return values_; }
  bool isLoading() const { return isLoading_; }
  bool isWatched() const { return isWatched_; }
  const std::optional<MetadataDetails>& metadata() const { return metadata_; }
  const QList<SeriesSeason>& seasons() const { return seasons_; }
  const EpisodeGroups& episodeGroups() const { return episodes_; }
  QString selectedSeason() const { return selectedSeason_; }
  QList<SeriesEpisode> shownEpisodes() const { return episodes_.episodesOf(selectedSeason_); }
  int seasonRequestCount() const;
  QString lastEpisodeId() const { return lastEpisodeId_; }
  qint64 lastEpisodePosition() const { return lastEpisodePosition_; }
  bool isWideLayout() const { return wide_; }

  PillButton* continueButton() const { return continue_; }
  QList<QAbstractButton*> episodeCards() const { return episodeCards_; }
  QScrollArea* infoScrollArea() const { return infoScroll_; }
  QScrollArea* episodeScrollArea() const { return episodeScroll_; }
  SeasonStrip* seasonStrip() const { return seasonStrip_; }
  QString seasonLabel(const SeriesSeason& season) const;

  // The actions, as the widgets run them.
  void selectSeason(const QString& key);
  void playEpisodeAt(int index);
  void continueWatching();

 protected:
  void retranslate() override;
  void refresh() override;
  QCoro::Task<> storeFavourite(CatalogueDatabase& database, bool wanted) override;

 private:
  class View;

  QCoro::Task<> loadSeriesDetails();
  QCoro::Task<> loadSeriesProgress();
  void readSeriesProgress();
  QCoro::Task<> playEpisode(SeriesEpisode episode, bool resume, bool guardTaken);
  QCoro::Task<> continueLastEpisode();
  void applyMetadata(const MetadataDetails& record);
  void applySeasonMetadata(const QString& key, const QMap<int, Json>& index);
  // The panels are made once and brought up to date in place: a part is made again only when
  // what it shows changed, so scroll positions, the open sheet and focus stay.
  void buildInfoPanel();
  void updateInfo();
  void buildEpisodePanel();
  void updateEpisodes();
  void applyLayout();

  Sery series_;
  SeriesDetailsValues values_;
  bool isWatched_ = false;
  bool isLoading_ = true;
  std::optional<MetadataDetails> metadata_;
  QList<SeriesSeason> seasons_;
  int seasonsRevision_ = 0;  // the strip is made again when it changes
  EpisodeGroups episodes_;
  QString selectedSeason_;
  QString lastEpisodeId_;
  qint64 lastEpisodePosition_ = 0;
  std::shared_ptr<View> view_;
  bool wide_ = true;
  DetailsPageSizes sizes_;

  PillButton* continue_;
  QBoxLayout* panels_;
  QWidget* continueBox_;
  QWidget* loadingRow_;
  ProgressSpinner* loadingSpinner_;
  QLabel* loadingLabel_;
  QWidget* loadingGap_;
  QScrollArea* infoScroll_;
  QLabel* plot_;
  KeyedSlot* panelSlot_;
  int metadataRevision_ = 0;
  QFrame* episodePanel_;
  QVBoxLayout* episodeColumn_;
  KeyedSlot* headSlot_;
  QLabel* episodesTitle_ = nullptr;
  QLabel* episodeCount_ = nullptr;
  SeasonStrip* seasonStrip_ = nullptr;
  ProgressSpinner* episodeSpinner_;
  QWidget* emptyState_;
  QLabel* emptyIcon_;
  QLabel* emptyLabel_;
  QScrollArea* episodeScroll_;
  KeyedSlot* cardsSlot_;
  QString cardsSeason_;
  QWidget* episodeFiller_;
  QList<QAbstractButton*> episodeCards_;
};

}  // namespace torvane
