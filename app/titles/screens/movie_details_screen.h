#pragma once

#include <QCoroTask>
#include <memory>
#include <optional>

#include "catalogue/movy.h"
#include "titles/metadata_details.h"
#include "titles/movie_details_values.h"
#include "titles/screens/details_page_sizes.h"
#include "titles/screens/details_screen_base.h"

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
class MetadataInfoPanel;
class NetworkImage;
class PillButton;
class ProgressSpinner;
class TitleLogo;

// The page of one catalogue movie: the row at once, then the player API's get_vod_info answer
// and the metadata record (which wins wherever it has a value); play with a continue-watching
// question, favourite, and the metadata panels.
class MovieDetailsScreen : public DetailsScreenBase {
  Q_OBJECT

 public:
  static constexpr int kRequestTimeoutMs = 14000;

  // `database` none: the page opens a handle of its own; `client` none: the app's client.
  MovieDetailsScreen(Movy movie, TitleScreenServices services,
                     std::shared_ptr<CatalogueDatabase> database = {}, MetadataClient* client = nullptr,
                     QWidget* parent = nullptr);
  ~MovieDetailsScreen() override;

  const Movy& movie() const { return movie_; }
  const MovieDetailsValues& values() const { return values_; }
  bool isLoading() const { return isLoading_; }
  bool isWatched() const { return isWatched_; }
  const std::optional<MetadataDetails>& metadata() const { return metadata_; }
  bool isWideLayout() const { return wide_; }
  QString ratingChipText() const;
  QString watchLineText() const;

  PillButton* playButton() const { return play_; }
  MetadataInfoPanel* metadataPanel() const { return metadataPanel_; }
  TitleLogo* titleLogo() const { return titleLogo_; }
  QScrollArea* infoScrollArea() const { return infoScroll_; }
  QList<ChipButton*> chips() const { return chips_; }

 protected:
  void retranslate() override;
  void refresh() override;
  QCoro::Task<> storeFavourite(CatalogueDatabase& database, bool wanted) override;

 private:
  class View;

  QCoro::Task<> loadMovieDetails();
  QCoro::Task<> playMovie();
  QCoro::Task<> refreshRow(const char* when);
  void applyMetadata(const MetadataDetails& record);
  void buildInfoPanel();
  // Brings the info panel up to date in place: a part is made again only when what it shows
  // changed, so the scroll position, the open sheet and focus stay.
  void updateInfo();
  void applyLayout();

  Movy movie_;
  MovieDetailsValues values_;
  bool isWatched_ = false;
  bool isLoading_ = true;
  std::optional<MetadataDetails> metadata_;
  std::shared_ptr<View> view_;
  bool wide_ = true;
  DetailsPageSizes sizes_;

  PillButton* play_;
  QScrollArea* infoScroll_;
  QWidget* loadingRow_;
  ProgressSpinner* loadingSpinner_;
  QLabel* loadingLabel_;
  QLabel* plot_;
  QWidget* watchRow_;
  QLabel* watchIcon_;
  QLabel* watchLabel_;
  KeyedSlot* panelSlot_;
  int metadataRevision_ = 0;
  TitleLogo* titleLogo_ = nullptr;
  QList<ChipButton*> chips_;
  MetadataInfoPanel* metadataPanel_ = nullptr;
};

}  // namespace torvane
