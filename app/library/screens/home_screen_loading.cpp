/*
 * Moves data from the account, the database and the trending cache into the screen's fields; the
 * loads then call render() and emit a signal once the fields are set. A successful row load starts
 * a trending load, as does a changed language. The coroutines can outlast the screen, so they keep
 * a QPointer and test it after their await before touching a member again.
 */
#include "library/screens/home_screen.h"

#include <QPointer>

#include "library/home/home_database_lease.h"
#include "library/home/home_header.h"
#include "library/home/home_playback.h"
#include "library/home/home_rows.h"
#include "platform/async.h"
#include "titles/trending_catalogue_cache.h"

// The home screen's loads: the header from the account, the rows from the catalogue and the
// trending rows (stored first, then fresh).

namespace torvane {

namespace {

constexpr int kContinueCap = 20;

}  // namespace

void HomeScreen::onDependenciesChanged() {
  // The locale is the routed area's once the screen shows; before that there is none to ask with.
  if (!shown_) return;
  const QString tag = locale().bcp47Name();
  // While languageTag_ is empty it equals no tag, so the first call after showing starts a load.
  if (languageTag_ == tag) return;
  languageTag_ = tag;
  startDetached(loadTrending(false), "home trending");
}

void HomeScreen::onPlaybackStateChanged(const AccountPlaybackState&) {
  loadHeader();
}

void HomeScreen::loadHeader() {
  const HomeHeader header = readHomeHeader(accountStore_.loadCurrentAccount());
  userName_ = header.userName;
  title_ = header.title;
  // A header without a colour leaves the previous one in place.
  if (header.darkColor) backgroundColor_ = QColor::fromRgba(*header.darkColor);
  if (header.themeColor) accentColor_ = QColor::fromRgba(*header.themeColor);
  logoUrl_ = header.logoUrl;
  render();
  Q_EMIT headerApplied();
}

QCoro::Task<> HomeScreen::loadRows() {
  QPointer<HomeScreen> self(this);
  // Held across the await so the handle stays open while the rows are read.
  HomeDatabaseLease::Use use = database_->use();
  std::optional<HomeRows> rows;
  try {
    QCoro::Task<HomeRows> loading = loadHomeRows(use.database());
    rows = co_await loading;
  } catch (...) {
    // Shown as the retry button; the rows of the last good load stay.
  }
  if (!self) co_return;
  if (!rows) {
    isLoading_ = false;
    hasError_ = true;
    render();
    Q_EMIT rowsApplied();
    co_return;
  }
  applyRows(*rows);
  startDetached(loadTrending(false), "home trending");
}

void HomeScreen::applyRows(const HomeRows& rows) {
  newMovies_ = rows.newMovies;
  newSeries_ = rows.newSeries;
  liveChannels_ = rows.liveChannels;
  favouriteMovies_ = rows.favouriteMovies;
  favouriteSeries_ = rows.favouriteSeries;
  favouriteChannels_ = rows.favouriteChannels;
  // 35 watched movies give the first 20; 7 give all 7.
  continueMovies_ = rows.watchedMovies.mid(0, kContinueCap);
  continueSeries_ = rows.watchedSeries.mid(0, kContinueCap);
  isLoading_ = false;
  hasError_ = false;
  render();
  Q_EMIT rowsApplied();
}

QCoro::Task<> HomeScreen::loadTrending(bool force) {
  if (!languageTag_) co_return;
  QPointer<HomeScreen> self(this);
  // Calls can overlap: if a second call makes this 2 while the first, holding 1, still waits, the
  // first drops its result on resuming. Counting before the scope test also discards a load begun
  // for an account that has since gone.
  const qint64 generation = ++trendingGeneration_;
  const QString language = *languageTag_;
  const QString scope = homeTrendingScope(accountStore_.loadCurrentAccount(), accountStore_.loadActiveHost());
  if (scope.isEmpty()) {
    trending_ = TrendingCatalogue();
    render();
    Q_EMIT trendingApplied();
    co_return;
  }
  TrendingCatalogueCache* cache = services_.trending;
  trending_ = cache->readStored(scope, language);
  showingStoredTrending_ = true;
  render();
  Q_EMIT trendingApplied();
  HomeDatabaseLease::Use use = database_->use();
  QCoro::Task<TrendingCatalogue> loading = cache->load(scope, use.database(), force, language);
  TrendingCatalogue fresh = co_await loading;
  if (!self || generation != trendingGeneration_) co_return;
  trending_ = std::move(fresh);
  showingStoredTrending_ = false;
  render();
  Q_EMIT trendingApplied();
}

}  // namespace torvane
