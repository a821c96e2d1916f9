#include "titles/screens/movie_details_screen.h"

#include <QBoxLayout>
#include <QDebug>
#include <QLabel>
#include <QPainter>
#include <QPointer>
#include <QScrollArea>

#include "accounts/playback_block_state.h"
#include "catalogue/catalogue_database.h"
#include "core/screens/progress_spinner.h"
#include "core/widgets/dialogs.h"
#include "core/widgets/icons.h"
#include "core/widgets/navigator.h"
#include "core/widgets/snack_bar_host.h"
#include "platform/async.h"
#include "player/player_routes.h"
#include "titles/metadata_loaders.h"
#include "titles/metadata_view.h"
#include "titles/screens/continue_watching_dialog.h"
#include "titles/screens/details_widgets.h"
#include "titles/screens/flow_layout.h"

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
  QPointer<MovieDetailsScreen> screen_;
};

namespace {

QString logErrorKind() {
  try {
    throw;
  } catch (const HttpException& error) {
    return QString::fromLatin1(httpErrorKindName(error.error().kind));
  } catch (...) {
    return QString::fromLatin1(currentExceptionTypeName());
  }
}

}  // namespace

MovieDetailsScreen::MovieDetailsScreen(Movy movie, TitleScreenServices services,
                                       std::shared_ptr<CatalogueDatabase> database, MetadataClient* client,
                                       QWidget* parent)
    : DetailsScreenBase(services, std::move(database), client, parent), movie_(std::move(movie)) {
  setObjectName(QStringLiteral("MovieDetailsScreen"));
  view_ = std::make_shared<View>(this);
  isFavourite_ = movie_.isFavourite;
  isWatched_ = movie_.isWatched;
  values_.name = movie_.name;
  values_.posterUrl = movie_.streamIcon;

  auto* page = new QVBoxLayout(this);
  page->addWidget(makeHeader(QStringLiteral("MovieDetails")));
  bodyScroll_ = new QScrollArea;
  bodyScroll_->setFrameShape(QFrame::NoFrame);
  bodyScroll_->setWidgetResizable(true);
  bodyScroll_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  bodyScroll_->setStyleSheet(QStringLiteral("QScrollArea { background: transparent; }"));
  bodyContent_ = new QWidget;
  bodyLayout_ = new QBoxLayout(QBoxLayout::LeftToRight, bodyContent_);
  bodyLayout_->setContentsMargins(0, 0, 0, 0);

  posterColumn_ = new QWidget;
  posterColumn_->setObjectName(QStringLiteral("details-poster-actions"));
  auto* posterLayout = new QVBoxLayout(posterColumn_);
  posterLayout->setContentsMargins(0, 0, 0, 0);
  posterLayout->setSpacing(0);
  poster_ = new NetworkImage(services_.images, [this](QPainter& p, const QRect& rect) {
    QColor tint = accent_;
    tint.setAlphaF(0.14);
    p.fillRect(rect, tint);
    p.drawPixmap(QRect(rect.center() - QPoint(35, 35), QSize(70, 70)), iconPixmap(Icon::movie, 70, accent_));
  });
  poster_->setObjectName(QStringLiteral("details-poster"));
  poster_->setRadius(18);
  posterLayout->addWidget(poster_);
  posterLayout->addSpacing(16);
  play_ = new PillButton;
  play_->setObjectName(QStringLiteral("MoviePlayButton"));
  connect(play_, &QAbstractButton::clicked, this, [this] { startDetached(playMovie(), "movie play"); });
  posterLayout->addWidget(play_);
  posterLayout->addSpacing(12);
  favourite_ = new DetailsFavouriteButton;
  favourite_->setObjectName(QStringLiteral("MovieFavouriteButton"));
  connect(favourite_, &QAbstractButton::clicked, this,
          [this] { startDetached(toggleFavourite(), "movie favourite"); });
  posterLayout->addWidget(favourite_);
  posterLayout->addStretch(1);
  posterScroll_ = new QScrollArea;
  posterScroll_->setFrameShape(QFrame::NoFrame);
  posterScroll_->setWidgetResizable(true);
  posterScroll_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  posterScroll_->setStyleSheet(QStringLiteral("QScrollArea { background: transparent; }"));
  posterScroll_->setWidget(posterColumn_);
  bodyLayout_->addWidget(posterScroll_, 0, Qt::AlignTop | Qt::AlignHCenter);

  buildInfoPanel();
  bodyLayout_->addWidget(infoPanel_, 1);
  bodyScroll_->setWidget(bodyContent_);
  page->addWidget(bodyScroll_, 1);

  applyAccountStep();
  startDetached(loadMovieDetails(), "movie details load");
  retranslate();
}

