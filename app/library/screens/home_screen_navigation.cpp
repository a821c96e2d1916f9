/*
 * Opening a screen here means suspending until it closes and then reloading, mostly through
 * pushAndRefresh(); confirmRefresh() pushes its loading screen itself and repeats the reload. The
 * home screen can be destroyed during such waits, so the coroutines test a QPointer before using
 * members again. open() and checkAutoRefresh() are the plain entry points that start these
 * coroutines detached.
 */
#include "library/screens/home_screen.h"

#include <QDialog>
#include <QPointer>

#include "accounts/playback_block_state.h"
#include "catalogue/catalogue_database.h"
#include "core/screens/screen_routes.h"
#include "core/widgets/dialogs.h"
#include "core/widgets/navigator.h"
#include "core/widgets/snack_bar_host.h"
#include "library/auto_refresh_reminder.h"
#include "library/home/home_database_lease.h"
#include "library/home/home_playback.h"
#include "platform/async.h"
#include "platform/clock.h"
#include "player/player_preferences.h"
#include "player/player_routes.h"
#include "titles/screens/title_routes.h"

// What the home screen opens: the screens it pushes (reloading once they close), the live
// player for a channel, a trending title's details or search, and the catalogue refresh.

namespace torvane {

void HomeScreen::open(QWidget* screen) {
  startDetached(pushAndRefresh(screen), "home navigation");
}

QCoro::Task<> HomeScreen::pushAndRefresh(QWidget* screen) {
  QPointer<HomeScreen> self(this);
  Navigator* navigator = Navigator::of(this);
  if (!navigator) {
    // Without a navigator nothing takes the screen over, so it is freed here; the caller must not
    // use the pointer after this call.
    delete screen;
    co_return;
  }
  QCoro::Task<QVariant> pushing = navigator->push(screen);
  (void)co_await pushing;
  if (!self) co_return;
  // The header is read synchronously, so it is current before the row load suspends.
  loadHeader();
  QCoro::Task<> reloading = loadRows();
  co_await reloading;
}

QCoro::Task<> HomeScreen::playChannel(Channel channel) {
  QPointer<HomeScreen> self(this);
  const PlaybackBlockState& block = *services_.accounts.playbackBlock;
  // The callback holds the QPointer instead of this, so a message delivered after the screen is
  // gone is dropped.
  if (!block.ensurePlaybackAllowed(isArabic(), [self](const QString& text) {
        if (self) showSnackBar(self, text, SnackBarBehavior::waitBehind);
      }))
    co_return;
  const std::optional<AccountRecord> account = accountStore_.loadCurrentAccount();
  const std::optional<QString> server = homeStreamServer(accountStore_);
  const QString format = PlayerPreferences(*services_.accounts.prefs).readLiveStreamFormat();
  if (!account || !server) co_return;
  // The index goes with the list from the same call, so neither may be replaced alone.
  const HomeChannelStart start = homeChannelStart(channel, liveChannels_);
  LivePlayerRequest request;
  request.channel = channel;
  request.server = *server;
  request.username = account->userName;
  request.password = account->password;
  request.channelList = start.channels;
  request.startIndex = start.index;
  request.title = QStringLiteral("Current Category");
  request.streamFormat = format;
  QCoro::Task<> pushing = pushAndRefresh(routes_.players->livePlayer(std::move(request)));
  co_await pushing;
}

// The entry is taken by value because its title is still needed for the search after the lookup
// has suspended; a reference could dangle by then.
QCoro::Task<> HomeScreen::openTrendingItem(TrendingEntry entry) {
  QPointer<HomeScreen> self(this);
  const bool movie = entry.item.type == MetadataType::movie;
  if (entry.localId) {
    std::optional<Movy> movieRow;
    std::optional<Sery> seriesRow;
    {
      // The inner block ends this use before a screen is pushed; otherwise the lease would be held
      // for as long as that screen stays open.
      HomeDatabaseLease::Use use = database_->use();
      try {
        if (movie) {
          QCoro::Task<std::optional<Movy>> finding = use.database()->getMovieByStreamId(*entry.localId);
          movieRow = co_await finding;
        } else {
          QCoro::Task<std::optional<Sery>> finding = use.database()->getSeriesBySeriesId(*entry.localId);
          seriesRow = co_await finding;
        }
      } catch (...) {
        // A failed lookup opens the search like a missing row.
      }
    }
    if (!self) co_return;
    if (movieRow || seriesRow) {
      // At most one row is set, since the lookup ran for one type only.
      QWidget* details = movieRow ? routes_.titles->movieDetailsScreen(*movieRow)
                                  : routes_.titles->seriesDetailsScreen(*seriesRow);
      QCoro::Task<> pushing = pushAndRefresh(details);
      co_await pushing;
      co_return;
    }
  }
  QCoro::Task<> searching = pushAndRefresh(routes_.library->searchScreen(
      entry.item.title, movie ? SearchMediaFilter::movies : SearchMediaFilter::series));
  co_await searching;
}

QCoro::Task<> HomeScreen::confirmRefresh(bool isReminder) {
  QPointer<HomeScreen> self(this);
  // A reminder counts as done whatever the answer: the stamp comes before the dialog.
  if (isReminder) recordAutoRefreshPrompt(*services_.accounts.prefs, Clock::current());
  QCoro::Task<DialogOutcome> asking = openDialog(buildRefreshDialog());
  const DialogOutcome outcome = co_await asking;
  // Closing the dialog without an answer, or with any result but Accepted, ends here with nothing
  // reloaded.
  if (!self || outcome.dismissed || outcome.result != QDialog::Accepted) co_return;
  Navigator* navigator = Navigator::of(this);
  if (!navigator) co_return;
  QCoro::Task<QVariant> refreshing =
      navigator->push(routes_.screens->catalogueLoadingScreen(CatalogueLoadingOptions::homeRefresh()));
  (void)co_await refreshing;
  if (!self) co_return;
  // Whatever the loading screen returned: the catalogue or the account may have changed.
  loadHeader();
  QCoro::Task<> reloading = loadRows();
  co_await reloading;
}

void HomeScreen::checkAutoRefresh() {
  if (reminderChecked_) return;
  // Set before the due test, so a screen makes this check once in its life, even when the reminder
  // is not yet due.
  reminderChecked_ = true;
  if (!isAutoRefreshDue(*services_.accounts.prefs, Clock::current())) return;
  startDetached(confirmRefresh(true), "auto-refresh reminder");
}

}  // namespace torvane
