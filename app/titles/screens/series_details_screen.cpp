/*
 * Shows one series with its seasons and episodes and starts playback of an episode. The page first
 * appears with the values of the row it is given; the player API answer and the metadata record
 * then arrive independently, and either order leaves the record laid over the answer. New data
 * goes into the members first, then refresh() or updateEpisodes() brings the widgets up to date,
 * rebuilding a keyed part when its key differs. Loading and playback are coroutines that hand
 * heavy decoding to other threads, so they check after a wait that the page still exists. playing_
 * turns away a second playback while one is under way.
 */
#include "titles/screens/series_details_screen.h"

#include <QBoxLayout>
#include <QCoroFuture>
#include <QDebug>
#include <QLabel>
#include <QPainter>
#include <QPointer>
#include <QScrollArea>
#include <QScrollBar>
#include <QtConcurrent/QtConcurrentRun>

#include "catalogue/catalogue_database.h"
#include "core/screens/progress_spinner.h"
#include "core/widgets/icons.h"
#include "core/widgets/navigator.h"
#include "core/widgets/scroll_rail.h"
#include "core/widgets/theme.h"
#include "core/widgets/themed_background.h"
#include "platform/async.h"
#include "platform/preferences_store.h"
#include "player/player_routes.h"
#include "titles/metadata_client.h"
#include "titles/metadata_loaders.h"
#include "titles/metadata_view.h"
#include "titles/screens/details_widgets.h"
#include "titles/screens/flow_layout.h"
#include "titles/screens/more_info_sheet.h"
#include "titles/screens/season_strip.h"

namespace torvane {

// The page as the metadata loaders see it. A loader holds this object through a shared_ptr and may
// outlive the page, so the methods test the pointer: once the page is gone, questions get an empty
// answer and results are dropped.
class SeriesDetailsScreen::View : public SeriesMetadataView {
 public:
  explicit View(SeriesDetailsScreen* screen) : screen_(screen) {}
  bool isMounted() const override { return bool(screen_); }
  QString languageTag() const override {
    return screen_ ? screen_->languageTag_.value_or(QString()) : QString();
  }
  QString seriesName() const override { return screen_ ? screen_->series_.name : QString(); }
  void applySeriesMetadata(const MetadataDetails& record) override {
    if (screen_) screen_->applyMetadata(record);
  }
  std::optional<MetadataDetails> record() const override {
    return screen_ ? screen_->metadata_ : std::nullopt;
  }
  QString selectedSeasonKey() const override { return screen_ ? screen_->selectedSeason_ : QString(); }
  void applySeasonMetadata(const QString& seasonKey, const QMap<int, Json>& episodes) override {
    if (screen_) screen_->applySeasonMetadata(seasonKey, episodes);
  }