MovieDetailsScreen::~MovieDetailsScreen() {
  dispose();
}

QString MovieDetailsScreen::ratingChipText() const {
  const QString rating = movieRatingText(metadata_, movie_.rating);
  return rating.isEmpty() ? texts().noRating() : rating;
}

QString MovieDetailsScreen::watchLineText() const {
  if (!isWatched_ && movie_.watchProgress <= 0) return {};
  return movie_.watchProgress < 1 ? texts().movieHasBeenWatched() : texts().movieInContinueWatching();
}

void MovieDetailsScreen::retranslate() {
  // Coalesced: a page placed in the routed area changes locale right after it is made.
  if (!metadataQueued_) {
    metadataQueued_ = true;
    QMetaObject::invokeMethod(
        this,
        [this] {
          metadataQueued_ = false;
          const QString tag = locale().bcp47Name();
          if (languageTag_ && *languageTag_ == tag) return;
          languageTag_ = tag;
          if (client_) startDetached(loadMovieMetadata(view_, *client_, tag), "movie metadata");
        },
        Qt::QueuedConnection);
  }
  refresh();
}

void MovieDetailsScreen::applyMetadata(const MetadataDetails& record) {
  if (!metadata_ || !(*metadata_ == record)) ++metadataRevision_;
  metadata_ = record;
  applyMovieMetadata(values_, record);
  refresh();
}

QCoro::Task<> MovieDetailsScreen::loadMovieDetails() {
  QPointer<MovieDetailsScreen> self(this);
  refresh();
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
    if (body && body->is_object()) {
      const Json info = body->value("info", Json::object());
      const Json movieData = body->value("movie_data", Json::object());
      applyVodInfo(values_, info, movieData, movie_);
      if (metadata_) applyMovieMetadata(values_, *metadata_);
    }
  } catch (...) {
    qInfo().noquote() << "Movie details load failed: " + logErrorKind();
    if (!self || self->isDisposed()) co_return;
  }
  isLoading_ = false;
  refresh();
}

QCoro::Task<> MovieDetailsScreen::refreshRow(const char* when) {
  QPointer<MovieDetailsScreen> self(this);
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
  playing_ = true;
  struct Release {
    QPointer<MovieDetailsScreen> screen;
    ~Release() {
      if (screen) screen->playing_ = false;
    }
  } release{self};

  PlaybackBlockState* block = services_.accounts.playbackBlock;
  // The blocked notice waits behind a bar already shown instead of replacing it.
  if (block && !block->ensurePlaybackAllowed(isArabic(), [self](const QString& text) {
        if (self) showSnackBar(self, text, SnackBarBehavior::waitBehind);
      }))
    co_return;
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
    resume = !outcome.dismissed && outcome.result == ContinueWatchingDialog::kContinue;
  }
  std::shared_ptr<CatalogueDatabase> db = database_;
  try {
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
  isWatched_ = true;
  refresh();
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
  QCoro::Task<> after = refreshRow("after");
  co_await after;
  if (!self) co_return;
  refresh();
}

QCoro::Task<> MovieDetailsScreen::toggleFavourite() {
  QPointer<MovieDetailsScreen> self(this);
  const bool wanted = !isFavourite_;
  std::shared_ptr<CatalogueDatabase> db = database_;
  try {
    QCoro::Task<> write = db->setMovieFavourite(movie_.streamId, wanted);
    co_await write;
  } catch (...) {
    qWarning().noquote() << "Favourite change failed: " + QString::fromLatin1(currentExceptionTypeName());
    if (self) replaceSnack(texts().favouriteChangeFailed());
    co_return;
  }
  if (!self) co_return;
  isFavourite_ = wanted;
  refresh();
}

void MovieDetailsScreen::resizeEvent(QResizeEvent* event) {
  DetailsScreenBase::resizeEvent(event);
  refresh();
}

