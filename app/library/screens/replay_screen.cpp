/*
 * Lists the channels that have an archive, with a live preview and the past programmes of the
 * selected one. load() reads the channels and account data, then selects the first channel; a tap
 * selects another and starts its preview and archive request after a short delay, and a tap on the
 * selected one opens it full screen. The coroutines can resume when the screen is gone or has
 * moved on, so they test a guarded pointer, and the loads also a run counter, before touching
 * members. Changes of state end in redraw(), which derives what is shown from the members.
 */
#include "library/screens/replay_screen.h"

#include <QCoroSignal>
#include <QDebug>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPainter>
#include <QPushButton>
#include <QVBoxLayout>
#include <chrono>

#include "accounts/server_address.h"
#include "core/screens/progress_spinner.h"
#include "core/widgets/foreground_watch.h"
#include "core/widgets/navigator.h"
#include "core/widgets/page_frame.h"
#include "core/widgets/snack_bar_host.h"
#include "library/preview/channel_preview.h"
#include "library/replay/archive_request.h"
#include "library/replay/replay_layout.h"
#include "library/replay/replay_values.h"
#include "library/widgets/replay_channel_model.h"
#include "library/widgets/replay_channel_row_delegate.h"
#include "library/widgets/replay_empty_view.h"
#include "library/widgets/replay_header.h"
#include "library/widgets/replay_hour_ruler.h"
#include "library/widgets/replay_preview_panel.h"
#include "platform/async.h"
#include "platform/clock.h"
#include "player/play_first_candidate.h"
#include "player/player_routes.h"
#include "player/video_player.h"
#include "player/widgets/video_view.h"