 private:
  // Becomes null by itself when the page is destroyed; a plain pointer would dangle while a loader
  // still holds the view.
  QPointer<SeriesDetailsScreen> screen_;
};

namespace {

// An episode: thumbnail, title, plot, air date, duration (else "Tap to play"), play icon.
class EpisodeCard : public QAbstractButton {
 public:
  // Builds the whole card once; nothing updates it later. When an episode's text or image changes,
  // updateEpisodes() makes new cards instead.
  EpisodeCard(ArtworkImageCache* images, const SeriesEpisode& episode, const QString& tapToPlay, int padding,
              QWidget* parent = nullptr)
      : QAbstractButton(parent) {
    setCursor(Qt::PointingHandCursor);
    setObjectName(QStringLiteral("EpisodeCard"));
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(padding, padding, padding, padding);
    row->setSpacing(12);
    // The image, else (empty or failed) the still image when it differs, else an image icon.
    auto* thumbnail = new NetworkImage(images, [](QPainter& p, const QRect& rect) {
      p.drawPixmap(QRect(rect.center() - QPoint(14, 14), QSize(28, 28)),
                   iconPixmap(Icon::image, 28, QColor(255, 255, 255, 140)));
    });
    thumbnail->setObjectName(QStringLiteral("EpisodeThumbnail"));
    thumbnail->setFixedSize(96, 54);
    thumbnail->setRadius(8);
    // Left empty when the still image has the same address as the main one, so an image that has
    // just failed is not requested a second time under another name.
    const QString still = !episode.stillImageUrl.isEmpty() && episode.stillImageUrl != episode.imageUrl
                              ? episode.stillImageUrl
                              : QString();
    if (!still.isEmpty()) {
      // Connected before the first setUrl() below, so that a result reported at once is not
      // missed.
      QObject::connect(thumbnail, &NetworkImage::loaded, thumbnail, [thumbnail, still](bool ok) {
        if (!ok) thumbnail->setUrl(still);
      });
    }
    thumbnail->setUrl(episode.imageUrl.isEmpty() ? still : episode.imageUrl);
    // The children let the mouse through, so a click on the picture, a text or the play icon lands
    // on the card, which is the button.
    thumbnail->setAttribute(Qt::WA_TransparentForMouseEvents);
    row->addWidget(thumbnail, 0, Qt::AlignTop);
    auto* texts = new QVBoxLayout;
    texts->setSpacing(3);
    auto add = [&](const QString& text, double alpha, int pixelSize, int weight, int maxLines) {
      auto* label = new QLabel(text);
      label->setWordWrap(true);
      setTextLook(label, withAlpha(Qt::white, alpha), pixelSize, weight);
      // Caps the height at 18 pixels a line plus 4: a two-line title gets at most 40 pixels, a
      // four-line plot 76. Longer text is cut off, which keeps a long plot from stretching the
      // card.
      label->setMaximumHeight(maxLines * 18 + 4);
      label->setAttribute(Qt::WA_TransparentForMouseEvents);
      texts->addWidget(label);
    };
    add(episode.title, 1, 15, QFont::Black, 2);
    if (!episode.plot.isEmpty()) add(episode.plot, 0.7, 12, QFont::Normal, 4);
    if (!episode.airDate.isEmpty()) add(episode.airDate, 0.6, 12, QFont::Normal, 1);
    add(episode.duration.isEmpty() ? tapToPlay : episode.duration, 0.8, 12, QFont::Bold, 2);
    row->addLayout(texts, 1);
    auto* play = new QLabel;
    play->setPixmap(iconPixmap(Icon::playCircle, 28, Qt::white));
    play->setAttribute(Qt::WA_TransparentForMouseEvents);
    row->addWidget(play, 0, Qt::AlignVCenter);
  }