void MovieDetailsScreen::applyLayout() {
  const double w = width();
  const double h = height();
  sizes_ = movieDetailsSizes(w, h);
  const PagePadding& insets = sizes_.insets;
  layout()->setContentsMargins(int(insets.left), int(insets.top), int(insets.right), int(insets.bottom));
  layout()->setSpacing(int(0.75 * sizes_.gap));
  wide_ = isMovieDetailsWide(w);
  const int posterWidth = int(sizes_.posterWidth);
  poster_->setFixedSize(posterWidth, int(posterWidth / 0.67));
  play_->setPillHeight(int(sizes_.buttonHeight), 0.52);
  posterColumn_->setFixedWidth(posterWidth);
  posterScroll_->setFixedWidth(posterWidth);
  bodyLayout_->setSpacing(int(sizes_.gap));
  if (wide_) {
    bodyLayout_->setDirection(QBoxLayout::LeftToRight);
    bodyScroll_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    posterScroll_->setMaximumHeight(QWIDGETSIZE_MAX);
    posterScroll_->setMinimumHeight(0);
    bodyLayout_->setAlignment(posterScroll_, Qt::Alignment());
    posterScroll_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    infoPanel_->setMinimumHeight(0);
    infoPanel_->setMaximumHeight(QWIDGETSIZE_MAX);
    bodyContent_->setFixedHeight(std::max(0, bodyScroll_->viewport()->height()));
  } else {
    bodyLayout_->setDirection(QBoxLayout::TopToBottom);
    bodyScroll_->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    posterScroll_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    posterScroll_->setFixedHeight(posterColumn_->sizeHint().height());
    bodyLayout_->setAlignment(posterScroll_, Qt::AlignHCenter);
    infoPanel_->setFixedHeight(int(sizes_.narrowPanelHeight));
    bodyContent_->setMinimumHeight(0);
    bodyContent_->setMaximumHeight(QWIDGETSIZE_MAX);
  }
}

void MovieDetailsScreen::refresh() {
  const Translations t = texts();
  applyLayout();
  setHeaderTitle(t.movieDetails(), sizes_.headerTitleSize);
  poster_->setUrl(values_.posterUrl);
  poster_->update();
  setBackdropUrl(!values_.backdropUrl.isEmpty() ? values_.backdropUrl : values_.posterUrl);
  play_->setText(t.play());
  play_->setAccent(accent_);
  favourite_->setState(isFavourite_, isFavourite_ ? t.favourite() : t.addFavourite(), accent_,
                       int(sizes_.buttonHeight));
  updateInfo();
  update();
}

void MovieDetailsScreen::buildInfoPanel() {
  infoPanel_ = new QFrame;
  infoPanel_->setObjectName(QStringLiteral("MovieInfoPanel"));
  infoPanel_->setStyleSheet(
      QStringLiteral("#MovieInfoPanel { background: rgba(0,0,0,0.42);"
                     " border: 1px solid rgba(255,255,255,0.10); border-radius: 26px; }"));
  infoColumn_ = new QVBoxLayout(infoPanel_);
  infoColumn_->setSpacing(0);
  logoSlot_ = new KeyedSlot;
  infoColumn_->addWidget(logoSlot_);
  logoGap_ = new QSpacerItem(0, 0, QSizePolicy::Minimum, QSizePolicy::Fixed);
  infoColumn_->addItem(logoGap_);
  chipsSlot_ = new KeyedSlot;
  infoColumn_->addWidget(chipsSlot_);
  chipsGap_ = new QSpacerItem(0, 0, QSizePolicy::Minimum, QSizePolicy::Fixed);
  infoColumn_->addItem(chipsGap_);

  infoScroll_ = new QScrollArea;
  infoScroll_->setObjectName(QStringLiteral("MovieInfoScroll"));
  infoScroll_->setFrameShape(QFrame::NoFrame);
  infoScroll_->setWidgetResizable(true);
  infoScroll_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  infoScroll_->setStyleSheet(QStringLiteral("QScrollArea { background: transparent; }"));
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
  loadingLabel_->setStyleSheet(QStringLiteral("color: white; font-weight: 700;"));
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
  watchLabel_->setStyleSheet(QStringLiteral("color: white; font-weight: 700;"));
  watchLine->addWidget(watchLabel_, 1);
  lines->addWidget(watchRow_);
  panelSlot_ = new KeyedSlot;
  lines->addWidget(panelSlot_);
  lines->addStretch(1);
  infoScroll_->setWidget(area);
  infoColumn_->addWidget(infoScroll_, 1);
}

