#pragma once

#include <QColor>
#include <QCoroTask>
#include <QImage>
#include <QPixmap>
#include <QString>
#include <memory>

#include "accounts/account_services.h"
#include "accounts/account_store.h"
#include "catalogue/catalogue_database.h"
#include "core/widgets/screen.h"
#include "library/screens/library_routes.h"
#include "library/search/search_catalogue.h"
#include "library/widgets/search_result_group.h"
#include "player/player_preferences.h"

class QLabel;
class QPainter;
class QPushButton;
class QScrollArea;
class QVBoxLayout;

namespace torvane {

class PageBody;

class ArtworkImageCache;
class PlayerRoutes;
class SearchHeader;
class SearchNoResultsView;
class SearchStartView;
class TitleRoutes;

// What the search screen works with; everything outlives the screen (composition root).
struct SearchScreenContext {
  AccountServices accounts;
  ArtworkImageCache* images = nullptr;
  PlayerRoutes* players = nullptr;
  TitleRoutes* titles = nullptr;
};

// The global search over the local catalogue: channels, movies and series are read once when the
// screen opens and filtered in memory on every change of the query or the filter. A channel tap
// opens the live player over the channel results, a movie or series tap its details page.
class SearchScreen : public Screen {
  Q_OBJECT

 public:
  SearchScreen(QString initialQuery, SearchMediaFilter initialFilter, SearchScreenContext context,
               QWidget* parent = nullptr);
  ~SearchScreen() override;

  void setQuery(const QString& text);
  void clearQuery();
  void setFilter(SearchMediaFilter filter);
  void playChannel(const Channel& channel);
  void openMovie(const Movy& movie);
  void openSeries(const Sery& series);
  void showMissingLogin();
  // Runs the loader again after a failure.
  void retry();

  bool isLoading() const { return loading_; }
  bool loadFailed() const { return failed_; }
  QString query() const { return query_; }
  SearchMediaFilter filter() const { return filter_; }
  const SearchResults& results() const { return results_; }
  qsizetype resultCount() const { return results_.count(); }
  const SearchCatalogue& catalogue() const { return catalogue_; }
  SearchHeader* header() const { return header_; }
  QWidget* currentContent() const;
  SearchStartView* startView() const { return startView_; }
  SearchNoResultsView* noResultsView() const { return noResults_; }
  QPushButton* retryButton() const { return retry_; }
  QList<SearchResultGroup*> groups() const;

 Q_SIGNALS:
  void loaded();
  void rebuilt();

 protected:
  void retranslate() override;
  void resizeEvent(QResizeEvent* event) override;
  void showEvent(QShowEvent* event) override;
  void paintEvent(QPaintEvent* event) override;

 private:
  QCoro::Task<> load();
  QCoro::Task<> runOpenDetails(QWidget* screen, bool movies);
  QCoro::Task<> runPush(QWidget* screen);
  void rebuild();
  void makeGroups();
  void rebuildGroups();
  void warmUpResults();
  void applySizes();
  void paintBackdrop(QPainter& p) const;
  SearchResultGroup::Entry channelCard(const Channel& channel, const Translations& t);
  SearchResultGroup::Entry movieCard(const Movy& movie, const Translations& t);
  SearchResultGroup::Entry seriesCard(const Sery& series, const Translations& t);

  SearchScreenContext context_;
  AccountStore store_;
  PlayerPreferences playerPreferences_;
  std::shared_ptr<CatalogueDatabase> database_;
  SearchCatalogue catalogue_;
  SearchResults results_;
  QString query_;
  SearchMediaFilter filter_;
  bool loading_ = true;
  bool failed_ = false;
  bool focused_ = false;
  bool warmedUp_ = false;
  quint64 loadRun_ = 0;

  QColor darkColor_ = QColor(21, 21, 37);
  QColor accent_ = QColor(205, 174, 80);
  QString logoUrl_;
  QImage logo_;
  QPixmap backdrop_;  // the painted background (see paintEvent)
  QColor backdropColour_;
  QImage backdropLogo_;
  QString server_;
  QString userName_;
  QString password_;
  QString streamFormat_ = QStringLiteral("ts");

  QVBoxLayout* page_;
  SearchHeader* header_;
  PageBody* body_;
  SearchStartView* startView_;
  QScrollArea* resultsScroll_;
  QList<SearchResultGroup*> groups_;  // channels, movies, series; the empty ones hidden
  SearchNoResultsView* noResults_;
  QWidget* failurePage_;
  QLabel* failureText_;
  QPushButton* retry_;
};

}  // namespace torvane
