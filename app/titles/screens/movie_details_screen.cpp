/*
 * Keeps a movie page in step with sources that answer at different times, and runs playback from
 * it. The constructor fills the display values from the catalogue row, then starts the detail
 * request and queues the metadata load; both write into the same values_ and end in refresh(),
 * which lays the page out and updates its widgets in place. Playback reads the row again, may ask
 * about resuming, stores the watched mark, pushes the player and reads the row once more
 * afterwards. The page can be destroyed during a wait, so the coroutines hold a guarded pointer
 * and test it before touching members again.
 */
#include "titles/screens/movie_details_screen.h"

#include <QBoxLayout>
#include <QDebug>
#include <QLabel>
#include <QPainter>
#include <QPointer>
#include <QScrollArea>

#include "catalogue/catalogue_database.h"
#include "core/screens/progress_spinner.h"
#include "core/widgets/dialogs.h"
#include "core/widgets/icons.h"
#include "core/widgets/navigator.h"
#include "core/widgets/theme.h"
#include "platform/async.h"
#include "player/player_routes.h"
#include "titles/metadata_loaders.h"
#include "titles/metadata_view.h"
#include "titles/screens/continue_watching_dialog.h"
#include "titles/screens/details_widgets.h"
#include "titles/screens/flow_layout.h"
#include "titles/screens/more_info_sheet.h"

namespace torvane {

// The page as the metadata loader sees it: gone once the page is.
class MovieDetailsScreen::View : public MovieMetadataView {
 public:
  explicit View(MovieDetailsScreen* screen) : screen_(screen) {}
  bool isMounted() const override { return bool(screen_); }
  QString languageTag() const override {
    return screen_ ? screen_->languageTag_.value_or(QString()) : QString();
  }
  QString movieName() const override { return screen_ ? screen_->movie_.name : QString(); }
  void applyMovieMetadata(const MetadataDetails& record) override {
    if (screen_) screen_->applyMetadata(record);
  }

