#pragma once

#include <QColor>
#include <QCoroTask>
#include <QList>
#include <QPointer>
#include <functional>
#include <memory>
#include <optional>

#include "accounts/account_services.h"
#include "accounts/account_store.h"
#include "catalogue/channel.h"
#include "catalogue/movy.h"
#include "catalogue/sery.h"
#include "core/widgets/screen.h"
#include "library/screens/library_routes.h"
#include "titles/trending_catalogue.h"

class QLabel;
class QProgressBar;
class QPushButton;
class QScrollArea;
class QVBoxLayout;

namespace torvane {

struct AccountPlaybackState;
class AppServices;
class ArtworkImageCache;
class CatalogueDatabase;
class HighlightPanel;
class HomeActionTile;
class HomeDatabaseLease;
class HomeRowSection;
class MainRoad;
class MetadataClient;
class PlayerRoutes;
class ProgressSpinner;
class ScreenRoutes;
class ScrollRail;
class ThemedBackground;
class TitleRoutes;
class TrendingCatalogueCache;
class TrendingRow;
struct HomeRows;

// What the home screen uses of the app's services; all outlive the screen.
struct HomeScreenServices {
  AccountServices accounts;  // preferences, playback block
  MetadataClient* metadata = nullptr;
  TrendingCatalogueCache* trending = nullptr;
  ArtworkImageCache* images = nullptr;

  static HomeScreenServices of(AppServices& services);
};

// The screens the home screen opens; the routes outlive the screen.
struct HomeRoutes {
  ScreenRoutes* screens = nullptr;  // catalogue loading (the refresh)
  LibraryRoutes* library = nullptr;
  TitleRoutes* titles = nullptr;
  PlayerRoutes* players = nullptr;
  std::function<QWidget*()> accountInfoScreen;
  std::function<QWidget*()> settingsScreen;

  static HomeRoutes of(MainRoad& road);
};

// The library's landing page: a fixed header (provider logo, navigation row), then a greeting,
// the account's title, five action tiles and the content sections (live channels, favourites,
// continue watching, new series, new movies, trending movies and series). It reads the account
// and its own database handle (closed once its reads have ended when the screen goes), reloads
// its header and rows whenever a screen it pushed closes, starts the catalogue refresh and runs
// the auto-refresh reminder once after it first shows.
class HomeScreen : public Screen {
  Q_OBJECT

 public:
  HomeScreen(HomeScreenServices services, HomeRoutes routes, QWidget* parent = nullptr);
  ~HomeScreen() override;

  // The layout scale: clamp(window width / 1440, 1.0, 1.35).
  static double layoutScale(double windowWidth);

  void loadHeader();
  QCoro::Task<> loadRows();
  QCoro::Task<> loadTrending(bool force = false);
  // Pushes `screen`, awaits its closing and then reloads the header and the rows.
  QCoro::Task<> pushAndRefresh(QWidget* screen);
  QCoro::Task<> playChannel(Channel channel);
  QCoro::Task<> openTrendingItem(TrendingEntry entry);
  QCoro::Task<> confirmRefresh(bool isReminder = false);
  void checkAutoRefresh();

  // State, for the shell and for tests.
  const QString& title() const { return title_; }
  const QString& userName() const { return userName_; }
  const QList<Channel>& liveChannels() const { return liveChannels_; }
  const QList<Channel>& favouriteChannels() const { return favouriteChannels_; }
  const QList<Movy>& newMovies() const { return newMovies_; }
  const QList<Movy>& continueMovies() const { return continueMovies_; }
  const QList<Movy>& favouriteMovies() const { return favouriteMovies_; }
  const QList<Sery>& newSeries() const { return newSeries_; }
  const QList<Sery>& continueSeries() const { return continueSeries_; }
  const QList<Sery>& favouriteSeries() const { return favouriteSeries_; }
  const TrendingCatalogue& trending() const { return trending_; }
  bool showingStoredTrending() const { return showingStoredTrending_; }
  std::optional<QString> languageTag() const { return languageTag_; }
  bool isLoading() const { return isLoading_; }
  bool hasError() const { return hasError_; }
  const QString& logoUrl() const { return logoUrl_; }
  QColor backgroundColor() const { return backgroundColor_; }
  QColor accentColor() const { return accentColor_; }
  bool reminderChecked() const { return reminderChecked_; }
  std::shared_ptr<CatalogueDatabase> database() const;

