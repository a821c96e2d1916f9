/*
 * Drives the live TV page: it reads channel lists, tracks the selected channel with its favourite
 * flag, guide and preview, and hands playback to the full-screen player and back. load,
 * selectCategory and showFavourites fetch a ChannelListing, copy it into the members, emit
 * changed, and then start the guide and preview for the new selection. The screen can be destroyed
 * while a coroutine waits, so those that use members after a wait first check a QPointer to it. A
 * failed fetch goes through fail, whose recorded step tells retry what to repeat.
 */
#include "library/livetv/live_tv_screen_state.h"

#include <QDebug>

#include "accounts/playback_block_state.h"
#include "accounts/server_address.h"
#include "core/hex_color.h"
#include "library/preview/channel_preview.h"
#include "platform/async.h"
#include "platform/clock.h"
#include "player/player_preferences.h"
#include "player/video_player.h"

namespace torvane {

namespace {

QDateTime localNow() {
  return QDateTime::fromMSecsSinceEpoch(Clock::current().nowMs()).toLocalTime();
}

// The provider details' entry `upper`, else `lower`.
const Json* member(const Json& object, const char* upper, const char* lower) {
  // A key that is present with a null value is still returned and ends the search, so lower is
  // then not tried.
  if (!object.is_object()) return nullptr;
  for (const char* name : {upper, lower}) {
    const auto it = object.find(name);
    if (it != object.end()) return &*it;
  }
  return nullptr;
}

std::optional<quint32> colourOf(const Json& colours, const char* upper, const char* lower) {
  const Json* value = member(colours, upper, lower);
  if (!value) return std::nullopt;
  return parseHexColor(jsonText(*value));
}

}  // namespace

// The initialisers after deps_ read from it and not from the moved-from parameter, so deps_ must
// stay declared before those members in the class. ChannelPreview gets this object as its parent.
LiveTvScreenState::LiveTvScreenState(Dependencies dependencies, QObject* parent)
    : QObject(parent),
      deps_(std::move(dependencies)),
      accountStore_(deps_.accounts),
      preview_(new ChannelPreview(deps_.previewPlayer, *deps_.accounts.playbackBlock, *deps_.accounts.prefs,
                                  deps_.ensurePlaybackAllowed, ChannelPreviewOptions{}, this)),
      clockNow_(localNow()) {
  clock_.setInterval(kClockIntervalMs);
  connect(&clock_, &QTimer::timeout, this, &LiveTvScreenState::tickClock);
}

LiveTvScreenState::~LiveTvScreenState() {
  dispose();
}

void LiveTvScreenState::init() {
  // Nothing here waits for the load: its progress shows through loading_ and changed(), and the
  // clock runs whether or not it succeeds.
  startDetached(load(), "live TV load");
  clock_.start();
}

void LiveTvScreenState::tickClock() {
  if (disposed_) return;
  clockNow_ = localNow();
  Q_EMIT changed();
}

bool LiveTvScreenState::isFullScreenOpen() const {
  return preview_->isHandOffOpen();
}

bool LiveTvScreenState::isAppPaused() const {
  return preview_->isPaused();
}

QString LiveTvScreenState::selectedStreamId() const {
  return selectedChannel_ ? selectedChannel_->streamId : QString();
}

// Call it from inside a catch block, because the log line names the exception being handled. After
// dispose() it still logs but changes no state and emits nothing.
void LiveTvScreenState::fail(FailedStep step, const char* what) {
  qWarning().noquote() << "Live TV:" << what << "failed:" << currentExceptionTypeName();
  if (disposed_) return;
  failedStep_ = step;
  loading_ = false;
  Q_EMIT changed();
}

// Takes the list read as a task, so that all channels, one category and the favourites share the
// lookup of the first channel's flag. It works on its arguments alone and touches no member, so it
// can finish after the screen is gone.
QCoro::Task<LiveTvScreenState::ChannelListing> LiveTvScreenState::readListing(
    std::shared_ptr<CatalogueDatabase> database, QCoro::Task<QList<Channel>> reading) {
  ChannelListing listing;
  listing.channels = co_await reading;
  // For an empty list first stays unset, which the callers store as having no selection.
  if (!listing.channels.isEmpty()) {
    listing.first = listing.channels.first();
    QCoro::Task<bool> favourite = database->isChannelFavourite(listing.first->streamId);
    listing.firstIsFavourite = co_await favourite;
  }
  co_return listing;
}

QCoro::Task<> LiveTvScreenState::load() {
  QPointer<LiveTvScreenState> self(this);
  // This copy keeps the database object alive across the waits, even if the screen and its deps_
  // are destroyed.
  const std::shared_ptr<CatalogueDatabase> database = deps_.database;
  failedStep_ = FailedStep::none;
  loading_ = true;
  Q_EMIT changed();
  try {
    const std::optional<AccountRecord> account = accountStore_.loadCurrentAccount();
    const std::optional<UserInfoResponse> userInfo = accountStore_.loadUserInfo();
    const std::optional<QString> apiUrl = accountStore_.loadPlayerApiUrl();
    const std::optional<QString> activeHost = accountStore_.loadActiveHost();
    const QString format =
        PlayerPreferences(*deps_.accounts.prefs)
            .readLiveStreamFormat(userInfo ? userInfo->userInfo.allowedOutputFormats : QStringList());
    // Has to stay in the coroutine's frame: logo points into it and is read only after the waits
    // below.
    const Json details = account && account->serverDetails ? *account->serverDetails : Json::object();
    std::optional<quint32> dark;
    std::optional<quint32> theme;
    if (const Json* colours = member(details, "Colors", "colors"); colours && colours->is_object()) {
      dark = colourOf(*colours, "Dark", "dark");
      theme = colourOf(*colours, "Theme", "theme");
    }
    const Json* logo = member(details, "Icon", "icon");

    QCoro::Task<QList<ChannelCategory>> readingCategories =
        database->getVisibleCategories(CategoryType::live);
    const QList<ChannelCategory> categories = co_await readingCategories;
    // self is tested first, because disposed_ is a member and must not be read once the object is
    // destroyed.
    if (!self || disposed_) co_return;
    QCoro::Task<ChannelListing> reading = readListing(database, database->getAllChannels());
    ChannelListing listing = co_await reading;
    if (!self || disposed_) co_return;

    // There is no wait from here to changed(), so listeners see the account, list and selection
    // replaced together. A missing or unreadable colour leaves the current one in place, while a
    // missing logo clears the old URL.
    if (dark) darkColour_ = *dark;
    if (theme) themeColour_ = *theme;
    providerLogoUrl_ = logo ? jsonText(*logo).value_or(QString()) : QString();
    categories_ = categories;
    channels_ = std::move(listing.channels);
    // The shown channels are filtered from search_, so it must be given the new list whenever
    // channels_ is replaced; otherwise the page would go on showing the old one.
    search_.setChannels(channels_);
    selectedChannel_ = listing.first;
    selectedIsFavourite_ = listing.firstIsFavourite;
    playerApiAddress_ = apiUrl.value_or(QString());
    accountUser_ = account ? account->userName : QString();
    accountPassword_ = account ? account->password : QString();
    // An empty active host counts as none, and the player-API address takes its place.
    serverAddress_ =
        normalizeServerUrl(activeHost && !activeHost->isEmpty() ? *activeHost : apiUrl.value_or(QString()));
    streamFormat_ = format;
    // The preview gets the new server and credentials before it is started below.
    preview_->setAccess({serverAddress_, accountUser_, accountPassword_, streamFormat_});
    loading_ = false;
    Q_EMIT changed();
  } catch (...) {
    if (self) fail(FailedStep::load, "loading the channels");
    co_return;
  }
  // Kept outside the try, so that trouble with the preview is not recorded as a failed load and
  // the channel list stays usable.
  if (selectedChannel_) {
    // The guide runs detached, so a slow guide request does not hold up the preview.
    startDetached(selectEpgChannel(*selectedChannel_), "live TV guide");
    QCoro::Task<> previewing = preview_->start(*selectedChannel_);
    co_await previewing;
  }
}

QCoro::Task<> LiveTvScreenState::followSelection() {
  // An empty list leaves nothing selected; without this branch the preview and guide requests of
  // the earlier channel would go on although it is no longer listed.
  if (!selectedChannel_) {
    cancelEpgRequests(true);
    QCoro::Task<> stopping = preview_->stopNow();
    co_await stopping;
    co_return;
  }
  startDetached(selectEpgChannel(*selectedChannel_), "live TV guide");
  QCoro::Task<> previewing = preview_->start(*selectedChannel_);
  co_await previewing;
}

QCoro::Task<> LiveTvScreenState::selectCategory(std::optional<ChannelCategory> category) {
  QPointer<LiveTvScreenState> self(this);
  const std::shared_ptr<CatalogueDatabase> database = deps_.database;
  selectedCategory_ = category;
  failedStep_ = FailedStep::none;
  loading_ = true;
  Q_EMIT changed();
  ChannelListing listing;
  try {
    // No category stands for all channels.
    QCoro::Task<ChannelListing> reading =
        readListing(database, category ? database->getChannelsByCategory(category->categoryId)
                                       : database->getAllChannels());
    listing = co_await reading;
  } catch (...) {
    if (!self) co_return;
    // Saved for retry(), which passes it back to selectCategory; here too an empty value means all
    // channels.
    failedCategory_ = category;
    fail(FailedStep::category, "a category choice");
    co_return;
  }
  if (!self || disposed_) co_return;
  channels_ = std::move(listing.channels);
  search_.setChannels(channels_);
  favouritesMode_ = false;
  selectedChannel_ = listing.first;
  selectedIsFavourite_ = listing.firstIsFavourite;
  loading_ = false;
  Q_EMIT changed();
  QCoro::Task<> following = followSelection();
  co_await following;
}

QCoro::Task<> LiveTvScreenState::showFavourites() {
  QPointer<LiveTvScreenState> self(this);
  const std::shared_ptr<CatalogueDatabase> database = deps_.database;
  // A listing is either a category or the favourites, so the category choice is dropped.
  selectedCategory_.reset();
  favouritesMode_ = true;
  failedStep_ = FailedStep::none;
  loading_ = true;
  Q_EMIT changed();
  ChannelListing listing;
  try {
    QCoro::Task<ChannelListing> reading = readListing(database, database->getFavouriteChannels());
    listing = co_await reading;
  } catch (...) {
    if (self) fail(FailedStep::favourites, "the favourites choice");
    co_return;
  }
  if (!self || disposed_) co_return;
  channels_ = std::move(listing.channels);
  search_.setChannels(channels_);
  selectedChannel_ = listing.first;
  selectedIsFavourite_ = listing.firstIsFavourite;
  loading_ = false;
  Q_EMIT changed();
  QCoro::Task<> following = followSelection();
  co_await following;
}

QCoro::Task<> LiveTvScreenState::retry() {
  // The step is copied before the reset, and the reset makes a second retry() do nothing while the
  // first is still running, unless that one has failed again.
  const FailedStep step = failedStep_;
  failedStep_ = FailedStep::none;
  switch (step) {
    case FailedStep::none:
      co_return;
    case FailedStep::load: {
      QCoro::Task<> loading = load();
      co_await loading;
      co_return;
    }
    case FailedStep::category: {
      QCoro::Task<> choosing = selectCategory(failedCategory_);
      co_await choosing;
      co_return;
    }
    case FailedStep::favourites: {
      QCoro::Task<> choosing = showFavourites();
      co_await choosing;
      co_return;
    }
  }
}

QCoro::Task<> LiveTvScreenState::toggleFavourite() {
  QPointer<LiveTvScreenState> self(this);
  if (!selectedChannel_) co_return;
  const std::shared_ptr<CatalogueDatabase> database = deps_.database;
  const bool value = !selectedIsFavourite_;
  try {
    QCoro::Task<> writing = database->setChannelFavourite(selectedChannel_->streamId, value);
    co_await writing;
    if (!self || disposed_) co_return;
    // Only a removal while the favourites are listed changes the list. In the other cases the flag
    // is updated and the preview and guide run on undisturbed.
    if (!favouritesMode_ || value) {
      selectedIsFavourite_ = value;
      Q_EMIT changed();
      co_return;
    }
    // Taken out of the favourites while they are listed: the list goes on without it.
    QCoro::Task<ChannelListing> reading = readListing(database, database->getFavouriteChannels());
    ChannelListing listing = co_await reading;
    if (!self || disposed_) co_return;
    // With favourites A, B, C and B selected, removing B lists A, C and selects A; removing the
    // last favourite leaves no selection.
    channels_ = std::move(listing.channels);
    search_.setChannels(channels_);
    selectedChannel_ = listing.first;
    selectedIsFavourite_ = listing.firstIsFavourite;
    Q_EMIT changed();
  } catch (...) {
    // The flag stays as it was.
    qWarning().noquote() << "Live TV: the favourite toggle failed:" << currentExceptionTypeName();
    co_return;
  }
  // Reached only when the list was read again, since the other paths have returned by now.
  QCoro::Task<> following = followSelection();
  co_await following;
}

QCoro::Task<> LiveTvScreenState::onChannelTap(Channel channel) {
  QPointer<LiveTvScreenState> self(this);
  // The first tap on a channel selects it; a tap on the one already selected opens it full screen.
  if (selectedChannel_ && selectedChannel_->streamId == channel.streamId) {
    QCoro::Task<> opening = openFullScreen(std::move(channel));
    co_await opening;
    co_return;
  }
  // Guards against late answers: if A is tapped (serial 1) and then B (serial 2) before A's flag
  // arrives, A's coroutine finds 1 is not 2 and drops its result, so B does not show A's flag.
  const quint64 serial = ++channelTapSerial_;
  if (disposed_) co_return;
  selectedChannel_ = channel;
  // Cleared until the read below ends, so the flag of the previous channel is not shown for this
  // one.
  selectedIsFavourite_ = false;
  Q_EMIT changed();
  // Preview and guide start before the favourite flag is read, so neither waits for the database.
  startDetached(preview_->start(channel, true), "live TV preview");
  startDetached(selectEpgChannel(channel, true), "live TV guide");
  const std::shared_ptr<CatalogueDatabase> database = deps_.database;
  bool favourite = false;
  try {
    QCoro::Task<bool> reading = database->isChannelFavourite(channel.streamId);
    favourite = co_await reading;
  } catch (...) {
    qWarning().noquote() << "Live TV: the favourite flag could not be read:" << currentExceptionTypeName();
    co_return;
  }
  if (!self || disposed_ || serial != channelTapSerial_) co_return;
  selectedIsFavourite_ = favourite;
  Q_EMIT changed();
}

QCoro::Task<> LiveTvScreenState::openFullScreen(Channel channel) {
  QPointer<LiveTvScreenState> self(this);
  // An unset callback counts as a refusal, so no player opens without a check that said yes.
  if (disposed_ || !deps_.ensurePlaybackAllowed || !deps_.ensurePlaybackAllowed()) co_return;
  // Pairs with endHandOff() on the exits below. In between, onLifecycleChange sees the hand-off as
  // open and does not restart the preview behind the player.
  if (!preview_->beginHandOff()) co_return;
  qInfo().noquote() << QStringLiteral("Open full screen player for: ") + channel.name;
  cancelEpgRequests(false);
  // The preview's stop is awaited before the player is pushed, so the two do not play at the same
  // time.
  QCoro::Task<bool> stopping = preview_->stopForHandOff();
  const bool stillShown = co_await stopping;
  if (!self) co_return;
  if (!stillShown || disposed_) {
    preview_->endHandOff();
    co_return;
  }
  if (deps_.pushLivePlayer) {
    // The end of this wait is taken as the closing of the player: the hand-off ends and the
    // player's own guide requests are cancelled.
    QCoro::Task<> pushing = deps_.pushLivePlayer(buildPlayerRequest(channel));
    co_await pushing;
    if (!self) co_return;
  }
  preview_->endHandOff();
  if (playerEpgRequestToken_) {
    playerEpgRequestToken_->cancel(QStringLiteral("Full-screen player closed"));
    playerEpgRequestToken_.reset();
  }
  // If the app is paused by now the preview stays stopped, and onLifecycleChange starts it when
  // the app becomes active again. What restarts is the current selection, not the channel
  // parameter.
  if (disposed_ || !selectedChannel_ || preview_->isPaused()) co_return;
  const Channel selected = *selectedChannel_;
  startDetached(selectEpgChannel(selected), "live TV guide");
  QCoro::Task<> previewing = preview_->start(selected);
  co_await previewing;
}

LivePlayerRequest LiveTvScreenState::buildPlayerRequest(const Channel& channel) const {
  LivePlayerRequest request;
  request.channel = channel;
  request.server = serverAddress_;
  request.username = accountUser_;
  request.password = accountPassword_;
  // The whole listing is passed, not the search result, so a search text does not narrow the
  // channels the player can zap through.
  request.channelList = channels_;
  // Stays -1 when the channel is not in channels_. With duplicate ids the first match counts: ids
  // 3, 7, 7 and channel 7 give 1.
  request.startIndex = -1;
  for (qsizetype i = 0; i < channels_.size(); ++i) {
    if (channels_[i].streamId == channel.streamId) {
      request.startIndex = int(i);
      break;
    }
  }
  // Favourites mode is tested before the category, so it decides the title if both are set.
  request.title = favouritesMode_     ? favouriteTitle_
                  : selectedCategory_ ? selectedCategory_->categoryName
                                      : allChannelsTitle_;
  request.streamFormat = streamFormat_;
  request.epgByStreamId = shownEpg_;
  request.epgLoader = const_cast<LiveTvScreenState*>(this)->playerEpgLoader();
  return request;
}

void LiveTvScreenState::onLifecycleChange(Qt::ApplicationState state) {
  if (disposed_) return;
  if (state == Qt::ApplicationActive) {
    if (!preview_->resume()) return;
    // While the full-screen player is open the preview must stay stopped; openFullScreen starts it
    // again once the player has closed.
    if (preview_->isHandOffOpen() || !selectedChannel_) return;
    const Channel selected = *selectedChannel_;
    startDetached(selectEpgChannel(selected, true), "live TV guide");
    startDetached(preview_->start(selected, true), "live TV preview");
    return;
  }
  // Any state other than active counts as a pause. Going from inactive to hidden or suspended
  // brings further calls, and this check lets just the first one act.
  if (preview_->isPaused()) return;
  cancelEpgRequests(false);
  preview_->pause();
}

void LiveTvScreenState::setPlayerTitles(const QString& allChannels, const QString& favourite) {
  allChannelsTitle_ = allChannels;
  favouriteTitle_ = favourite;
}

void LiveTvScreenState::setSearchText(const QString& text) {
  searchText_ = text;
  // The text is stored without filtering; the list is filtered anew when filteredChannels() or
  // shownChannels() is called.
  Q_EMIT changed();
}

QList<Channel> LiveTvScreenState::filteredChannels() const {
  return search_.filter(searchText_).toList();
}

ChannelListView LiveTvScreenState::shownChannels() const {
  return search_.filter(searchText_);
}

void LiveTvScreenState::dispose() {
  // Makes repeated calls harmless, so the destructor can follow an explicit dispose().
  if (disposed_) return;
  preview_->dispose();
  clock_.stop();
  // The requests are cancelled while their tokens are still held, and the client they may be using
  // is closed after that.
  if (epgRequestToken_) epgRequestToken_->cancel(QStringLiteral("Live screen disposed"));
  if (playerEpgRequestToken_) playerEpgRequestToken_->cancel(QStringLiteral("Live screen disposed"));
  epgRequestToken_.reset();
  playerEpgRequestToken_.reset();
  httpClient_.close(QStringLiteral("Live screen disposed"));
  ++epgGeneration_;
  // From here on tickClock and fail emit nothing, and a load still waiting for the database
  // returns without storing its result.
  disposed_ = true;
}

}  // namespace torvane