 private:
  // The view is shared and may outlive the page. The pointer then reads null, so the getters give
  // empty strings and a late record is dropped.
  QPointer<MovieDetailsScreen> screen_;
};

MovieDetailsScreen::MovieDetailsScreen(Movy movie, TitleScreenServices services,
                                       std::shared_ptr<CatalogueDatabase> database, MetadataClient* client,
                                       QWidget* parent)
    : DetailsScreenBase(services, std::move(database), client, parent), movie_(std::move(movie)) {
  setObjectName(QStringLiteral("MovieDetailsScreen"));
  view_ = std::make_shared<View>(this);
  // The page keeps its own copies of both flags, because playback sets the watched one before the
  // row is read again.
  isFavourite_ = movie_.isFavourite;
  isWatched_ = movie_.isWatched;
  values_.name = movie_.name;
  values_.posterUrl = movie_.streamIcon;

  play_ = new PillButton;
  play_->setObjectName(QStringLiteral("MoviePlayButton"));
  connect(play_, &QAbstractButton::clicked, this, [this] { startDetached(playMovie(), "movie play"); });
  buildBody(
      QStringLiteral("Movie"),
      [](int size, const QColor& color) { return iconPixmap(Icon::movie, size, color); }, play_);
  posterScroll_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  buildInfoPanel();
  bodyLayout_->addWidget(infoPanel_, 1);

  applyAccountStep();
  // A QCoro task runs at once up to its first suspension, and this one begins with refresh(), so
  // the widgets built above must exist by now.
  startDetached(loadMovieDetails(), "movie details load");
  retranslate();
}

// Called here and not left to the base destructor, which runs only after this class's members are
// gone.
MovieDetailsScreen::~MovieDetailsScreen() {
  dispose();
}

// An empty rating becomes the "no rating" text, so the star chip always has a source for its
// label.
QString MovieDetailsScreen::ratingChipText() const {
  const QString rating = movieRatingText(metadata_, movie_.rating);
  return rating.isEmpty() ? texts().noRating() : rating;
}

// Unwatched with progress 0 gives an empty text, which hides the row. Watched with progress 0
// gives the watched text, while progress 40 gives the continue-watching text whether or not the
// movie is marked watched.
QString MovieDetailsScreen::watchLineText() const {
  if (!isWatched_ && movie_.watchProgress <= 0) return {};
  return movie_.watchProgress < 1 ? texts().movieHasBeenWatched() : texts().movieInContinueWatching();
}

// Metadata depends on the language tag, so a change of language queues a new load besides
// redrawing the texts. Without a client the queued call does nothing.
void MovieDetailsScreen::retranslate() {
  queueMetadataLoad([this](const QString& tag) {
    if (client_) startDetached(loadMovieMetadata(view_, *client_, tag), "movie metadata");
  });
  refresh();
}

void MovieDetailsScreen::applyMetadata(const MetadataDetails& record) {
  // The revision is part of the keys that decide whether the chips and credits are made again. An
  // identical record leaves it alone, so those widgets and their focus survive a repeated load.
  if (!metadata_ || !(*metadata_ == record)) ++metadataRevision_;
  metadata_ = record;
  applyMovieMetadata(values_, record);
  refresh();
}

QCoro::Task<> MovieDetailsScreen::loadMovieDetails() {
  QPointer<MovieDetailsScreen> self(this);
  refresh();
  // Without complete login data there is nothing to ask, so loading ends here and the page stays
  // with the row and any metadata.
  if (access_.apiUrl.isEmpty() || access_.userName.isEmpty() || access_.password.isEmpty()) {
    isLoading_ = false;
    refresh();
    co_return;
  }
  try {
    QCoro::Task<std::optional<Json>> fetch = fetchPlayerApi(
        QStringLiteral("get_vod_info"), QStringLiteral("vod_id"), movie_.streamId, kRequestTimeoutMs);
    const std::optional<Json> body = co_await fetch;
    if (!self || self->isDisposed()) co_return;
    // An answer that is absent or not an object changes nothing; a missing key inside it counts as
    // an empty object.
    if (body && body->is_object()) {
      const Json info = body->value("info", Json::object());
      const Json movieData = body->value("movie_data", Json::object());
      applyVodInfo(values_, info, movieData, movie_);
      // The record may have arrived first, and the lines above have just written over the shared
      // values. Applying it again lets it win whichever answer comes last.
      if (metadata_) applyMovieMetadata(values_, *metadata_);
    }
  } catch (...) {
    // A failure is only logged. Execution then goes on to end the loading state, so the page shows
    // what it already has.
    qInfo().noquote() << "Movie details load failed: " + currentErrorKind();
    if (!self || self->isDisposed()) co_return;
  }
  isLoading_ = false;
  refresh();
}

// Updates the members but does not redraw: the caller tests its own pointer and then calls
// refresh(). A row that is no longer found, or a failed read, leaves the old state in place.
// `when` is kept as a bare pointer across the wait, so pass a literal.
QCoro::Task<> MovieDetailsScreen::refreshRow(const char* when) {
  QPointer<MovieDetailsScreen> self(this);
  // The handle and the id are held locally, so the read and the warning below need nothing from a
  // page that may be gone.
  std::shared_ptr<CatalogueDatabase> db = database_;
  const QString streamId = movie_.streamId;
  try {
    QCoro::Task<std::optional<Movy>> read = db->getMovieByStreamId(streamId);
    const std::optional<Movy> row = co_await read;
    if (!self || !row) co_return;
    movie_ = *row;
    isWatched_ = row->isWatched;
    isFavourite_ = row->isFavourite;
  } catch (...) {
    qWarning().noquote() << QStringLiteral("Could not refresh movie %1 %2 playback: %3")
                                .arg(streamId, QString::fromLatin1(when),
                                     QString::fromLatin1(currentExceptionTypeName()));
  }
}

QCoro::Task<> MovieDetailsScreen::playMovie() {
  if (playing_) co_return;
  QPointer<MovieDetailsScreen> self(this);
  // The guard lives in the coroutine frame until whichever return ends it, so it spans the
  // question and the player as well.
  const PlayGuard guard = takePlayGuard();
  if (!playbackAllowed()) co_return;
  // Reads the row first so that the question below rests on the stored progress, not on the value
  // the page was opened with.
  QCoro::Task<> before = refreshRow("before");
  co_await before;
  if (!self) co_return;
  refresh();
  bool resume = false;
  if (movie_.watchProgress > 0) {
    const Translations t = texts();
    const QString message = t.continueWatchingMovieMessage(movie_.name);
    auto* dialog = new ContinueWatchingDialog(t.continueWatchingQuestion(), message, t.startOver(),
                                              t.continueText(), accent_, this);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    QCoro::Task<DialogOutcome> asked = openDialog(dialog);
    const DialogOutcome outcome = co_await asked;
    if (!self) co_return;
    // Only the explicit continue choice resumes. Without saved progress no question is asked and
    // resume stays false.
    resume = !outcome.dismissed && outcome.result == ContinueWatchingDialog::kContinue;
  }
  std::shared_ptr<CatalogueDatabase> db = database_;
  try {
    // The mark is stored before the player opens, because a failure here has to stop playback.
    QCoro::Task<> mark = db->setMovieWatched(movie_.streamId, true);
    co_await mark;
  } catch (...) {
    qWarning().noquote() << "Could not mark the movie watched: " +
                                QString::fromLatin1(currentExceptionTypeName());
    // Nothing was stored: the page keeps its state, says so, and does not play.
    if (self) replaceSnack(texts().watchedMarkFailed());
    co_return;
  }
  if (!self) co_return;
  // Set by hand, since the row is not read again until the player has closed.
  isWatched_ = true;
  refresh();
  // The player needs the server, where the detail request needed the API address, so one check
  // cannot stand in for the other.
  if (access_.server.isEmpty() || access_.userName.isEmpty() || access_.password.isEmpty()) {
    replaceSnack(texts().missingPlayerLoginData());
    co_return;
  }
  Navigator* navigator = Navigator::of(this);
  if (!navigator || !services_.players) co_return;
  MoviePlayerRequest request{
      movie_, access_.server, access_.userName, access_.password, values_.containerExtension, resume};
  QCoro::Task<QVariant> pushed = navigator->push(services_.players->moviePlayer(std::move(request)));
  co_await pushed;
  if (!self) co_return;
  // Reads the row again once the push has completed, so that the watch line and the next resume
  // question use what is stored by then.
  QCoro::Task<> after = refreshRow("after");
  co_await after;
  if (!self) co_return;
  refresh();
}

// Not a coroutine itself: it hands on the database's task, so the caller awaits the store directly
// and receives its errors.
QCoro::Task<> MovieDetailsScreen::storeFavourite(CatalogueDatabase& database, bool wanted) {
  return database.setMovieFavourite(movie_.streamId, wanted);
}

void MovieDetailsScreen::applyLayout() {
  sizes_ = movieDetailsSizes(width(), height());
  wide_ = isMovieDetailsWide(width());
  play_->setPillHeight(int(sizes_.buttonHeight), 0.52);
  applyBodyLayout(sizes_, wide_);
  // The narrow layout fixes the height, which sets both the minimum and the maximum. Both must be
  // lifted here, or the panel would keep its narrow height after the page grows wide.
  if (wide_) {
    infoPanel_->setMinimumHeight(0);
    infoPanel_->setMaximumHeight(QWIDGETSIZE_MAX);
  } else {
    infoPanel_->setFixedHeight(int(sizes_.narrowPanelHeight));
  }
}

void MovieDetailsScreen::refresh() {
  const Translations t = texts();
  // Has to come first: the header, the buttons and updateInfo() below read the sizes it computes.
  applyLayout();
  setHeaderTitle(t.movieDetails(), sizes_.headerTitleSize);
  poster_->setUrl(values_.posterUrl);
  poster_->update();
  // The poster fills in as the backdrop when there is none.
  setBackdropUrl(!values_.backdropUrl.isEmpty() ? values_.backdropUrl : values_.posterUrl);
  play_->setText(t.play());
  play_->setAccent(accent_);
  favourite_->setState(isFavourite_, isFavourite_ ? t.favourite() : t.addFavourite(), accent_,
                       int(sizes_.buttonHeight));
  updateInfo();
  update();
}

// Creates the widgets once. Texts, visibility and the contents of the slots come from
// updateInfo(), which runs on each refresh.
void MovieDetailsScreen::buildInfoPanel() {
  infoPanel_ = makePanel(QStringLiteral("MovieInfoPanel"));
  buildInfoHead();

  infoScroll_ = transparentScrollArea(QStringLiteral("MovieInfoScroll"));
  auto* area = new QWidget;
  auto* lines = new QVBoxLayout(area);
  lines->setContentsMargins(0, 0, 0, 0);
  lines->setSpacing(0);
  loadingRow_ = new QWidget;
  auto* loadingLine = new QHBoxLayout(loadingRow_);
  loadingLine->setContentsMargins(0, 0, 0, 0);
  loadingSpinner_ = new ProgressSpinner(18, 2, accent_);
  loadingLine->addWidget(loadingSpinner_);
  loadingLabel_ = new QLabel;
  loadingLabel_->setObjectName(QStringLiteral("MovieDetailsLoading"));
  setTextLook(loadingLabel_, Qt::white, 0, QFont::Bold);
  loadingLine->addWidget(loadingLabel_, 1);
  lines->addWidget(loadingRow_);
  plot_ = new QLabel;
  plot_->setObjectName(QStringLiteral("MovieDetailsPlot"));
  plot_->setWordWrap(true);
  lines->addWidget(plot_);
  watchRow_ = new QWidget;
  auto* watchLine = new QHBoxLayout(watchRow_);
  watchLine->setContentsMargins(0, 0, 0, 0);
  watchIcon_ = new QLabel;
  watchLine->addWidget(watchIcon_);
  watchLabel_ = new QLabel;
  watchLabel_->setObjectName(QStringLiteral("MovieWatchLine"));
  watchLabel_->setWordWrap(true);
  setTextLook(watchLabel_, Qt::white, 0, QFont::Bold);
  watchLine->addWidget(watchLabel_, 1);
  lines->addWidget(watchRow_);
  panelSlot_ = new KeyedSlot;
  lines->addWidget(panelSlot_);
  lines->addStretch(1);
  setScrollContent(infoScroll_, area);
  infoColumn_->addWidget(infoScroll_, 1);
}

void MovieDetailsScreen::updateInfo() {
  const Translations t = texts();
  const bool arabic = isArabic();
  const int pad = int(sizes_.panelPadding);
  updateInfoHead(sizes_, values_.name.isEmpty() ? movie_.name : values_.name, metadata_, &titleLogo_);

  const bool compact = sizes_.panelPadding < 22;
  const MetadataLinks panelLinks = links();
  // Whatever the chips show must be part of this key, or a change to it would leave old chips
  // standing. The revision stands for the whole record, and the last entry covers both the watched
  // flag and its translated text.
  const QString chipsKey = slotKey({QString::number(compact), accent_.name(), QString::number(arabic),
                                    QString::number(metadataRevision_), ratingChipText(), values_.releaseDate,
                                    values_.duration, values_.genre, isWatched_ ? t.watched() : QString()});
  chipsSlot_->setContent(chipsKey, [&] {
    // The list holds plain pointers to the previous host's chips, so it is emptied before the new
    // ones go in.
    chips_.clear();
    auto* chipsHost = new QWidget;
    auto* flow = new FlowLayout(10, 10, chipsHost);
    auto chip = [&](Icon icon, const QString& text) {
      auto* c = new ChipButton(text, iconSet(icon, 18, accent_), compact);
      c->setIconColor(accent_);
      chips_ << c;
      flow->addWidget(c);
    };
    if (metadata_) {
      auto* more = new MoreInfoButton(*metadata_, compact, panelLinks, arabic);
      chips_ << more;
      flow->addWidget(more);
    }
    chip(Icon::star, ratingChipText());
    if (!values_.releaseDate.isEmpty()) chip(Icon::calendar, values_.releaseDate);
    if (!values_.duration.isEmpty()) chip(Icon::clock, values_.duration);
    // The record's genres get chips of their own that can open a genre; otherwise the plain genre
    // text fills a single chip. GenreChips is not added to chips_, so that list lacks the genres
    // in the first case.
    if (metadata_ && !metadata_->genres().isEmpty()) {
      flow->addWidget(new GenreChips(*metadata_, MetadataType::movie, compact, panelLinks));
    } else if (!values_.genre.isEmpty()) {
      chip(Icon::film, values_.genre);
    }
    if (isWatched_) chip(Icon::watched, t.watched());
    return chipsHost;
  });

  // A record ends the loading look even while the detail request is still running, since its
  // values can already be shown.
  const bool loading = isLoading_ && !metadata_;
  loadingRow_->setVisible(loading);
  loadingSpinner_->setColor(accent_);
  loadingLabel_->setText(t.loadingMovieDetails());
  plot_->setVisible(!loading);
  plot_->setText(values_.plot.isEmpty() ? t.noDescriptionAvailable() : values_.plot);
  stylePlot(plot_, sizes_);
  const QString watch = watchLineText();
  watchRow_->setVisible(!watch.isEmpty());
  // The gap scales with the panel padding and is cut to whole pixels: a padding of 24 gives 16.
  watchRow_->layout()->setContentsMargins(0, int(0.7 * pad), 0, 0);
  watchLabel_->setText(watch);
  // The label remembers the accent its pixmap was drawn with, so the icon is drawn again only when
  // the colour changes. On the first pass the unset property gives an invalid colour, which
  // differs from a valid accent.
  if (watchIcon_->property("accent").value<QColor>() != accent_) {
    watchIcon_->setProperty("accent", accent_);
    watchIcon_->setPixmap(iconPixmap(Icon::playCircle, 22, accent_));
  }

  showCredits(panelSlot_, metadata_, metadataRevision_, values_.director, values_.cast, &metadataPanel_);
}

}  // namespace torvane