  // Widgets, for tests.
  QLabel* greetingLabel() const { return greeting_; }
  QLabel* titleLabel() const { return titleText_; }
  QLabel* logoBox() const { return logo_; }
  ThemedBackground* background() const { return background_; }
  QList<QPushButton*> navButtons() const { return navButtons_; }
  QList<HomeActionTile*> actionTiles() const { return tiles_; }
  ProgressSpinner* spinner() const { return spinner_; }
  QPushButton* retryButton() const { return retry_; }
  QLabel* emptyNote() const { return emptyNote_; }
  HomeRowSection* liveSection() const { return sections_.at(0); }
  HomeRowSection* favouritesSection() const { return sections_.at(1); }
  HomeRowSection* continueSection() const { return sections_.at(2); }
  HomeRowSection* newSeriesSection() const { return sections_.at(3); }
  HomeRowSection* newMoviesSection() const { return sections_.at(4); }
  TrendingRow* trendingMoviesRow() const { return trendingMovies_; }
  TrendingRow* trendingSeriesRow() const { return trendingSeries_; }
  QWidget* trendingSeriesPlaceholder() const { return placeholder_; }
  QProgressBar* trendingSeriesProgress() const { return placeholderProgress_; }
  QLabel* trendingSeriesMessage() const { return placeholderMessage_; }
  QPushButton* trendingSeriesRetry() const { return placeholderRetry_; }

 Q_SIGNALS:
  // After every applied row load (success or failure), header load and trending change.
  void rowsApplied();
  void headerApplied();
  void trendingApplied();

 protected:
  void retranslate() override;
  void showEvent(QShowEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void changeEvent(QEvent* event) override;

 private:
  void onDependenciesChanged();
  void onPlaybackStateChanged(const AccountPlaybackState& value);
  void applyRows(const HomeRows& rows);
  // Brings every widget in line with the state (the rebuild).
  void render();
  void applyScale();
  void open(QWidget* screen);
  QWidget* buildHeader();
  QWidget* buildBody();
  QDialog* buildRefreshDialog();
  bool fixedArabic() const { return isArabic(); }

  HomeScreenServices services_;
  HomeRoutes routes_;
  AccountStore accountStore_;
  QString title_ = QStringLiteral("Torvane");
  QString userName_;
  std::shared_ptr<HomeDatabaseLease> database_;
  QList<Movy> newMovies_;
  QList<Movy> continueMovies_;
  QList<Movy> favouriteMovies_;
  QList<Sery> newSeries_;
  QList<Sery> continueSeries_;
  QList<Sery> favouriteSeries_;
  QList<Channel> liveChannels_;
  QList<Channel> favouriteChannels_;
  TrendingCatalogue trending_;
  qint64 trendingGeneration_ = 0;
  bool showingStoredTrending_ = false;
  std::optional<QString> languageTag_;
  bool isLoading_ = true;
  bool hasError_ = false;
  QString logoUrl_;
  QString shownLogo_;  // the logo address and box width last shown
  QColor backgroundColor_{12, 12, 12};
  QColor accentColor_{109, 11, 7};
  bool reminderChecked_ = false;
  bool shown_ = false;
  double scale_ = 1.0;

  ThemedBackground* background_ = nullptr;
  QLabel* logo_ = nullptr;
  ScrollRail* navRail_ = nullptr;
  QList<HighlightPanel*> navPanels_;
  QList<QPushButton*> navButtons_;
  QScrollArea* body_ = nullptr;
  QWidget* bodyContent_ = nullptr;
  QLabel* greeting_ = nullptr;
  QLabel* titleText_ = nullptr;
  QList<HomeActionTile*> tiles_;
  ProgressSpinner* spinner_ = nullptr;
  QPushButton* retry_ = nullptr;
  QList<HomeRowSection*> sections_;
  TrendingRow* trendingMovies_ = nullptr;
  TrendingRow* trendingSeries_ = nullptr;
  QWidget* placeholder_ = nullptr;
  QLabel* placeholderTitle_ = nullptr;
  QProgressBar* placeholderProgress_ = nullptr;
  QLabel* placeholderMessage_ = nullptr;
  QPushButton* placeholderRetry_ = nullptr;
  QLabel* emptyNote_ = nullptr;
};

}  // namespace torvane