namespace torvane {

namespace {

constexpr int kClockMs = 60 * 1000;

// Looks a value up under two spellings of its key and takes the first that is present and not
// null: {"Colors": null, "colors": {}} gives the second. The pointer leads into the given map, so
// it is valid only while that map lives unchanged.
const Json* memberOf(const Json& map, const char* first, const char* second) {
  if (!map.is_object()) return nullptr;
  for (const char* key : {first, second}) {
    const auto it = map.find(key);
    if (it != map.end() && !it->is_null()) return &*it;
  }
  return nullptr;
}

QDateTime localNow() {
  return QDateTime::fromMSecsSinceEpoch(Clock::current().nowMs(), Qt::LocalTime);
}

}  // namespace

// The members after context_ are built from it, not from the moved-from parameter, so context_ has
// to be declared before them. The preferences in the context must be set, as they are dereferenced
// here.
ReplayScreen::ReplayScreen(ReplayScreenContext context, QWidget* parent)
    : Screen(parent),
      context_(std::move(context)),
      accountStore_(context_.accounts),
      playerPreferences_(*context_.accounts.prefs),
      database_(createScreenDatabase()),
      clockNow_(localNow()) {
  setObjectName(QStringLiteral("ReplayScreen"));

  // The preview player, reused for every channel. This screen neither logs nor acts on the
  // player's errors: a stream that fails stays failed until the next preview.
  player_ = context_.previewPlayers.makePlayer ? context_.previewPlayers.makePlayer() : nullptr;
  // Covers both a missing maker and one that returned null. The view maker is still asked
  // afterwards, with the headless player.
  if (!player_) player_ = PreviewPlayerFactory::headless().makePlayer();
  if (context_.previewPlayers.makeView) previewVideo_ = context_.previewPlayers.makeView(player_.get());
  ChannelPreviewOptions previewOptions;
  previewOptions.logLines = false;
  previewOptions.stopAfterPlayerError = false;
  previewOptions.debounceMs = kDebounceMs;
  previewOptions.handOffPauseMs = kHandOffPauseMs;
  preview_ = new ChannelPreview(
      player_.get(), *context_.accounts.playbackBlock, *context_.accounts.prefs,
      [this] { return playbackAllowed(); }, previewOptions, this);
  if (player_->isValid()) {
    // Cover the card: the picture fills it and what overflows is cut (this preview only).
    QPointer<VideoPlayer> player = player_.get();
    // The player is a parameter, not a capture: parameters are copied into the coroutine's frame,
    // while captures would die with the temporary lambda at the first wait.
    startDetached(
        [](QPointer<VideoPlayer> target) -> QCoro::Task<> {
          // The property affects only how the picture fills the card, so an error here is dropped
          // and the preview goes on without it.
          try {
            if (target) {
              QCoro::Task<> setting = target->setProperty(QStringLiteral("panscan"), QStringLiteral("1.0"));
              co_await setting;
            }
          } catch (...) {
          }
        }(player),
        "replay preview cover");
  }

  auto* page = new QVBoxLayout(this);
  page->setContentsMargins(18, 12, 18, 14);
  page->setSpacing(12);
  header_ = new ReplayHeader;
  connect(header_, &ReplayHeader::backRequested, this, [this] { closeCurrentScreen(this); });
  connect(header_, &ReplayHeader::searchChanged, this, &ReplayScreen::setSearchText);
  page->addWidget(header_);

  // Holds the failure page, the channel layout and the empty view beside its own spinner; redraw()
  // chooses which one shows.
  body_ = new PageBody(40, themeColour_);

  failurePage_ = new QWidget;
  auto* failureLayout = new QVBoxLayout(failurePage_);
  failureLayout->addStretch(1);
  auto* failureText = new QLabel;
  failureText->setObjectName(QStringLiteral("ReplayFailureText"));
  failureText->setAlignment(Qt::AlignCenter);
  failureText->setStyleSheet(QStringLiteral("color: white; font-size: 16px; font-weight: 700;"));
  failureLayout->addWidget(failureText);
  auto* retry = new QPushButton;
  retry->setObjectName(QStringLiteral("ReplayRetry"));
  retry->setCursor(Qt::PointingHandCursor);
  connect(retry, &QPushButton::clicked, this, &ReplayScreen::retry);
  failureLayout->addWidget(retry, 0, Qt::AlignHCenter);
  failureLayout->addStretch(1);
  retryButton_ = retry;
  body_->addWidget(failurePage_);

  layoutPage_ = new QWidget;
  auto* column = new QVBoxLayout(layoutPage_);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(0);
  previewPanel_ = new ReplayPreviewPanel(previewVideo_);
  connect(previewPanel_, &ReplayPreviewPanel::openRequested, this, &ReplayScreen::openSelectedFullScreen);
  column->addWidget(previewPanel_);
  column->addSpacing(12);
  ruler_ = new ReplayHourRuler;
  column->addWidget(ruler_);
  list_ = new QListView;
  list_->setObjectName(QStringLiteral("ReplayChannelList"));
  // Lets the view measure one row and use that height for all, which keeps long lists quick. It
  // requires the delegate to give every row the same size.
  list_->setUniformItemSizes(true);
  list_->setFrameShape(QFrame::NoFrame);
  list_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  list_->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
  // The view's own selection stays off, because the selected row is drawn by the delegate from the
  // stream id that redraw() hands it.
  list_->setSelectionMode(QAbstractItemView::NoSelection);
  list_->setMouseTracking(true);
  list_->setStyleSheet(QStringLiteral("QListView { background: transparent; }"));
  list_->viewport()->setAutoFillBackground(false);
  model_ = new ReplayChannelModel(list_);
  delegate_ = new ReplayChannelRowDelegate(model_, context_.images, list_);
  list_->setModel(model_);
  list_->setItemDelegate(delegate_);
  connect(list_, &QListView::clicked, this, [this](const QModelIndex& index) {
    if (index.isValid() && index.row() < model_->rowCount()) onChannelTap(model_->channelAt(index.row()));
  });
  // A logo can arrive after its row was painted, so the visible rows are painted again.
  connect(delegate_, &ReplayChannelRowDelegate::logoReady, list_->viewport(), qOverload<>(&QWidget::update));
  column->addWidget(list_, 1);
  body_->addWidget(layoutPage_);

  empty_ = new ReplayEmptyView;
  body_->addWidget(empty_);
  page->addWidget(body_, 1);

  // A minimised window pauses the preview as the application's background does.
  connect(new ForegroundWatch(this), &ForegroundWatch::changed, this, &ReplayScreen::onLifecycleChange);
  clock_.setInterval(kClockMs);
  connect(&clock_, &QTimer::timeout, this, &ReplayScreen::tick);
  clock_.start();
  // One step of 12 degrees every 40 ms makes a full turn in 30 steps, or 1.2 seconds. Only
  // redraw() starts this timer, while an archive is loading.
  spin_.setInterval(40);
  connect(&spin_, &QTimer::timeout, this, [this] {
    spinnerAngle_ = (spinnerAngle_ + 12) % 360;
    // Only the angle changes in a copy of the delegate's state. A full redraw() here would lay the
    // list out again 25 times a second.
    ReplayRowsState state = delegate_->state();
    state.spinnerAngle = spinnerAngle_;
    delegate_->setState(std::move(state));
    list_->viewport()->update();
  });

  retranslate();
  startDetached(load(), "replay load");
}

ReplayScreen::~ReplayScreen() {
  // The preview was given a raw pointer to the player, so it is disposed before the player is
  // reset below.
  preview_->dispose();
  clock_.stop();
  spin_.stop();
  // Makes every archive request still under way out of date, before its client is closed.
  ++archiveGeneration_;
  closePendingClient();
  // Now, while the state its jobs look at still exists.
  player_.reset();
  startDetached(closeCatalogueDatabase(std::move(database_)), "replay database close");
}

QWidget* ReplayScreen::currentBody() const {
  return body_->currentWidget();
}

void ReplayScreen::tick() {
  clockNow_ = localNow();
  redraw();
}

// Reads the channels, then the stored account data, and applies both in one go without a wait in
// between, so redraw() cannot see a half-filled state. It serves the first opening and retry()
// alike.
QCoro::Task<> ReplayScreen::load() {
  QPointer<ReplayScreen> self(this);
  // Only the latest run may write its result; an older one finds a different number after its wait
  // and leaves.
  const quint64 run = ++loadRun_;
  // This copy keeps the database object alive during the read, even if the destructor gives up the
  // member meanwhile.
  const std::shared_ptr<CatalogueDatabase> database = database_;
  loading_ = true;
  failed_ = false;
  redraw();
  QList<Channel> channels;
  try {
    QCoro::Task<QList<Channel>> reading = database->getAllChannels();
    channels = co_await reading;
  } catch (...) {
    qWarning().noquote() << "Catch-up: the channels could not be read:" << currentExceptionTypeName();
    if (!self || run != loadRun_) co_return;
    loading_ = false;
    failed_ = true;
    redraw();
    co_return;
  }
  if (!self || run != loadRun_) co_return;
  const std::optional<AccountRecord> account = accountStore_.loadCurrentAccount();
  const std::optional<UserInfoResponse> userInfo = accountStore_.loadUserInfo();
  const std::optional<QString> apiUrl = accountStore_.loadPlayerApiUrl();
  const std::optional<QString> activeHost = accountStore_.loadActiveHost();
  const QString format = playerPreferences_.readLiveStreamFormat(
      userInfo ? userInfo->userInfo.allowedOutputFormats : QStringList());
  if (account && account->serverDetails) {
    // Each colour is taken on its own: one that is missing or cannot be parsed leaves the current
    // value in place.
    if (const Json* colours = memberOf(*account->serverDetails, "Colors", "colors");
        colours && colours->is_object()) {
      if (const auto dark = parseProviderColor(memberOf(*colours, "Dark", "dark"))) {
        darkColour_ = QColor::fromRgba(*dark);
      }
      if (const auto theme = parseProviderColor(memberOf(*colours, "Theme", "theme"))) {
        themeColour_ = QColor::fromRgba(*theme);
      }
    }
  }
  QList<Channel> withArchive;
  for (const Channel& channel : channels) {
    if (hasTvArchive(channel)) withArchive << channel;
  }

  // applyLoaded
  archiveChannels_ = std::move(withArchive);
  search_.setChannels(archiveChannels_);
  // With no archive channel there is no selection, and the method ends below without a request or
  // a preview.
  selected_ = archiveChannels_.isEmpty() ? std::nullopt : std::optional<Channel>(archiveChannels_.constFirst());
  serverAddress_ = replayServerAddress(activeHost, apiUrl, account ? account->dnsUrl : std::nullopt);
  accountUser_ = account ? account->userName : QString();
  accountPassword_ = account ? account->password : QString();
  streamFormat_ = format;
  // Must come before startPreview() below, which opens the stream with these values.
  preview_->setAccess({serverAddress_, accountUser_, accountPassword_, streamFormat_});
  loading_ = false;
  shownArchive_.clear();
  archiveLoading_.clear();
  header_->setThemeColour(themeColour_);
  body_->spinner()->setColor(themeColour_);
  // Besides the texts this renews the theme colour on the empty view and the retry button, and it
  // ends in redraw(), which takes the spinner away.
  retranslate();
  Q_EMIT loaded();

  if (!selected_) co_return;
  // Detached so that the archive request and the preview run side by side. Neither is delayed, as
  // there is no series of taps to wait out.
  startDetached(loadArchive(*selected_, false), "replay archive");
  QCoro::Task<> previewing = startPreview(*selected_, false);
  co_await previewing;
}

// load() clears failed_ before its first wait, so a second click finds it false and starts no
// second read.
void ReplayScreen::retry() {
  if (!failed_) return;
  startDetached(load(), "replay load");
}

bool ReplayScreen::isSelected(const QString& streamId) const {
  return selected_ && selected_->streamId == streamId;
}

void ReplayScreen::closePendingClient() {
  if (!pendingArchiveClient_) return;
  // Taken out of the member before close(), so that anything close() sets off finds no pending
  // client.
  const std::shared_ptr<HttpClient> client = std::move(pendingArchiveClient_);
  pendingArchiveClient_.reset();
  client->close(QStringLiteral("archive request superseded"));
}

// Fetches the programmes of one channel, or takes them from the cache. A new call replaces the one
// before it, whose client is closed and whose result is dropped.
QCoro::Task<> ReplayScreen::loadArchive(Channel channel, bool debounce) {
  QPointer<ReplayScreen> self(this);
  const QString key = channel.streamId;
  // Counted up before the first wait. If channel A is tapped and then B during the delay, A holds
  // 1 and B makes it 2, so A wakes, sees the difference and sends no request.
  const quint64 g = ++archiveGeneration_;
  closePendingClient();
  if (debounce) {
    QCoro::Task<> waiting = delayMs(kDebounceMs);
    co_await waiting;
    if (!self || archiveGeneration_ != g || !isSelected(key)) co_return;
  }
  if (key.isEmpty() || serverAddress_.isEmpty() || accountUser_.isEmpty() || accountPassword_.isEmpty())
    co_return;
  if (archiveCache_.contains(key)) {
    if (isSelected(key)) {
      // The map is replaced, not added to, so it holds only the selected channel's programmes.
      shownArchive_ = {{key, archiveCache_.value(key)}};
      archiveLoading_.clear();
      redraw();
    }
    co_return;
  }
  if (isSelected(key)) {
    shownArchive_.clear();
    archiveLoading_ = {key};
    redraw();
  }
  // Shared between this coroutine and the member: closePendingClient() can close it from outside
  // while this frame still keeps the object alive.
  const auto client = std::make_shared<HttpClient>();
  pendingArchiveClient_ = client;
  QList<ArchiveProgramme> programmes;
  try {
    QCoro::Task<QList<ArchiveProgramme>> fetching = fetchArchiveProgrammes(
        *client, archiveRequest({serverAddress_, accountUser_, accountPassword_, key}));
    programmes = co_await fetching;
  } catch (...) {
    // No connection, the time limit, an aborted request or an unreadable answer: an empty list
    // when still wanted (below), nothing shown or logged.
    programmes.clear();
  }
  // Comes before the checks below, so the client is closed even when the screen is gone or the
  // result is no longer wanted.
  client->close();
  if (!self) co_return;
  // A newer call may have stored its own client by now, and that one must stay.
  if (pendingArchiveClient_ == client) pendingArchiveClient_.reset();
  if (archiveGeneration_ != g) co_return;
  if (isSelected(key)) {
    // Programmes are kept for the life of the screen, so coming back to a channel sends no new
    // request.
    archiveCache_.insert(key, programmes);
    shownArchive_ = {{key, programmes}};
  }
  archiveLoading_.remove(key);
  redraw();
}

// Raising the generation makes a waiting loadArchive() return without writing anything. That is
// why the loading mark is cleared here, and with it the row spinner stops. Programmes already
// shown stay.
void ReplayScreen::cancelArchive() {
  ++archiveGeneration_;
  closePendingClient();
  archiveLoading_.clear();
  redraw();
}

// With no block state set, playback is allowed. Otherwise the block state decides and may report a
// text, shown as a snack bar if the screen still exists.
bool ReplayScreen::playbackAllowed() {
  PlaybackBlockState* block = context_.accounts.playbackBlock;
  if (!block) return true;
  QPointer<ReplayScreen> self(this);
  return block->ensurePlaybackAllowed(isArabic(), [self](const QString& text) {
    if (self) showSnackBar(self, text, SnackBarBehavior::waitBehind);
  });
}

QCoro::Task<> ReplayScreen::startPreview(Channel channel, bool debounce) {
  QPointer<ReplayScreen> self(this);
  // A view that renders the picture must exist before a stream opens.
  if (QPointer<VideoView> view = qobject_cast<VideoView*>(previewVideo_); view && !view->isRenderReady()) {
    // Waits at most three seconds. The result is ignored, so after a timeout the preview is
    // started anyway.
    auto ready = qCoro(view.data(), &VideoView::renderReady, std::chrono::seconds(3));
    (void)co_await ready;
    if (!self) co_return;
  }
  QPointer<ChannelPreview> preview = preview_;
  QCoro::Task<> starting = preview->start(std::move(channel), debounce);
  co_await starting;
}

// The first tap selects and the second opens. The selection is drawn at once, while the preview
// and the archive wait for the delay, so quick taps across rows load only the last one.
void ReplayScreen::onChannelTap(const Channel& channel) {
  if (isSelected(channel.streamId)) {
    startDetached(openFullScreen(channel), "replay full screen");
    return;
  }
  selected_ = channel;
  redraw();
  startDetached(startPreview(channel, true), "replay preview");
  startDetached(loadArchive(channel, true), "replay archive");
}

void ReplayScreen::openSelectedFullScreen() {
  if (selected_) startDetached(openFullScreen(*selected_), "replay full screen");
}

// Hands playback from the preview to the full-screen player and back. The preview has to be
// stopped before the player is pushed, and it starts again once that route has closed.
QCoro::Task<> ReplayScreen::openFullScreen(Channel channel) {
  QPointer<ReplayScreen> self(this);
  // The order counts: beginHandOff() is called only when the first two tests pass, so a refused or
  // repeated request does not begin a hand-off that nobody ends.
  if (!playbackAllowed() || fullScreenOpen_ || !preview_->beginHandOff()) co_return;
  fullScreenOpen_ = true;
  // Waits for the running preview job, stops the player, then the pause before the player.
  QCoro::Task<bool> stopping = preview_->stopForHandOff();
  const bool stopped = co_await stopping;
  if (!self || !stopped) co_return;

  // A copy of the list as filtered now, so zapping in the player stays within the search results.
  QList<Channel> list = filteredChannels();
  int index = -1;
  for (int i = 0; i < list.size(); ++i) {
    if (list[i].streamId == channel.streamId) {
      index = i;
      break;
    }
  }
  // For example, with B and C found and A opened, the player gets A, B, C and starts at 0.
  if (index < 0) {
    // The search hides the channel: it leads the list, so the player starts and zaps from it.
    list.prepend(channel);
    index = 0;
  }
  LivePlayerRequest request;
  request.channel = channel;
  request.server = serverAddress_;
  request.username = accountUser_;
  request.password = accountPassword_;
  request.channelList = std::move(list);
  request.startIndex = index;
  request.title = texts().replay();
  request.streamFormat = streamFormat_;
  Navigator* navigator = Navigator::of(this);
  // Without a navigator or player routes nothing opens, but the hand-off is still ended and the
  // preview restarted below.
  if (navigator && context_.players) {
    QCoro::Task<QVariant> pushing = navigator->push(context_.players->livePlayer(std::move(request)));
    (void)co_await pushing;
    if (!self) co_return;
  }
  fullScreenOpen_ = false;
  preview_->endHandOff();
  // The selection is read again after the wait. If the application went to the background
  // meanwhile, the preview stays off and onLifecycleChange() starts it on return.
  if (selected_ && !appPaused_) {
    QCoro::Task<> previewing = startPreview(*selected_, false);
    co_await previewing;
  }
}

QList<Channel> ReplayScreen::filteredChannels() const {
  return search_.filter(searchText_).toList();
}

void ReplayScreen::setSearchText(const QString& text) {
  searchText_ = text;
  redraw();
}

// Every state but active counts as paused, inactive included. appPaused_ turns a series such as
// inactive, hidden, suspended into a single pause, and makes a repeated active do nothing.
void ReplayScreen::onLifecycleChange(Qt::ApplicationState state) {
  if (state == Qt::ApplicationActive) {
    if (!appPaused_) return;
    appPaused_ = false;
    preview_->resume();
    // While the full-screen player is open only the pause is lifted, because openFullScreen()
    // starts the preview itself when the player closes.
    if (!fullScreenOpen_ && selected_) {
      startDetached(loadArchive(*selected_, true), "replay archive");
      startDetached(startPreview(*selected_, true), "replay preview");
    }
    return;
  }
  if (appPaused_) return;
  appPaused_ = true;
  cancelArchive();
  preview_->pause();  // stops the player behind the running job
}

// Also sets the theme colour on the empty view and the retry button, which is why load() calls it
// after reading the colours.
void ReplayScreen::retranslate() {
  const Translations t = texts();
  header_->setTexts(t);
  empty_->setContent(themeColour_, t);
  if (auto* text = failurePage_->findChild<QLabel*>(QStringLiteral("ReplayFailureText"))) {
    text->setText(t.failedToLoadData());
  }
  auto* retry = static_cast<QPushButton*>(retryButton_);
  retry->setText(t.retry());
  retry->setStyleSheet(
      QStringLiteral("QPushButton { background: %1; color: #101010; border: none; border-radius: 12px;"
                     " padding: 10px 26px; font-size: 15px; font-weight: 800; }"
                     " QPushButton:focus { border: 2px solid white; }")
          .arg(themeColour_.name()));
  redraw();
}

void ReplayScreen::resizeEvent(QResizeEvent* event) {
  Screen::resizeEvent(event);
  redraw();
}

// Can be called at any time, before the first load included. Loading wins over failure and failure
// over an empty list; the empty view also stands for a search without matches.
void ReplayScreen::redraw() {
  const Translations t = texts();
  const ChannelListView channels = search_.filter(searchText_);
  if (loading_) {
    body_->showSpinner();
  } else if (failed_) {
    body_->setCurrentWidget(failurePage_);
  } else if (channels.isEmpty()) {
    body_->setCurrentWidget(empty_);
  } else {
    body_->setCurrentWidget(layoutPage_);
  }
  header_->setWindowWidth(window() ? window()->width() : width());

  // Sizes from the space below the header (margins 18 / 12 / 14, the header, a gap of 12).
  const double w = std::max(0, width() - 36);
  // A page of 1280 by 720 with a header 56 px high leaves 1280 - 36 = 1244 across and 720 - 26 -
  // 56 - 12 = 626 down. A tiny window gives zero, not a negative size.
  const double h = std::max(0, height() - 26 - header_->sizeHint().height() - 12);
  const ReplayLayoutSizes sizes = replayLayoutSizes(w, h);
  const bool use24Hour = systemUses24HourClock();
  const double fraction = replayNowFraction(clockNow_);

  ReplayPreviewContent content;
  content.channel = selected_;
  content.archive = selected_ ? shownArchive_.value(selected_->streamId) : QList<ArchiveProgramme>();
  content.theme = themeColour_;
  content.locale = locale();
  content.use24Hour = use24Hour;
  previewPanel_->setContent(content, t);
  previewPanel_->setSizes(int(sizes.previewHeight), int(sizes.cardWidth));
  ruler_->setState(themeColour_, clockNow_, fraction, sizes.columnWidth, locale(), use24Hour);

  // The minute tick and archive answers come through here with the same list, so the model is
  // refilled only when the view differs.
  if (!model_->channels().isSameView(channels)) model_->setChannels(channels);
  ReplayRowsState rows;
  rows.selectedStreamId = selected_ ? selected_->streamId : QString();
  rows.shownArchive = shownArchive_;
  rows.archiveLoading = archiveLoading_;
  rows.nowFraction = fraction;
  rows.sizes = sizes;
  rows.theme = themeColour_;
  rows.noEpgText = t.noEpg();
  rows.locale = locale();
  rows.use24Hour = use24Hour;
  // Carried over so that a redraw in the middle of a turn does not make the spinner jump.
  rows.spinnerAngle = spinnerAngle_;
  delegate_->setState(std::move(rows));
  // Row sizes come from the delegate's state, whose changes the view cannot notice, so the layout
  // is forced after the state is set.
  list_->doItemsLayout();
  list_->viewport()->update();
  // The timer runs only while a row is loading. Calling start() on a running timer would begin its
  // interval again, hence the test.
  if (archiveLoading_.isEmpty())
    spin_.stop();
  else if (!spin_.isActive())
    spin_.start();
  update();
  Q_EMIT redrawn();
}

// Paints the page in the dark colour with a gradient over it: a faint theme tint at the first
// stop, mostly dark from 0.35, fully dark at the last.
void ReplayScreen::paintEvent(QPaintEvent*) {
  QPainter p(this);
  QColor top = themeColour_;
  top.setAlphaF(0.18);
  QColor middle = darkColour_;
  middle.setAlphaF(0.78);
  paintPageBackdrop(p, rect(), darkColour_, {{0, top}, {0.35, middle}, {1, darkColour_}});
}

}  // namespace torvane