void MovieDetailsScreen::updateInfo() {
  const Translations t = texts();
  const bool arabic = isArabic();
  const int pad = int(sizes_.panelPadding);
  infoColumn_->setContentsMargins(pad, pad, pad, pad);
  logoGap_->changeSize(0, int(0.7 * pad), QSizePolicy::Minimum, QSizePolicy::Fixed);
  chipsGap_->changeSize(0, int(0.85 * pad), QSizePolicy::Minimum, QSizePolicy::Fixed);
  infoColumn_->invalidate();

  const QString name = values_.name.isEmpty() ? movie_.name : values_.name;
  const std::optional<QString> logoUrl = metadata_ ? metadata_->logoUrl() : std::nullopt;
  logoSlot_->setContent(
      slotKey({name, logoUrl.value_or(QStringLiteral("-")), QString::number(sizes_.titleSize)}), [&] {
        titleLogo_ = new TitleLogo(services_.images, name, logoUrl, sizes_.titleSize);
        return titleLogo_;
      });

  const bool compact = sizes_.panelPadding < 22;
  const MetadataLinks panelLinks = links();
  const QString chipsKey = slotKey({QString::number(compact), accent_.name(), QString::number(arabic),
                                    QString::number(metadataRevision_), ratingChipText(), values_.releaseDate,
                                    values_.duration, values_.genre, isWatched_ ? t.watched() : QString()});
  chipsSlot_->setContent(chipsKey, [&] {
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
    if (metadata_ && !metadata_->genres().isEmpty()) {
      flow->addWidget(new GenreChips(*metadata_, MetadataType::movie, compact, panelLinks));
    } else if (!values_.genre.isEmpty()) {
      chip(Icon::film, values_.genre);
    }
    if (isWatched_) chip(Icon::watched, t.watched());
    return chipsHost;
  });

  const bool loading = isLoading_ && !metadata_;
  loadingRow_->setVisible(loading);
  loadingSpinner_->setColor(accent_);
  loadingLabel_->setText(t.loadingMovieDetails());
  plot_->setVisible(!loading);
  plot_->setText(values_.plot.isEmpty() ? t.noDescriptionAvailable() : values_.plot);
  const QString plotStyle =
      QStringLiteral("color: rgba(255,255,255,0.88); font-size: %1px; font-weight: 600;")
          .arg(int(sizes_.bodyTextSize));
  if (plot_->styleSheet() != plotStyle) plot_->setStyleSheet(plotStyle);
  const QString watch = watchLineText();
  watchRow_->setVisible(!watch.isEmpty());
  watchRow_->layout()->setContentsMargins(0, int(0.7 * pad), 0, 0);
  watchLabel_->setText(watch);
  if (watchIcon_->property("accent").value<QColor>() != accent_) {
    watchIcon_->setProperty("accent", accent_);
    watchIcon_->setPixmap(iconPixmap(Icon::playCircle, 22, accent_));
  }

  const QString panelKey = slotKey({QString::number(metadataRevision_), values_.director, values_.cast,
                                    QString::number(arabic), accent_.name()});
  panelSlot_->setContent(panelKey, [&]() -> QWidget* {
    metadataPanel_ = nullptr;
    if (metadata_) {
      metadataPanel_ = new MetadataInfoPanel(*metadata_, panelLinks, values_.director, values_.cast, arabic);
      return metadataPanel_;
    }
    if (values_.director.isEmpty() && values_.cast.isEmpty()) return nullptr;
    QStringList texts;
    if (!values_.director.isEmpty()) texts << values_.director;
    if (!values_.cast.isEmpty()) texts << values_.cast;
    auto* label = new QLabel(texts.join(QLatin1Char('\n')));
    label->setWordWrap(true);
    label->setContentsMargins(0, 16, 0, 0);
    label->setStyleSheet(QStringLiteral("color: rgba(255,255,255,0.75); font-size: 14px;"));
    return label;
  });
}

}  // namespace torvane
