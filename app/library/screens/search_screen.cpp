/*
 * Runs a search page over a catalogue of channels, movies and series that is read from the
 * database into memory. A load fills the catalogue, account details and colours; after that, each
 * change of query or filter goes through one rebuild step, which computes the results and picks
 * the page to show. Three reusable groups of cards display the results, and a click on a card
 * starts the live player or opens a details page. Coroutines here can outlive the screen, so they
 * hold their own database handle and check a guarded pointer after waiting before they touch
 * members.
 */
#include "library/screens/search_screen.h"

#include <QDebug>
#include <QLabel>
#include <QLineEdit>
#include <QLinearGradient>
#include <QPaintEvent>
#include <QPainter>
#include <QPointer>
#include <QPushButton>
#include <QRadialGradient>
#include <QScrollArea>
#include <QScrollBar>
#include <QStackedWidget>
#include <QTimer>
#include <QVBoxLayout>
#include <algorithm>

#include "accounts/playback_block_state.h"
#include "accounts/server_address.h"
#include "core/hex_color.h"
#include "core/responsive_sizes.h"
#include "core/screens/progress_spinner.h"
#include "core/widgets/artwork_image_cache.h"
#include "core/widgets/navigator.h"
#include "core/widgets/page_frame.h"
#include "core/widgets/snack_bar_host.h"
#include "core/widgets/themed_background.h"
#include "library/widgets/search_header.h"
#include "library/widgets/search_message_view.h"
#include "library/widgets/search_result_card.h"
#include "library/widgets/search_result_group.h"
#include "platform/async.h"
#include "player/player_routes.h"
#include "titles/screens/title_routes.h"