 protected:
  // The card's background is slightly brighter under the pointer: white at alpha 26 instead of 15.
  // The region of the event is passed on so that just the exposed part needs copying.
  void paintEvent(QPaintEvent* event) override {
    QPainter p(this);
    copyPixmap(p, event->region(),
               roundedPicture(size(), devicePixelRatioF(), 16, QColor(255, 255, 255, underMouse() ? 26 : 15),
                              QColor(255, 255, 255, 26)));
  }
};

// A free function, so the season strip can build labels from its own copy of the texts without
// reaching back into the page. A season without a name is labelled by its number.
QString seasonLabel(const Translations& t, const SeriesSeason& season) {
  return season.name.isEmpty() ? t.seasonNumber(season.number) : season.name;
}

}  // namespace

// The widgets are all built before loadSeriesDetails() starts. A QCoro task runs at once up to its
// first suspension, and with login data missing it calls refresh() straight away, which uses both
// panels.
SeriesDetailsScreen::SeriesDetailsScreen(Sery series, TitleScreenServices services,
                                         std::shared_ptr<CatalogueDatabase> database, MetadataClient* client,
                                         QWidget* parent)
    : DetailsScreenBase(services, std::move(database), client, parent), series_(std::move(series)) {
  setObjectName(QStringLiteral("SeriesDetailsScreen"));
  view_ = std::make_shared<View>(this);
  isFavourite_ = series_.isFavourite;
  isWatched_ = series_.isWatched;
  // What the row already knows stands in until the API answer replaces values_ as a whole.
  values_.name = series_.name;
  values_.coverUrl = series_.cover;
  values_.rating = series_.rating;

  continue_ = new PillButton;
  continue_->setObjectName(QStringLiteral("SeriesContinueButton"));
  connect(continue_, &QAbstractButton::clicked, this, [this] { continueWatching(); });
  continueBox_ = buildBody(
      QStringLiteral("Series"),
      [](int size, const QColor& color) { return iconPixmap(Icon::videoCollection, size, color); },
      continue_);

  panels_ = new QBoxLayout(QBoxLayout::LeftToRight);
  infoPanel_ = makePanel(QStringLiteral("SeriesInfoPanel"));
  buildInfoPanel();
  episodePanel_ = makePanel(QStringLiteral("SeasonEpisodePanel"));
  buildEpisodePanel();
  // Stretch 5 to 4: side by side, 900 pixels of free width are shared as about 500 for the info
  // and 400 for the episodes. In the narrow layout the fixed heights set by applyLayout() decide
  // instead.
  panels_->addWidget(infoPanel_, 5);
  panels_->addWidget(episodePanel_, 4);
  bodyLayout_->addLayout(panels_, 1);

  applyAccountStep();
  startDetached(loadSeriesDetails(), "series details load");
  retranslate();
}

SeriesDetailsScreen::~SeriesDetailsScreen() {
  dispose();
}

int SeriesDetailsScreen::seasonRequestCount() const {
  return view_->seasonRequests;
}

// The qualified name is needed: inside the class the plain one would find this method again and
// not the free function.
QString SeriesDetailsScreen::seasonLabel(const SeriesSeason& season) const {
  return torvane::seasonLabel(texts(), season);
}

// A change of language needs two things: the record in the new language, which arrives later, and
// the page's own texts, which refresh() sets now. Without a client just the second happens.
void SeriesDetailsScreen::retranslate() {
  queueMetadataLoad([this](const QString& tag) {
    if (client_) startDetached(loadSeriesMetadata(view_, *client_, tag), "series metadata");
  });
  refresh();
}

void SeriesDetailsScreen::applyMetadata(const MetadataDetails& record) {
  // The revision is part of the key of the info chips. An equal record arriving again leaves it
  // alone, so the chips and a sheet opened from them are not rebuilt for nothing. It is still 0
  // while there is no record, so the first one changes the key.
  if (!metadata_ || !(*metadata_ == record)) ++metadataRevision_;
  metadata_ = record;
  applySeriesMetadata(values_, record);
  refresh();
}

// The key names the season the answer belongs to, which need not be the one on show if the user
// has moved on. The episodes are stored under that key, and updateEpisodes() then shows whatever
// season is selected.
void SeriesDetailsScreen::applySeasonMetadata(const QString& key, const QMap<int, Json>& index) {
  const QString origin = client_ ? client_->imageOrigin() : QString();
  episodes_.replaceEpisodes(key, torvane::applySeasonMetadata(episodes_.episodesOf(key), index, origin));
  updateEpisodes();
}

QCoro::Task<> SeriesDetailsScreen::loadSeriesDetails() {
  // Taken before the first wait. After a co_await the page may be gone, and then even reading a
  // member through this would be invalid, so self is tested first.
  QPointer<SeriesDetailsScreen> self(this);
  // Without complete login data no request is made: loading ends and the page stays with what the
  // row gave it.
  if (access_.apiUrl.isEmpty() || access_.userName.isEmpty() || access_.password.isEmpty()) {
    isLoading_ = false;
    refresh();
    co_return;
  }
  try {
    QCoro::Task<QByteArray> fetch = fetchPlayerApiBody(
        QStringLiteral("get_series_info"), QStringLiteral("series_id"), series_.seriesId, kRequestTimeoutMs);
    QByteArray body = co_await fetch;
    if (!self || self->isDisposed()) co_return;
    QCoro::Task<std::optional<SeriesInfo>> read = readSeriesInfoOffThread(std::move(body), series_);
    std::optional<SeriesInfo> info = co_await read;
    if (!self || self->isDisposed()) co_return;
    // An answer that cannot be read as a series ends the loading too, and the values from the row
    // stay.
    if (!info) {
      isLoading_ = false;
      refresh();
      co_return;
    }
    values_ = std::move(info->values);
    episodes_ = std::move(info->episodes);
    seasons_ = std::move(info->seasons);
    // Makes updateEpisodes() build a new strip from the new seasons; without the step the old
    // strip would stay.
    ++seasonsRevision_;
    // The first season is opened, its number serving as the key into the episode groups. With no
    // seasons the key is empty.
    selectedSeason_ = seasons_.isEmpty() ? QString() : seasons_.constFirst().number;
    // The assignment above overwrote whatever an earlier record had added to values_, so a record
    // that came first is applied again. One that comes later goes through applyMetadata().
    if (metadata_) applySeriesMetadata(values_, *metadata_);
    isLoading_ = false;
    readSeriesProgress();
    refresh();  // one pass over the page for the answer and the progress
    // Started after selectedSeason_ is set, because the loader asks the view which season to
    // fetch.
    if (client_) startDetached(loadSeasonMetadata(view_, *client_), "season metadata");
  } catch (...) {
    // Logged before the test of self, as it uses no member; the exception may arrive after the
    // page has gone.
    qInfo().noquote() << "Series details load failed: " + currentErrorKind();
    if (!self || self->isDisposed()) co_return;
    isLoading_ = false;
    refresh();
  }
}

// Reads the stored progress again after the player closes, so the continue button follows what was
// just watched. It has nothing to wait for and is a task so that playEpisode() can await it.
QCoro::Task<> SeriesDetailsScreen::loadSeriesProgress() {
  if (!services_.accounts.prefs) co_return;
  readSeriesProgress();
  refresh();
  co_return;
}

// Two lookups: the last episode's id, then the position stored for that id. For series 42 with
// last episode 7 the second key is "series_progress_42_7". A missing position counts as 0, and a
// missing id clears both values, which hides the continue button. Without a store the present
// values stay.
void SeriesDetailsScreen::readSeriesProgress() {
  PreferencesStore* prefs = services_.accounts.prefs;
  if (!prefs) return;
  const QString id =
      prefs->getString(QStringLiteral("series_last_episode_") + series_.seriesId).value_or(QString());
  if (id.isEmpty()) {
    lastEpisodeId_.clear();
    lastEpisodePosition_ = 0;
  } else {
    lastEpisodeId_ = id;
    lastEpisodePosition_ =
        prefs->getInt(QStringLiteral("series_progress_") + series_.seriesId + QLatin1Char('_') + id)
            .value_or(0);
  }
}

// The order matters: updateEpisodes() marks the chip and swaps the cards, the strip then scrolls
// to the chip, and the metadata request goes last because it reads the selected season.
void SeriesDetailsScreen::selectSeason(const QString& key) {
  selectedSeason_ = key;
  updateEpisodes();
  if (seasonStrip_) seasonStrip_->showSeason(key);
  if (client_) startDetached(loadSeasonMetadata(view_, *client_), "season metadata");
}

void SeriesDetailsScreen::playEpisodeAt(int index) {
  const QList<SeriesEpisode> shown = shownEpisodes();
  // The index counts within the selected season's list. With 8 episodes 0 to 7 are valid; -1 or 8
  // does nothing.
  if (index < 0 || index >= shown.size()) return;
  startDetached(playEpisode(shown[index], false, false), "episode play");
}

void SeriesDetailsScreen::continueWatching() {
  // A second click while a search or a playback is under way is ignored.
  if (playing_) return;
  // The guard is taken here for the whole sequence; playEpisode runs under it.
  playing_ = true;
  startDetached(continueLastEpisode(), "episode continue");
}

// Finds the stored episode in any season and plays it from the stored position. The worker gets
// copies of the groups and the id, so it stays independent of the page.
QCoro::Task<> SeriesDetailsScreen::continueLastEpisode() {
  QPointer<SeriesDetailsScreen> self(this);
  // Off the UI thread: the search decodes every season before the episode's.
  QFuture<std::optional<SeriesEpisode>> search = QtConcurrent::run(
      backgroundPool(), [groups = episodes_, id = lastEpisodeId_] { return findEpisodeById(groups, id); });
  const std::optional<SeriesEpisode> episode = co_await search;
  if (!self) co_return;
  if (!episode) {
    // This way out does not reach playEpisode(), so the flag is cleared by hand. Left set, it
    // would block further playback on this page.
    playing_ = false;
    co_return;
  }
  // The last argument says that playing_ was already taken by continueWatching(); with false,
  // playEpisode() would see the flag and return at once.
  QCoro::Task<> play = playEpisode(*episode, true, true);
  co_await play;
}

// Marks the series watched, builds the playlist, opens the player and rereads the progress
// afterwards. The episode is taken by value so that it lives in the coroutine: the list
// playEpisodeAt() picks it from is gone by the first wait.
QCoro::Task<> SeriesDetailsScreen::playEpisode(SeriesEpisode episode, bool resume, bool guardTaken) {
  if (playing_ && !guardTaken) co_return;
  QPointer<SeriesDetailsScreen> self(this);
  // Kept as a local so that it lasts until the coroutine ends, by whichever return, and covers the
  // time the player is open.
  const PlayGuard guard = takePlayGuard();
  if (!playbackAllowed()) co_return;
  if (access_.server.isEmpty() || access_.userName.isEmpty() || access_.password.isEmpty()) {
    replaceSnack(texts().missingPlayerLoginData());
    co_return;
  }
  // Our own share keeps the database alive during the write even if the page is closed meanwhile.
  std::shared_ptr<CatalogueDatabase> db = database_;
  try {
    QCoro::Task<> mark = db->setSeriesWatched(series_.seriesId, true);
    co_await mark;
  } catch (...) {
    qWarning().noquote() << "Could not mark the series watched: " +
                                QString::fromLatin1(currentExceptionTypeName());
    // Nothing was stored: the page keeps its state, says so, and does not play.
    if (self) replaceSnack(texts().watchedMarkFailed());
    co_return;
  }
  if (!self) co_return;
  isWatched_ = true;
  refresh();
  // Tested before the playlist is built, as without a navigator or player routes there would be no
  // use for it.
  if (!Navigator::of(this) || !services_.players) co_return;
  // Off the UI thread: the playlist decodes every season.
  QFuture<QList<QPair<QString, QList<EpisodePlaylistEntry>>>> listing =
      QtConcurrent::run(backgroundPool(), [groups = episodes_] { return buildEpisodePlaylist(groups); });
  QList<QPair<QString, QList<EpisodePlaylistEntry>>> playlist = co_await listing;
  // Looked up again because the page may have left the navigator, or been destroyed, during the
  // wait. If self is null the navigator is null too, and the next line returns before it reads
  // services_.
  Navigator* navigator = self ? Navigator::of(this) : nullptr;
  if (!navigator || !services_.players) co_return;
  // The player receives the playlist of all seasons plus the season key and episode id to start
  // at, so it can go on past the chosen episode.
  EpisodePlayerRequest request{series_,           std::move(playlist),
                               episode.seasonKey, episode.id,
                               access_.server,    access_.userName,
                               access_.password,  resume};
  QCoro::Task<QVariant> pushed = navigator->push(services_.players->episodePlayer(std::move(request)));
  co_await pushed;
  if (!self) co_return;
  QCoro::Task<> progress = loadSeriesProgress();
  co_await progress;
}

// Returns the database's own task; waiting for it and dealing with a failure are left to the
// caller.
QCoro::Task<> SeriesDetailsScreen::storeFavourite(CatalogueDatabase& database, bool wanted) {
  return database.setSeriesFavourite(series_.seriesId, wanted);
}

void SeriesDetailsScreen::applyLayout() {
  // Computed first: the rest of the page takes its measurements from sizes_.
  sizes_ = seriesDetailsSizes(width(), height());
  wide_ = isSeriesDetailsWide(width());
  continue_->setPillHeight(int(sizes_.buttonHeight), 0.44);
  applyBodyLayout(sizes_, wide_);
  if (wide_) {
    panels_->setDirection(QBoxLayout::LeftToRight);
    panels_->setSpacing(int(0.75 * sizes_.gap));
    // setFixedHeight() in the narrow branch sets both minimum and maximum, so both are lifted
    // here. Otherwise a window widened again would keep its narrow heights.
    infoPanel_->setMinimumHeight(0);
    infoPanel_->setMaximumHeight(QWIDGETSIZE_MAX);
    episodePanel_->setMinimumHeight(0);
    episodePanel_->setMaximumHeight(QWIDGETSIZE_MAX);
  } else {
    panels_->setDirection(QBoxLayout::TopToBottom);
    panels_->setSpacing(int(sizes_.gap));
    infoPanel_->setFixedHeight(int(sizes_.narrowPanelHeight));
    // A share of the page's height: on a page 1000 pixels high the episode panel gets 720, and its
    // list scrolls inside that.
    episodePanel_->setFixedHeight(int(0.72 * height()));
  }
}

// Brings the whole page in line with the members and can be called at any time after construction.
// applyLayout() goes ahead of the parts because they use its sizes.
void SeriesDetailsScreen::refresh() {
  const Translations t = texts();
  // The page paints every pixel over its background colour: nothing under it is painted first,
  // which spares each repaint a fill of the whole window.
  setAttribute(Qt::WA_OpaquePaintEvent, backgroundColor().alpha() == 255);
  applyLayout();
  setHeaderTitle(t.seriesDetails(), sizes_.headerTitleSize);
  poster_->setUrl(values_.coverUrl);
  setBackdropUrl(!values_.backdropUrl.isEmpty() ? values_.backdropUrl : values_.coverUrl);
  continue_->setText(t.continueWatching());
  continue_->setAccent(accent_);
  // Needs both an episode and a position above 0, so an episode stored at its very start does not
  // offer to continue.
  continueBox_->setVisible(!lastEpisodeId_.isEmpty() && lastEpisodePosition_ > 0);
  favourite_->setState(isFavourite_, isFavourite_ ? t.favourite() : t.addFavourite(), accent_,
                       int(sizes_.buttonHeight));
  updateInfo();
  updateEpisodes();
  // No repaint of the whole page: each part repaints itself when it changes (the backdrop when its
  // picture does), and repainting the poster and the buttons for nothing costs blends Qt spreads
  // over its thread pool while the UI thread waits.
}

// Stacks the head, the loading line with its gap, and the scrolling area. The gap and the area
// have the same stretch and take turns filling the panel; updateInfo() decides which is visible.
void SeriesDetailsScreen::buildInfoPanel() {
  buildInfoHead();
  loadingRow_ = new QWidget;
  auto* loadingLine = new QHBoxLayout(loadingRow_);
  loadingLine->setContentsMargins(0, 0, 0, 0);
  loadingSpinner_ = new ProgressSpinner(18, 2, accent_);
  loadingLine->addWidget(loadingSpinner_);
  loadingLabel_ = new QLabel;
  setTextLook(loadingLabel_, Qt::white, 0, QFont::Bold);
  loadingLine->addWidget(loadingLabel_, 1);
  infoColumn_->addWidget(loadingRow_);
  loadingGap_ = new QWidget;  // holds the spinner line at the top while loading
  infoColumn_->addWidget(loadingGap_, 1);

  infoScroll_ = transparentScrollArea(QStringLiteral("SeriesInfoScroll"));
  auto* area = new QWidget;
  auto* lines = new QVBoxLayout(area);
  lines->setContentsMargins(0, 0, 0, 0);
  plot_ = new QLabel;
  plot_->setObjectName(QStringLiteral("SeriesDetailsPlot"));
  plot_->setWordWrap(true);
  lines->addWidget(plot_);
  panelSlot_ = new KeyedSlot;
  lines->addWidget(panelSlot_);
  lines->addStretch(1);
  setScrollContent(infoScroll_, area);
  infoColumn_->addWidget(infoScroll_, 1);
}

void SeriesDetailsScreen::updateInfo() {
  const Translations t = texts();
  const bool arabic = isArabic();
  updateInfoHead(sizes_, values_.name, metadata_);

  // A panel padding of 21 gives the compact chips, 22 the normal ones.
  const bool compact = sizes_.panelPadding < 22;
  const MetadataLinks panelLinks = links();
  const QString rating = values_.rating.isEmpty() ? t.noRating() : values_.rating;
  // The key has to cover the values the builder below displays, or a change would leave old chips
  // on screen. Marking the series watched, for example, turns the last part from empty into the
  // text and so adds the chip.
  const QString chipsKey = slotKey({QString::number(compact), accent_.name(), QString::number(arabic),
                                    QString::number(metadataRevision_), rating, values_.releaseDate,
                                    values_.genre, isWatched_ ? t.watched() : QString()});
  chipsSlot_->setContent(chipsKey, [&] {
    auto* chipsHost = new QWidget;
    auto* flow = new FlowLayout(10, 10, chipsHost);
    auto chip = [&](Icon icon, const QString& text) {
      auto* c = new ChipButton(text, iconSet(icon, 18, accent_), compact);
      c->setIconColor(accent_);
      flow->addWidget(c);
    };
    if (metadata_) flow->addWidget(new MoreInfoButton(*metadata_, compact, panelLinks, arabic));
    chip(Icon::star, rating);
    if (!values_.releaseDate.isEmpty()) chip(Icon::calendar, values_.releaseDate);
    // Genres from the record take precedence; the API's plain genre text is the fallback, so the
    // two are not shown side by side.
    if (metadata_ && !metadata_->genres().isEmpty()) {
      flow->addWidget(new GenreChips(*metadata_, MetadataType::series, compact, panelLinks));
    } else if (!values_.genre.isEmpty()) {
      chip(Icon::film, values_.genre);
    }
    if (isWatched_) chip(Icon::watched, t.watched());
    return chipsHost;
  });

  // While loading without a record the spinner line stands in for the scrolling area.
  const bool loading = isLoading_ && !metadata_;
  // These two and the scrolling area are opposites: showing them together would split the free
  // height between gap and area.
  loadingRow_->setVisible(loading);
  loadingGap_->setVisible(loading);
  loadingSpinner_->setColor(accent_);
  loadingLabel_->setText(t.loadingSeriesDetails());
  infoScroll_->setVisible(!loading);
  plot_->setText(values_.plot.isEmpty() ? t.noDescriptionAvailable() : values_.plot);
  stylePlot(plot_, sizes_);
  showCredits(panelSlot_, metadata_, metadataRevision_, values_.director, values_.cast);
}

// Below the head are three parts with equal stretch: the empty state, the list and the filler.
// updateEpisodes() shows exactly one: the filler while loading, then the list or, without
// episodes, the empty state.
void SeriesDetailsScreen::buildEpisodePanel() {
  episodeColumn_ = new QVBoxLayout(episodePanel_);
  headSlot_ = new KeyedSlot;
  episodeColumn_->addWidget(headSlot_);
  episodeSpinner_ = new ProgressSpinner(32, 3, accent_);
  episodeColumn_->addWidget(episodeSpinner_, 0, Qt::AlignHCenter);
  emptyState_ = new QWidget;
  auto* empty = new QVBoxLayout(emptyState_);
  empty->setContentsMargins(0, 0, 0, 0);
  empty->addStretch(1);
  emptyIcon_ = new QLabel;
  empty->addWidget(emptyIcon_, 0, Qt::AlignHCenter);
  emptyLabel_ = new QLabel;
  emptyLabel_->setObjectName(QStringLiteral("NoEpisodes"));
  setTextLook(emptyLabel_, Qt::white, 20, QFont::Black);
  empty->addWidget(emptyLabel_, 0, Qt::AlignHCenter);
  empty->addStretch(1);
  episodeColumn_->addWidget(emptyState_, 1);
  episodeScroll_ = transparentScrollArea(QStringLiteral("EpisodeList"));
  cardsSlot_ = new KeyedSlot;
  setScrollContent(episodeScroll_, cardsSlot_);
  episodeColumn_->addWidget(episodeScroll_, 1);
  episodeFiller_ = new QWidget;  // keeps the spinner at the top while loading
  episodeColumn_->addWidget(episodeFiller_, 1);
}

// The head slot comes first because its builder creates the title and count labels used right
// after it. The cards follow, keyed separately, so choosing a season replaces them but not the
// strip.
void SeriesDetailsScreen::updateEpisodes() {
  const Translations t = texts();
  // With a panel padding of 24 the margin is 18 and the spacing 13, as fractions are dropped.
  const int pad = int(0.75 * sizes_.panelPadding);
  episodeColumn_->setContentsMargins(pad, pad, pad, pad);
  episodeColumn_->setSpacing(int(0.55 * sizes_.panelPadding));
  const QList<SeriesEpisode> shown = shownEpisodes();

  // The header line, alone or as the title of the season strip; the strip is made again only
  // when the seasons or the texts change, so its scroll position stays.
  headSlot_->setContent(slotKey({t.languageCode(), QString::number(seasonsRevision_)}), [&]() -> QWidget* {
    // Cleared before anything is built: a series without seasons gets no strip, and the pointer
    // would otherwise still refer to the replaced one.
    seasonStrip_ = nullptr;
    auto* header = new QWidget;
    auto* headerRow = new QHBoxLayout(header);
    headerRow->setContentsMargins(0, 0, 0, 0);
    episodesTitle_ = new QLabel(t.episodes());
    headerRow->addWidget(episodesTitle_, 1);
    episodeCount_ = new QLabel;
    episodeCount_->setObjectName(QStringLiteral("EpisodeCount"));
    setTextLook(episodeCount_, Qt::white, 14, QFont::ExtraBold);
    headerRow->addWidget(episodeCount_);
    if (seasons_.isEmpty()) return header;
    seasonStrip_ = new SeasonStrip;
    seasonStrip_->setSelectedSeason(selectedSeason_);
    // The texts are captured by copy because the strip asks for labels later, when this function's
    // local is gone.
    seasonStrip_->setSeasons(seasons_, [t](const SeriesSeason& season) { return torvane::seasonLabel(t, season); });
    // selectSeason() comes back into updateEpisodes(), but the key of this slot does not contain
    // the selection, so the strip is not replaced while it is still sending the signal.
    connect(seasonStrip_, &SeasonStrip::seasonChosen, this, [this](const QString& key) { selectSeason(key); });
    return new ScrollRail(seasonStrip_, header);
  });
  setTextLook(episodesTitle_, Qt::white, int(sizes_.episodesTitleSize), QFont::Black);
  episodeCount_->setText(QString::number(shown.size()));
  if (seasonStrip_) {
    seasonStrip_->setAccent(accent_);
    seasonStrip_->setSelectedSeason(selectedSeason_);
  }

  episodeSpinner_->setColor(accent_);
  episodeSpinner_->setVisible(isLoading_);
  episodeFiller_->setVisible(isLoading_);
  emptyState_->setVisible(!isLoading_ && shown.isEmpty());
  episodeScroll_->setVisible(!isLoading_ && !shown.isEmpty());
  emptyLabel_->setText(t.noEpisodesFound());
  // The accent last drawn is remembered on the label itself, so the icon is made again when the
  // colour changes and not on each pass.
  if (emptyIcon_->property("accent").value<QColor>() != accent_) {
    emptyIcon_->setProperty("accent", accent_);
    emptyIcon_->setPixmap(iconPixmap(Icon::videoCollection, 64, accent_));
  }

  // The cards are made again when the episodes or their texts change; the list keeps its place,
  // except that another season starts at its top.
  const int cardPadding = int(sizes_.episodeCardPadding);
  // Lists the season, the fallback text, the padding and the card contents. A plot added by season
  // metadata changes the key, while a refresh with the same data keeps the cards.
  QStringList cardsKey{selectedSeason_, t.tapToPlay(), QString::number(cardPadding)};
  for (const SeriesEpisode& e : shown)
    cardsKey << e.id << e.title << e.plot << e.airDate << e.duration << e.imageUrl << e.stillImageUrl;
  // Compared before cardsSeason_ is updated below. Metadata arriving for the season on show
  // rebuilds the cards with this false, so the list is not sent back to its top.
  const bool otherSeason = cardsSeason_ != selectedSeason_;
  const bool rebuilt = cardsSlot_->setContent(slotKey(cardsKey), [&]() -> QWidget* {
    // The old pointers are dropped with the cards they belong to, also when the new season has no
    // episodes.
    episodeCards_.clear();
    if (shown.isEmpty()) return nullptr;
    auto* list = new QWidget;
    auto* cards = new QVBoxLayout(list);
    cards->setContentsMargins(0, 0, 0, 0);
    cards->setSpacing(10);
    for (int i = 0; i < shown.size(); ++i) {
      auto* card = new EpisodeCard(services_.images, shown[i], t.tapToPlay(), cardPadding);
      // The position is enough: a change in the episodes or their order alters the key and makes
      // new cards, so i still matches the list playEpisodeAt() reads at the click.
      connect(card, &QAbstractButton::clicked, this, [this, i] { playEpisodeAt(i); });
      episodeCards_ << card;
      cards->addWidget(card);
    }
    cards->addStretch(1);
    return list;
  });
  cardsSeason_ = selectedSeason_;
  if (rebuilt && otherSeason) episodeScroll_->verticalScrollBar()->setValue(0);
}

}  // namespace torvane