namespace torvane {

namespace {

constexpr int kGroupGap = 18;

// The value under `first`, else under `second` (absent or null counts as missing).
const Json* memberOf(const Json& map, const char* first, const char* second) {
  if (!map.is_object()) return nullptr;
  for (const char* key : {first, second}) {
    const auto it = map.find(key);
    if (it != map.end() && !it->is_null()) return &*it;
  }
  return nullptr;
}

// A missing value and one that does not parse both give nullopt, which lets the caller keep the
// colour it already has. fromRgba keeps the alpha part, which the QRgb constructor of QColor would
// drop.
std::optional<QColor> colourOf(const Json& colours, const char* first, const char* second) {
  const Json* value = memberOf(colours, first, second);
  if (!value) return std::nullopt;
  const std::optional<quint32> argb = parseHexColor(jsonText(*value));
  if (!argb) return std::nullopt;
  return QColor::fromRgba(*argb);
}

}  // namespace

SearchScreen::SearchScreen(QString initialQuery, SearchMediaFilter initialFilter, SearchScreenContext context,
                           QWidget* parent)
    : Screen(parent),
      context_(context),
      store_(context.accounts),
      playerPreferences_(*context.accounts.prefs),
      database_(createScreenDatabase()),
      query_(std::move(initialQuery)),
      filter_(initialFilter) {
  setObjectName(QStringLiteral("SearchScreen"));
  page_ = new QVBoxLayout(this);
  header_ = new SearchHeader;
  // Text and filter are put in before the signals are connected, so this first fill cannot call
  // back into setQuery or setFilter while the pages below do not exist yet.
  header_->field()->setText(query_);
  header_->setFilter(filter_);
  page_->addWidget(header_);
  connect(header_, &SearchHeader::backRequested, this, [this] { closeCurrentScreen(this); });
  connect(header_, &SearchHeader::queryChanged, this, &SearchScreen::setQuery);
  connect(header_, &SearchHeader::clearRequested, this, &SearchScreen::clearQuery);
  connect(header_, &SearchHeader::filterChosen, this, &SearchScreen::setFilter);

  body_ = new PageBody(40, accent_);
  startView_ = new SearchStartView;
  body_->addWidget(startView_);
  resultsScroll_ = makePageScrollArea(QStringLiteral("SearchResultsContent"));
  resultsScroll_->setObjectName(QStringLiteral("SearchResults"));
  resultsScroll_->viewport()->setAutoFillBackground(false);
  body_->addWidget(resultsScroll_);
  noResults_ = new SearchNoResultsView;
  body_->addWidget(noResults_);
  failurePage_ = new QWidget;
  auto* failureLayout = new QVBoxLayout(failurePage_);
  failureLayout->addStretch(1);
  failureText_ = new QLabel;
  failureText_->setAlignment(Qt::AlignCenter);
  failureText_->setStyleSheet(QStringLiteral("color: white; font-size: 16px; font-weight: 700;"));
  failureLayout->addWidget(failureText_);
  retry_ = new QPushButton;
  retry_->setObjectName(QStringLiteral("SearchRetry"));
  retry_->setCursor(Qt::PointingHandCursor);
  connect(retry_, &QPushButton::clicked, this, &SearchScreen::retry);
  failureLayout->addWidget(retry_, 0, Qt::AlignHCenter);
  failureLayout->addStretch(1);
  body_->addWidget(failurePage_);
  page_->addWidget(body_, 1);
  // Has to come after resultsScroll_ exists and before retranslate(), whose rebuild may fill the
  // groups by index.
  makeGroups();

  retranslate();
  startDetached(load(), "search load");
}

SearchScreen::~SearchScreen() {
  // Statements still queued finish first; their results are dropped.
  startDetached(closeCatalogueDatabase(std::move(database_)), "search database close");
}

// Reads account data and the three lists into locals and assigns them to members after the last
// read has succeeded, so a failure or a superseded run leaves the previous catalogue whole. The
// run number identifies this call: if another load starts during a wait, loadRun_ moves on and
// this one stops without touching the newer one's state.
QCoro::Task<> SearchScreen::load() {
  QPointer<SearchScreen> self(this);
  const quint64 run = ++loadRun_;
  // A handle of its own keeps the database object alive during the reads, since the destructor
  // moves the member away.
  const std::shared_ptr<CatalogueDatabase> database = database_;
  loading_ = true;
  failed_ = false;
  rebuild();
  try {
    const std::optional<AccountRecord> account = store_.loadCurrentAccount();
    const std::optional<UserInfoResponse> userInfo = store_.loadUserInfo();
    const std::optional<QString> apiUrl = store_.loadPlayerApiUrl();
    const std::optional<QString> activeHost = store_.loadActiveHost();
    const QString format = playerPreferences_.readLiveStreamFormat(
        userInfo ? userInfo->userInfo.allowedOutputFormats : QStringList());
    // A copy held for the whole coroutine, because the pointers from memberOf below point into it.
    // Without an account or its details it is an empty object, so the lookups find nothing.
    const Json details = account && account->serverDetails ? *account->serverDetails : Json::object();
    std::optional<QColor> dark;
    std::optional<QColor> theme;
    if (const Json* colours = memberOf(details, "Colors", "colors"); colours && colours->is_object()) {
      dark = colourOf(*colours, "Dark", "dark");
      theme = colourOf(*colours, "Theme", "theme");
    }
    const Json* logo = memberOf(details, "Icon", "icon");
    const QString logoUrl = logo ? jsonText(*logo).value_or(QString()) : QString();

    QCoro::Task<QList<Channel>> readingChannels = database->getAllChannels();
    QList<Channel> channels = co_await readingChannels;
    // The order matters: self is tested first because loadRun_ is a member and must not be read
    // once the screen is gone.
    if (!self || run != loadRun_) co_return;
    QCoro::Task<MovieList> readingMovies = database->getAllMoviesRecentFirst();
    MovieList movies = co_await readingMovies;
    if (!self || run != loadRun_) co_return;
    QCoro::Task<QList<Sery>> readingSeries = database->getAllSeries();
    QList<Sery> series = co_await readingSeries;
    if (!self || run != loadRun_) co_return;

    if (dark) darkColor_ = *dark;
    if (theme) accent_ = *theme;
    logoUrl_ = logoUrl;
    server_ =
        normalizeServerUrl(activeHost && !activeHost->isEmpty() ? *activeHost : apiUrl.value_or(QString()));
    userName_ = account ? account->userName : QString();
    password_ = account ? account->password : QString();
    streamFormat_ = format;
    catalogue_.setChannels(std::move(channels));
    catalogue_.setMovies(std::move(movies));
    catalogue_.setSeries(std::move(series));
  } catch (...) {
    qWarning().noquote() << "Search: the catalogue could not be read:" << currentExceptionTypeName();
    // Exceptions can arrive after a wait too, so the same test is needed before the failure state
    // is written. A superseded run leaves loading_ alone because the newer run is in charge of it.
    if (!self || run != loadRun_) co_return;
    loading_ = false;
    failed_ = true;
    rebuild();
    co_return;
  }
  // Cleared before retranslate() below, whose rebuild would otherwise show the spinner again.
  loading_ = false;
  if (!logoUrl_.isEmpty() && context_.images) {
    // The picture may arrive much later, hence the guarded pointer. Storing it changes the cache
    // key that paintEvent() compares, so the update redraws the backdrop with the logo.
    context_.images->load(logoUrl_, this, [self](const QImage& image) {
      if (!self) return;
      self->logo_ = image;
      self->update();
    });
  }
  header_->setAccent(accent_);
  body_->spinner()->setColor(accent_);
  retranslate();
  update();  // the background follows the provider's colours
  // Deferred to the event loop so that the page can appear first. With this as the context object,
  // Qt drops the call if the screen is destroyed before then.
  QTimer::singleShot(0, this, &SearchScreen::warmUpResults);
  Q_EMIT loaded();
}

void SearchScreen::retry() {
  // load() clears failed_ as it starts, so a second click during the new attempt does nothing.
  if (!failed_) return;
  startDetached(load(), "search load");
}

void SearchScreen::setQuery(const QString& text) {
  query_ = text;
  rebuild();
}

void SearchScreen::clearQuery() {
  header_->field()->clear();
  query_.clear();
  rebuild();
}

void SearchScreen::setFilter(SearchMediaFilter filter) {
  filter_ = filter;
  header_->setFilter(filter);
  rebuild();
}

QWidget* SearchScreen::currentContent() const {
  return body_->currentWidget();
}

QList<SearchResultGroup*> SearchScreen::groups() const {
  QList<SearchResultGroup*> shown;
  for (SearchResultGroup* group : groups_) {
    // isHidden() reports a group's own explicit state. isVisible() would also be false whenever
    // the results page or the window is not showing.
    if (!group->isHidden()) shown << group;
  }
  return shown;
}

// Recomputes results_ from the query and filter, then selects one page. The order of the tests
// sets the priority: loading beats failure, and both beat an empty query. While loading or failed
// the results are forced empty, so the header count cannot show figures from an older list.
void SearchScreen::rebuild() {
  results_ = loading_ || failed_ ? SearchResults() : catalogue_.results(query_, filter_);
  header_->setResultCount(results_.count());
  if (loading_) {
    body_->showSpinner();
  } else if (failed_) {
    body_->setCurrentWidget(failurePage_);
  } else if (SearchCatalogue::needle(query_).isEmpty()) {
    body_->setCurrentWidget(startView_);
  } else if (results_.count() > 0) {
    // Filled before the page is switched, so the previous query's cards do not show. On the other
    // pages the groups keep their old content until this runs again.
    rebuildGroups();
    body_->setCurrentWidget(resultsScroll_);
  } else {
    body_->setCurrentWidget(noResults_);
  }
  Q_EMIT rebuilt();
}

SearchResultGroup::Entry SearchScreen::channelCard(const Channel& channel, const Translations& t) {
  SearchResultCardData data;
  data.imageUrl = channel.streamIcon;
  data.title = channel.name;
  data.subtitle = channel.categoryName.isEmpty() ? t.liveChannel() : channel.categoryName;
  data.kindLabel = t.live();
  data.fallbackIcon = Icon::liveTv;
  // The click handler captures a copy of the channel, because results_ is replaced with each new
  // query and a reference into it would dangle. The movie and series cards do the same.
  return {std::move(data), [this, channel] { playChannel(channel); }};
}

SearchResultGroup::Entry SearchScreen::movieCard(const Movy& movie, const Translations& t) {
  SearchResultCardData data;
  data.imageUrl = movie.streamIcon;
  data.title = movie.name;
  data.subtitle = movie.rating.isEmpty() ? t.movie() : t.movieWithRating(movie.rating);
  data.kindLabel = t.movie();
  data.watchedLabel = t.watched();
  data.fallbackIcon = Icon::movie;
  data.favourite = movie.isFavourite;
  data.watched = movie.isWatched;
  return {std::move(data), [this, movie] { openMovie(movie); }};
}

SearchResultGroup::Entry SearchScreen::seriesCard(const Sery& series, const Translations& t) {
  SearchResultCardData data;
  data.imageUrl = series.cover;
  data.title = series.name;
  data.subtitle = series.rating.isEmpty() ? t.series() : t.seriesWithRating(series.rating);
  data.kindLabel = t.series();
  data.watchedLabel = t.watched();
  data.fallbackIcon = Icon::videoCollection;
  data.favourite = series.isFavourite;
  data.watched = series.isWatched;
  return {std::move(data), [this, series] { openSeries(series); }};
}

void SearchScreen::makeGroups() {
  // Made and styled with the screen; every query hands its results to the same groups and cards,
  // so the first key pays for none of it.
  auto* content = new QWidget;
  content->setObjectName(QStringLiteral("SearchResultsContent"));
  auto* column = new QVBoxLayout(content);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(kGroupGap);
  // The position is the meaning: index 0 holds channels, 1 movies and 2 series, as rebuildGroups()
  // fills them. They start hidden so that groups() reports none before there are results.
  for (int i = 0; i < 3; ++i) {
    auto* group = new SearchResultGroup(SearchGridSizes(), context_.images);
    group->hide();
    column->addWidget(group);
    groups_ << group;
  }
  column->addSpacing(kGroupGap);
  column->addStretch(1);
  resultsScroll_->setWidget(content);
  content->ensurePolished();
}

// Pushes results_ into the three groups with sizes worked out from the window. At 1280 by 720 the
// title size is 21.76, the card width limit 166.4, the side inset 12 and the bottom inset 15. At
// 1000 wide the title would be 17 and is raised to 18.
void SearchScreen::rebuildGroups() {
  const double w = width();
  const double h = height();
  SearchGridSizes sizes;
  sizes.groupTitleSize = std::clamp(0.017 * w, 18.0, 24.0);
  sizes.maxCardWidth = std::clamp(0.13 * w, 155.0, 230.0);
  // Height is tested first, so a window of 1600 by 600 gets 0.68 and not the 0.60 of wide windows.
  sizes.aspectRatio = h < 620 ? 0.68 : (w > 1500 ? 0.60 : 0.62);
  const int side = int(std::clamp(0.01 * w, 12.0, 20.0));
  sizes.insets = QMargins(side, 8, side, int(std::clamp(0.012 * w, 14.0, 22.0)));

  const Translations t = texts();
  const auto fill = [&](SearchResultGroup* group, const QString& title,
                        QList<SearchResultGroup::Entry> entries) {
    group->setSizes(sizes);
    // A kind without entries is hidden, which is how calling this with empty results_ clears the
    // page.
    group->setVisible(!entries.isEmpty());
    group->setContent(title, std::move(entries), accent_);
  };
  QList<SearchResultGroup::Entry> entries;
  for (const Channel& channel : results_.channels) entries << channelCard(channel, t);
  // std::exchange hands the list over and leaves an empty one behind, ready for the next kind;
  // otherwise channels could turn up among the movies.
  fill(groups_[0], t.liveChannels(), std::exchange(entries, {}));
  for (const Movy& movie : results_.movies) entries << movieCard(movie, t);
  fill(groups_[1], t.movies(), std::exchange(entries, {}));
  for (const Sery& series : results_.series) entries << seriesCard(series, t);
  fill(groups_[2], t.series(), std::exchange(entries, {}));
}

void SearchScreen::warmUpResults() {
  // The first results shown loaded the cards' fonts, drew their first glyphs and made the pictures
  // all cards share while the first key waited. They are drawn here once after loading, off
  // screen, from the first rows of each kind without their pictures (so nothing is fetched).
  if (warmedUp_ || loading_ || failed_ || body_->currentWidget() == resultsScroll_) return;
  warmedUp_ = true;
  SearchResults sample;
  const qsizetype rows = SearchCatalogue::kMaxPerKind;
  // The loop takes copies, so clearing the picture address leaves the catalogue intact. mid()
  // gives fewer rows when the list is shorter.
  for (Channel channel : catalogue_.channels().mid(0, rows)) {
    channel.streamIcon.clear();
    sample.channels << std::move(channel);
  }
  for (qsizetype i = 0; i < std::min(rows, catalogue_.movies().size()); ++i) {
    Movy movie = catalogue_.movies().at(i);
    movie.streamIcon.clear();
    sample.movies << std::move(movie);
  }
  for (Sery series : catalogue_.series().mid(0, rows)) {
    series.cover.clear();
    sample.series << std::move(series);
  }
  if (sample.count() == 0) return;
  // rebuildGroups() reads from results_, so the sample stands in there for a moment. No event loop
  // runs before it is cleared again, and the header count is not touched in between.
  results_ = std::move(sample);
  rebuildGroups();
  // As wide as the results will be: the page the stack shows, less the scroll bar.
  const int width =
      std::max(1, body_->contentsRect().width() - resultsScroll_->verticalScrollBar()->sizeHint().width());
  for (SearchResultGroup* group : std::as_const(groups_)) {
    // A group that is not hidden has at least one entry, which makes cardRect(0) below meaningful.
    if (group->isHidden()) continue;
    group->resize(width, group->heightForWidth(width));
    // The title and the first row of cards: every kind of picture, font and most glyphs.
    const QRect firstRow(0, 0, width, group->cardRect(0).bottom() + 1);
    // The image is sized in device pixels and then given the ratio, so painting still uses logical
    // units. A row of 1000 by 300 at ratio 2 needs an image of 2000 by 600.
    QImage scratch(firstRow.size() * devicePixelRatioF(), QImage::Format_ARGB32_Premultiplied);
    scratch.setDevicePixelRatio(devicePixelRatioF());
    group->render(&scratch, QPoint(), QRegion(firstRow));
  }
  results_ = {};
  rebuildGroups();  // hides the groups again
  // Brings results_ and the page back in line with the actual query, which the sample had
  // displaced.
  rebuild();
}

// Checks come in order: the playback block, which reports through the callback, then the login
// data, and after those the request is built. A null block means that there is no such check.
void SearchScreen::playChannel(const Channel& channel) {
  PlaybackBlockState* block = context_.accounts.playbackBlock;
  QPointer<SearchScreen> self(this);
  if (block && !block->ensurePlaybackAllowed(isArabic(), [self](const QString& text) {
        if (self) showSnackBar(self, text, SnackBarBehavior::waitBehind);
      })) {
    return;
  }
  if (server_.isEmpty() || userName_.isEmpty() || password_.isEmpty()) {
    showMissingLogin();
    return;
  }
  LivePlayerRequest request;
  request.channel = channel;
  request.server = server_;
  request.username = userName_;
  request.password = password_;
  // The player gets the channels of the current search as its list, or the whole catalogue when
  // the search holds none. The start index is the position in that same list, matched by stream
  // id: the third row gives 2, and no match gives 0.
  request.channelList = results_.channels.isEmpty() ? catalogue_.channels() : results_.channels;
  const auto at = std::find_if(request.channelList.cbegin(), request.channelList.cend(),
                               [&](const Channel& row) { return row.streamId == channel.streamId; });
  request.startIndex = at == request.channelList.cend() ? 0 : int(at - request.channelList.cbegin());
  request.title = texts().searchResults();
  request.streamFormat = streamFormat_;
  if (!context_.players) return;
  startDetached(runPush(context_.players->livePlayer(std::move(request))), "search live player");
}

void SearchScreen::showMissingLogin() {
  if (SnackBarHost* host = SnackBarHost::of(this)) {
    host->hideCurrent();
    host->show(texts().missingPlayerLoginData());
  }
}

void SearchScreen::openMovie(const Movy& movie) {
  if (!context_.titles) return;
  startDetached(runOpenDetails(context_.titles->movieDetailsScreen(movie), true), "search movie details");
}

void SearchScreen::openSeries(const Sery& series) {
  if (!context_.titles) return;
  startDetached(runOpenDetails(context_.titles->seriesDetailsScreen(series), false), "search series details");
}

// Takes charge of the screen passed in: without a navigator to receive it, it is deleted here.
// After the wait no member is used, so no guarded pointer is needed.
QCoro::Task<> SearchScreen::runPush(QWidget* screen) {
  Navigator* navigator = Navigator::of(this);
  if (!navigator) {
    delete screen;
    co_return;
  }
  QCoro::Task<QVariant> pushing = navigator->push(screen);
  (void)co_await pushing;
}

// Pushes the details page, waits, then reads the opened kind again so that favourite and watched
// marks on the cards match the database. The flag selects movies or series; the other two lists
// stay as they are. If the reading fails, the old list remains and the page is not switched to the
// failure view.
QCoro::Task<> SearchScreen::runOpenDetails(QWidget* screen, bool movies) {
  QPointer<SearchScreen> self(this);
  const std::shared_ptr<CatalogueDatabase> database = database_;
  Navigator* navigator = Navigator::of(this);
  if (!navigator) {
    delete screen;
    co_return;
  }
  QCoro::Task<QVariant> pushing = navigator->push(screen);
  (void)co_await pushing;
  if (!self) co_return;
  // The marks may have changed on the details page.
  try {
    if (movies) {
      QCoro::Task<MovieList> reading = database->getAllMoviesRecentFirst();
      MovieList list = co_await reading;
      if (!self) co_return;
      catalogue_.setMovies(std::move(list));
    } else {
      QCoro::Task<QList<Sery>> reading = database->getAllSeries();
      QList<Sery> list = co_await reading;
      if (!self) co_return;
      catalogue_.setSeries(std::move(list));
    }
  } catch (...) {
    qWarning().noquote() << "Search: the titles could not be read again:" << currentExceptionTypeName();
    co_return;
  }
  rebuild();
}

// Applies texts and accent colour together, which is why load() calls it after new colours arrive.
// The rebuild at the end is needed because the cards carry translated labels of their own.
void SearchScreen::retranslate() {
  const Translations t = texts();
  header_->setTexts(t);
  startView_->setTexts(accent_, t);
  noResults_->setTexts(accent_, t);
  failureText_->setText(t.failedToLoadData());
  retry_->setText(t.retry());
  retry_->setStyleSheet(
      QStringLiteral("QPushButton { background: %1; color: #101010; border: none; border-radius: 12px;"
                     " padding: 10px 26px; font-size: 15px; font-weight: 800; }"
                     " QPushButton:focus { border: 2px solid white; }")
          .arg(accent_.name()));
  applySizes();
  rebuild();
}

// Margins and heights follow the window within fixed limits, and the casts cut off fractions. At
// 1280 by 720 this gives 23 at the sides, 12 above, 15 below, a spacing of 14 and a header height
// of 46.
void SearchScreen::applySizes() {
  const double w = width();
  const double h = height();
  page_->setContentsMargins(int(std::clamp(0.018 * w, 14.0, 28.0)), int(std::clamp(0.018 * h, 12.0, 20.0)),
                            int(std::clamp(0.018 * w, 14.0, 28.0)), int(std::clamp(0.022 * h, 14.0, 24.0)));
  page_->setSpacing(int(std::clamp(0.02 * h, 12.0, 18.0)));
  header_->setSizes(responsiveTitleSize(w), int(std::clamp(0.064 * h, 44.0, 54.0)));
}

void SearchScreen::resizeEvent(QResizeEvent* event) {
  Screen::resizeEvent(event);
  applySizes();
  // Other pages need no work here, since rebuild() computes the sizes afresh before it shows the
  // results.
  if (body_->currentWidget() == resultsScroll_) rebuildGroups();
}

void SearchScreen::showEvent(QShowEvent* event) {
  Screen::showEvent(event);
  // Focus is given on the first showing alone, so coming back from another page does not pull it
  // to the search field. Deselecting makes typed text extend an initial query instead of replacing
  // it.
  if (focused_) return;
  focused_ = true;
  header_->field()->setFocus(Qt::OtherFocusReason);
  header_->field()->deselect();
}

void SearchScreen::paintEvent(QPaintEvent* event) {
  // The results lie over this backdrop without a background of their own, so every change of them
  // repaints it below: drawn once per size, colour and logo, then copied.
  const qreal ratio = devicePixelRatioF();
  // The comparison is in device pixels: 1280 by 720 at ratio 1.5 needs a pixmap of 1920 by 1080,
  // so moving to a monitor with another ratio also triggers a redraw. Anything new that
  // paintBackdrop() depends on must be added to this test, or the old picture stays.
  if (backdrop_.size() != size() * ratio || backdropColour_ != darkColor_ ||
      backdropLogo_.cacheKey() != logo_.cacheKey()) {
    backdropColour_ = darkColor_;
    backdropLogo_ = logo_;
    backdrop_ = QPixmap(size() * ratio);
    backdrop_.setDevicePixelRatio(ratio);
    // Alpha only when the colour has some.
    backdrop_.fill(darkColor_.alpha() == 255 ? QColor(Qt::black) : QColor(Qt::transparent));
    QPainter p(&backdrop_);
    paintBackdrop(p);
  }
  QPainter p(this);
  copyPixmap(p, event->region(), backdrop_);
}

// Paints in logical units, back to front: base colour, vertical shade, central glow, logo. With an
// opaque dark colour the shade changes nothing at the top and sinks almost to black at the bottom,
// where alpha 234 turns a channel value of 16 into about 1.
void SearchScreen::paintBackdrop(QPainter& p) const {
  p.setRenderHint(QPainter::Antialiasing);
  p.fillRect(rect(), darkColor_);
  QLinearGradient shade(0, 0, 0, height());
  QColor top = darkColor_;
  top.setAlphaF(0.18);
  QColor middle = darkColor_;
  middle.setAlphaF(0.55);
  shade.setColorAt(0, top);
  shade.setColorAt(0.45, middle);
  shade.setColorAt(1, QColor(0, 0, 0, int(0.92 * 255)));
  p.fillRect(rect(), shade);
  // The radius follows the shorter side, 662.4 for 1280 by 720. Beyond it the last stop, fully
  // transparent, continues, so the corners keep the shade.
  QRadialGradient glow(rect().center(), 0.92 * std::min(width(), height()));
  QColor glowColour = darkColor_;
  glowColour.setAlphaF(0.34);
  glow.setColorAt(0, glowColour);
  glow.setColorAt(1, QColor(0, 0, 0, 0));
  p.fillRect(rect(), glow);
  if (!logo_.isNull()) {
    // Fits the logo into a 520 square and also enlarges small ones: 1000 by 500 and 100 by 50 both
    // become 520 by 260, placed at 380, 230 in a window of 1280 by 720. The opacity is not reset
    // because nothing is drawn afterwards.
    const QSize box = logo_.size().scaled(QSize(520, 520), Qt::KeepAspectRatio);
    p.setOpacity(0.07);
    p.drawImage(QRect(QPoint((width() - box.width()) / 2, (height() - box.height()) / 2), box), logo_);
  }
}

}  // namespace torvane
