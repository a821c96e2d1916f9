#include "titles/screens/series_details_screen.h"

#include <QBoxLayout>
#include <QDebug>
#include <QLabel>
#include <QPainter>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>

#include "accounts/playback_block_state.h"
#include "catalogue/catalogue_database.h"
#include "core/screens/progress_spinner.h"
#include "core/screens/screen_icons.h"
#include "core/widgets/navigator.h"
#include "core/widgets/scroll_rail.h"
#include "core/widgets/snack_bar_host.h"
#include "platform/async.h"
#include "platform/preferences_store.h"
#include "player/player_routes.h"
#include "titles/metadata_client.h"
#include "titles/metadata_loaders.h"
#include "titles/metadata_view.h"
#include "titles/screens/details_widgets.h"
#include "titles/screens/flow_layout.h"
#include "titles/screens/title_icons.h"

namespace torvane {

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
  QPointer<SeriesDetailsScreen> screen_;
};

namespace {

QString errorKind() {
  try {
    throw;
  } catch (const HttpException& error) {
    return QString::fromLatin1(httpErrorKindName(error.error().kind));
  } catch (...) {
    return QString::fromLatin1(currentExceptionTypeName());
  }
}

// An episode: thumbnail, title, plot, air date, duration (else "Tap to play"), play icon.
class EpisodeCard : public QAbstractButton {
 public:
  EpisodeCard(ArtworkImageCache* images, const SeriesEpisode& episode, const QString& tapToPlay, int padding,
              QWidget* parent = nullptr)
      : QAbstractButton(parent) {
    setCursor(Qt::PointingHandCursor);
    setObjectName(QStringLiteral("EpisodeCard"));
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(padding, padding, padding, padding);
    row->setSpacing(12);
    // The image, else the still image when it differs, else an image icon.
    auto* still = new NetworkImage(images, [](QPainter& p, const QRect& rect) {
      p.drawPixmap(QRect(rect.center() - QPoint(14, 14), QSize(28, 28)),
                   titleIconPixmap(TitleIcon::image, 28, QColor(255, 255, 255, 140)));
    });
    still->setFixedSize(96, 54);
    still->setRadius(8);
    auto* thumbnail = new NetworkImage(
        images, [still](QPainter& p, const QRect& rect) { still->render(&p, rect.topLeft()); });
    thumbnail->setFixedSize(96, 54);
    thumbnail->setRadius(8);
    still->setParent(this);
    still->hide();
    const QString fallback = !episode.stillImageUrl.isEmpty() && episode.stillImageUrl != episode.imageUrl
                                 ? episode.stillImageUrl
                                 : QString();
    still->setUrl(fallback);
    QObject::connect(still, &NetworkImage::loaded, thumbnail, [thumbnail](bool) { thumbnail->update(); });
    thumbnail->setUrl(episode.imageUrl);
    thumbnail->setAttribute(Qt::WA_TransparentForMouseEvents);
    row->addWidget(thumbnail, 0, Qt::AlignTop);
    auto* texts = new QVBoxLayout;
    texts->setSpacing(3);
    auto add = [&](const QString& text, const QString& style, int maxLines) {
      auto* label = new QLabel(text);
      label->setWordWrap(true);
      label->setStyleSheet(style);
      label->setMaximumHeight(maxLines * 18 + 4);
      label->setAttribute(Qt::WA_TransparentForMouseEvents);
      texts->addWidget(label);
    };
    add(episode.title, QStringLiteral("color: white; font-size: 15px; font-weight: 900;"), 2);
    if (!episode.plot.isEmpty())
      add(episode.plot, QStringLiteral("color: rgba(255,255,255,0.7); font-size: 12px;"), 4);
    if (!episode.airDate.isEmpty())
      add(episode.airDate, QStringLiteral("color: rgba(255,255,255,0.6); font-size: 12px;"), 1);
    add(episode.duration.isEmpty() ? tapToPlay : episode.duration,
        QStringLiteral("color: rgba(255,255,255,0.8); font-size: 12px; font-weight: 700;"), 2);
    row->addLayout(texts, 1);
    auto* play = new QLabel;
    play->setPixmap(titleIconPixmap(TitleIcon::playCircle, 28, Qt::white));
    play->setAttribute(Qt::WA_TransparentForMouseEvents);
    row->addWidget(play, 0, Qt::AlignVCenter);
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(QColor(255, 255, 255, 26), 1));
    p.setBrush(QColor(255, 255, 255, underMouse() ? 26 : 15));
    p.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 16, 16);
  }
};

QString seasonChipStyle(const QColor& accent, bool selected) {
  if (selected) {
    return QStringLiteral(
               "QPushButton { background: %1; border: 1px solid %1; color: black; font-weight: 900;"
               " border-radius: 16px; padding: 0 16px; }")
        .arg(accent.name());
  }
  return QStringLiteral(
      "QPushButton { background: rgba(255,255,255,0.10); border: 1px solid rgba(255,255,255,0.12);"
      " color: white; border-radius: 16px; padding: 0 16px; }");
}

}  // namespace

SeriesDetailsScreen::SeriesDetailsScreen(Sery series, TitleScreenServices services,
                                         std::shared_ptr<CatalogueDatabase> database, MetadataClient* client,
                                         QWidget* parent)
    : DetailsScreenBase(services, std::move(database), client, parent), series_(std::move(series)) {
  setObjectName(QStringLiteral("SeriesDetailsScreen"));
  view_ = std::make_shared<View>(this);
  isFavourite_ = series_.isFavourite;
  isWatched_ = series_.isWatched;
  values_.name = series_.name;
  values_.coverUrl = series_.cover;
  values_.rating = series_.rating;

  auto* page = new QVBoxLayout(this);
  page->addWidget(makeHeader(QStringLiteral("SeriesDetails")));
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
    p.drawPixmap(QRect(rect.center() - QPoint(35, 35), QSize(70, 70)),
                 screenIconPixmap(ScreenIcon::videoCollection, 70, accent_));
  });
  poster_->setObjectName(QStringLiteral("details-poster"));
  poster_->setRadius(18);
  posterLayout->addWidget(poster_);
  posterLayout->addSpacing(16);
  continue_ = new PillButton;
  continue_->setObjectName(QStringLiteral("SeriesContinueButton"));
  connect(continue_, &QAbstractButton::clicked, this, [this] { continueWatching(); });
  posterLayout->addWidget(continue_);
  posterLayout->addSpacing(12);
  favourite_ = new DetailsFavouriteButton;
  favourite_->setObjectName(QStringLiteral("SeriesFavouriteButton"));
  connect(favourite_, &QAbstractButton::clicked, this,
          [this] { startDetached(toggleFavourite(), "series favourite"); });
  posterLayout->addWidget(favourite_);
  posterLayout->addStretch(1);
  posterScroll_ = new QScrollArea;
  posterScroll_->setFrameShape(QFrame::NoFrame);
  posterScroll_->setWidgetResizable(true);
  posterScroll_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  posterScroll_->setStyleSheet(QStringLiteral("QScrollArea { background: transparent; }"));
  posterScroll_->setWidget(posterColumn_);
  bodyLayout_->addWidget(posterScroll_, 0, Qt::AlignTop | Qt::AlignHCenter);

  panels_ = new QBoxLayout(QBoxLayout::LeftToRight);
  const QString panelStyle = QStringLiteral(
      "#%1 { background: rgba(0,0,0,0.42);"
      " border: 1px solid rgba(255,255,255,0.10); border-radius: 26px; }");
  infoPanel_ = new QFrame;
  infoPanel_->setObjectName(QStringLiteral("SeriesInfoPanel"));
  infoPanel_->setStyleSheet(panelStyle.arg(infoPanel_->objectName()));
  new QVBoxLayout(infoPanel_);
  episodePanel_ = new QFrame;
  episodePanel_->setObjectName(QStringLiteral("SeasonEpisodePanel"));
  episodePanel_->setStyleSheet(panelStyle.arg(episodePanel_->objectName()));
  new QVBoxLayout(episodePanel_);
  panels_->addWidget(infoPanel_, 5);
  panels_->addWidget(episodePanel_, 4);
  bodyLayout_->addLayout(panels_, 1);
  bodyScroll_->setWidget(bodyContent_);
  page->addWidget(bodyScroll_, 1);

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

QString SeriesDetailsScreen::seasonLabel(const SeriesSeason& season) const {
  return season.name.isEmpty() ? texts().seasonNumber(season.number) : season.name;
}

void SeriesDetailsScreen::retranslate() {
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
          if (client_) startDetached(loadSeriesMetadata(view_, *client_, tag), "series metadata");
        },
        Qt::QueuedConnection);
  }
  refresh();
}

void SeriesDetailsScreen::applyMetadata(const MetadataDetails& record) {
  metadata_ = record;
  applySeriesMetadata(values_, record);
  refresh();
}

void SeriesDetailsScreen::applySeasonMetadata(const QString& key, const QMap<int, Json>& index) {
  const QString origin = client_ ? client_->imageOrigin() : QString();
  for (auto& [seasonKey, list] : episodes_) {
    if (seasonKey == key) list = torvane::applySeasonMetadata(list, index, origin);
  }
  rebuildEpisodes();
}

QCoro::Task<> SeriesDetailsScreen::loadSeriesDetails() {
  QPointer<SeriesDetailsScreen> self(this);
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
    if (!info) {
      isLoading_ = false;
      refresh();
      co_return;
    }
    values_ = std::move(info->values);
    episodes_ = std::move(info->episodes);
    seasons_ = std::move(info->seasons);
    selectedSeason_ = seasons_.isEmpty() ? QString() : seasons_.front().number;
    if (metadata_) applySeriesMetadata(values_, *metadata_);
    isLoading_ = false;
    refresh();
    if (client_) startDetached(loadSeasonMetadata(view_, *client_), "season metadata");
    QCoro::Task<> progress = loadSeriesProgress();
    co_await progress;
  } catch (...) {
    qInfo().noquote() << "Series details load failed: " + errorKind();
    if (!self || self->isDisposed()) co_return;
    isLoading_ = false;
    refresh();
  }
}

QCoro::Task<> SeriesDetailsScreen::loadSeriesProgress() {
  PreferencesStore* prefs = services_.accounts.prefs;
  if (!prefs) co_return;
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
  refresh();
  co_return;
}

void SeriesDetailsScreen::selectSeason(const QString& key) {
  selectedSeason_ = key;
  rebuildEpisodes();
  if (client_) startDetached(loadSeasonMetadata(view_, *client_), "season metadata");
}

void SeriesDetailsScreen::playEpisodeAt(int index) {
  const QList<SeriesEpisode> shown = shownEpisodes();
  if (index < 0 || index >= shown.size()) return;
  startDetached(playEpisode(shown[index], false, false), "episode play");
}

void SeriesDetailsScreen::continueWatching() {
  if (playing_) return;
  const std::optional<SeriesEpisode> episode = findEpisodeById(episodes_, lastEpisodeId_);
  if (!episode) return;
  // The guard is taken here for the whole sequence; playEpisode runs under it.
  playing_ = true;
  startDetached(playEpisode(*episode, true, true), "episode continue");
}

QCoro::Task<> SeriesDetailsScreen::playEpisode(SeriesEpisode episode, bool resume, bool guardTaken) {
  if (playing_ && !guardTaken) co_return;
  QPointer<SeriesDetailsScreen> self(this);
  playing_ = true;
  struct Release {
    QPointer<SeriesDetailsScreen> screen;
    ~Release() {
      if (screen) screen->playing_ = false;
    }
  } release{self};

  PlaybackBlockState* block = services_.accounts.playbackBlock;
  if (block &&
      !block->ensurePlaybackAllowed(isArabic(), [this](const QString& text) { showSnackBar(this, text); }))
    co_return;
  if (access_.server.isEmpty() || access_.userName.isEmpty() || access_.password.isEmpty()) {
    replaceSnack(texts().missingPlayerLoginData());
    co_return;
  }
  std::shared_ptr<CatalogueDatabase> db = database_;
  try {
    QCoro::Task<> mark = db->setSeriesWatched(series_.seriesId, true);
    co_await mark;
  } catch (...) {
    qWarning().noquote() << "Could not mark the series watched: " +
                                QString::fromLatin1(currentExceptionTypeName());
  }
  if (!self) co_return;
  isWatched_ = true;
  refresh();
  Navigator* navigator = Navigator::of(this);
  if (!navigator || !services_.players) co_return;
  EpisodePlayerRequest request{series_,           buildEpisodePlaylist(episodes_),
                               episode.seasonKey, episode.id,
                               access_.server,    access_.userName,
                               access_.password,  resume};
  QCoro::Task<QVariant> pushed = navigator->push(services_.players->episodePlayer(std::move(request)));
  co_await pushed;
  if (!self) co_return;
  QCoro::Task<> progress = loadSeriesProgress();
  co_await progress;
}

QCoro::Task<> SeriesDetailsScreen::toggleFavourite() {
  QPointer<SeriesDetailsScreen> self(this);
  const bool wanted = !isFavourite_;
  std::shared_ptr<CatalogueDatabase> db = database_;
  try {
    QCoro::Task<> write = db->setSeriesFavourite(series_.seriesId, wanted);
    co_await write;
  } catch (...) {
    qWarning().noquote() << "Favourite change failed: " + QString::fromLatin1(currentExceptionTypeName());
    co_return;
  }
  if (!self) co_return;
  isFavourite_ = wanted;
  refresh();
}

void SeriesDetailsScreen::resizeEvent(QResizeEvent* event) {
  DetailsScreenBase::resizeEvent(event);
  refresh();
}

void SeriesDetailsScreen::applyLayout() {
  const double w = width();
  const double h = height();
  sizes_ = seriesDetailsSizes(w, h);
  const PagePadding& insets = sizes_.insets;
  layout()->setContentsMargins(int(insets.left), int(insets.top), int(insets.right), int(insets.bottom));
  layout()->setSpacing(int(0.75 * sizes_.gap));
  wide_ = isSeriesDetailsWide(w);
  const int posterWidth = int(sizes_.posterWidth);
  poster_->setFixedSize(posterWidth, int(posterWidth / 0.67));
  continue_->setPillHeight(int(sizes_.buttonHeight), 0.44);
  posterColumn_->setFixedWidth(posterWidth);
  posterScroll_->setFixedWidth(posterWidth);
  bodyLayout_->setSpacing(int(sizes_.gap));
  if (wide_) {
    bodyLayout_->setDirection(QBoxLayout::LeftToRight);
    panels_->setDirection(QBoxLayout::LeftToRight);
    panels_->setSpacing(int(0.75 * sizes_.gap));
    bodyScroll_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    posterScroll_->setMaximumHeight(QWIDGETSIZE_MAX);
    posterScroll_->setMinimumHeight(0);
    bodyLayout_->setAlignment(posterScroll_, Qt::Alignment());
    posterScroll_->setMinimumHeight(0);
    infoPanel_->setMinimumHeight(0);
    infoPanel_->setMaximumHeight(QWIDGETSIZE_MAX);
    episodePanel_->setMinimumHeight(0);
    episodePanel_->setMaximumHeight(QWIDGETSIZE_MAX);
    bodyContent_->setFixedHeight(std::max(0, bodyScroll_->viewport()->height()));
  } else {
    bodyLayout_->setDirection(QBoxLayout::TopToBottom);
    panels_->setDirection(QBoxLayout::TopToBottom);
    panels_->setSpacing(int(sizes_.gap));
    bodyScroll_->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    posterScroll_->setFixedHeight(posterColumn_->sizeHint().height());
    bodyLayout_->setAlignment(posterScroll_, Qt::AlignHCenter);
    infoPanel_->setFixedHeight(int(sizes_.narrowPanelHeight));
    episodePanel_->setFixedHeight(int(0.72 * h));
    bodyContent_->setMinimumHeight(0);
    bodyContent_->setMaximumHeight(QWIDGETSIZE_MAX);
  }
}

void SeriesDetailsScreen::refresh() {
  const Translations t = texts();
  applyLayout();
  setHeaderTitle(t.seriesDetails(), sizes_.headerTitleSize);
  poster_->setUrl(values_.coverUrl);
  setBackdropUrl(!values_.backdropUrl.isEmpty() ? values_.backdropUrl : values_.coverUrl);
  continue_->setText(t.continueWatching());
  continue_->setAccent(accent_);
  continue_->setVisible(!lastEpisodeId_.isEmpty() && lastEpisodePosition_ > 0);
  favourite_->setState(isFavourite_, isFavourite_ ? t.favourite() : t.addFavourite(), accent_,
                       int(sizes_.buttonHeight));
  rebuildInfo();
  rebuildEpisodes();
  update();
}

void SeriesDetailsScreen::rebuildInfo() {
  const Translations t = texts();
  const bool arabic = isArabic();
  if (infoContent_) {
    // Out of the layout and out of sight now; deleted once the events in flight are done with it.
    infoPanel_->layout()->removeWidget(infoContent_);
    infoContent_->hide();
    infoContent_->deleteLater();
  }
  infoContent_ = new QWidget;
  auto* column = new QVBoxLayout(infoContent_);
  const int pad = int(sizes_.panelPadding);
  column->setContentsMargins(pad, pad, pad, pad);
  column->setSpacing(0);
  column->addWidget(new TitleLogo(services_.images, values_.name,
                                  metadata_ ? metadata_->logoUrl() : std::nullopt, sizes_.titleSize));
  column->addSpacing(int(0.7 * pad));
  const bool compact = sizes_.panelPadding < 22;
  auto* chipsHost = new QWidget;
  auto* flow = new FlowLayout(10, 10, chipsHost);
  auto chip = [&](TitleIcon icon, const QString& text) {
    auto* c = new ChipButton(text, titleIconSet(icon, 18, accent_), compact);
    c->setIconColor(accent_);
    flow->addWidget(c);
  };
  const MetadataLinks panelLinks = links();
  if (metadata_) flow->addWidget(new MoreInfoButton(*metadata_, compact, panelLinks, arabic));
  chip(TitleIcon::star, values_.rating.isEmpty() ? t.noRating() : values_.rating);
  if (!values_.releaseDate.isEmpty()) chip(TitleIcon::calendar, values_.releaseDate);
  if (metadata_ && !metadata_->genres().isEmpty()) {
    flow->addWidget(new GenreChips(*metadata_, MetadataType::series, compact, panelLinks));
  } else if (!values_.genre.isEmpty()) {
    chip(TitleIcon::film, values_.genre);
  }
  if (isWatched_) chip(TitleIcon::eye, t.watched());
  column->addWidget(chipsHost);
  column->addSpacing(int(0.85 * pad));
  if (isLoading_ && !metadata_) {
    auto* row = new QHBoxLayout;
    row->addWidget(new ProgressSpinner(18, 2, accent_));
    auto* label = new QLabel(t.loadingSeriesDetails());
    label->setStyleSheet(QStringLiteral("color: white; font-weight: 700;"));
    row->addWidget(label, 1);
    column->addLayout(row);
    column->addStretch(1);
  } else {
    auto* scroll = new QScrollArea;
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->setStyleSheet(QStringLiteral("QScrollArea { background: transparent; }"));
    auto* area = new QWidget;
    auto* lines = new QVBoxLayout(area);
    lines->setContentsMargins(0, 0, 0, 0);
    auto* plot = new QLabel(values_.plot.isEmpty() ? t.noDescriptionAvailable() : values_.plot);
    plot->setWordWrap(true);
    plot->setStyleSheet(QStringLiteral("color: rgba(255,255,255,0.88); font-size: %1px; font-weight: 600;")
                            .arg(int(sizes_.bodyTextSize)));
    lines->addWidget(plot);
    if (metadata_) {
      lines->addWidget(new MetadataInfoPanel(*metadata_, panelLinks, values_.director, values_.cast, arabic));
    } else if (!values_.director.isEmpty() || !values_.cast.isEmpty()) {
      lines->addSpacing(16);
      QStringList texts;
      if (!values_.director.isEmpty()) texts << values_.director;
      if (!values_.cast.isEmpty()) texts << values_.cast;
      auto* label = new QLabel(texts.join(QLatin1Char('\n')));
      label->setWordWrap(true);
      label->setStyleSheet(QStringLiteral("color: rgba(255,255,255,0.75); font-size: 14px;"));
      lines->addWidget(label);
    }
    lines->addStretch(1);
    scroll->setWidget(area);
    column->addWidget(scroll, 1);
  }
  infoPanel_->layout()->setContentsMargins(0, 0, 0, 0);
  infoPanel_->layout()->addWidget(infoContent_);
}

void SeriesDetailsScreen::rebuildEpisodes() {
  const Translations t = texts();
  if (episodeContent_) {
    // Out of the layout and out of sight now; deleted once the events in flight are done with it.
    episodePanel_->layout()->removeWidget(episodeContent_);
    episodeContent_->hide();
    episodeContent_->deleteLater();
  }
  seasonChips_.clear();
  episodeCards_.clear();
  episodeContent_ = new QWidget;
  auto* column = new QVBoxLayout(episodeContent_);
  const int pad = int(0.75 * sizes_.panelPadding);
  column->setContentsMargins(pad, pad, pad, pad);
  column->setSpacing(int(0.55 * sizes_.panelPadding));
  const QList<SeriesEpisode> shown = shownEpisodes();
  auto* header = new QWidget;
  auto* headerRow = new QHBoxLayout(header);
  headerRow->setContentsMargins(0, 0, 0, 0);
  auto* title = new QLabel(t.episodes());
  title->setStyleSheet(
      QStringLiteral("color: white; font-weight: 900; font-size: %1px;").arg(int(sizes_.episodesTitleSize)));
  headerRow->addWidget(title, 1);
  auto* count = new QLabel(QString::number(shown.size()));
  count->setObjectName(QStringLiteral("EpisodeCount"));
  count->setStyleSheet(QStringLiteral("color: white; font-size: 14px; font-weight: 800;"));
  headerRow->addWidget(count);
  if (seasons_.isEmpty()) {
    column->addWidget(header);
  } else {
    auto* strip = new QScrollArea;
    strip->setFrameShape(QFrame::NoFrame);
    strip->setFixedHeight(48);
    strip->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    strip->setStyleSheet(QStringLiteral("QScrollArea { background: transparent; }"));
    auto* row = new QWidget;
    auto* chips = new QHBoxLayout(row);
    chips->setContentsMargins(0, 4, 0, 4);
    chips->setSpacing(8);
    for (const SeriesSeason& season : seasons_) {
      auto* chip = new QPushButton(seasonLabel(season));
      chip->setObjectName(QStringLiteral("SeasonChip"));
      chip->setCursor(Qt::PointingHandCursor);
      chip->setFixedHeight(40);
      chip->setStyleSheet(seasonChipStyle(accent_, season.number == selectedSeason_));
      const QString key = season.number;
      connect(chip, &QPushButton::clicked, this, [this, key] { selectSeason(key); });
      seasonChips_ << chip;
      chips->addWidget(chip);
    }
    chips->addStretch(1);
    strip->setWidget(row);
    row->adjustSize();
    column->addWidget(new ScrollRail(strip, header));
  }
  if (isLoading_) {
    column->addWidget(new ProgressSpinner(32, 3, accent_), 0, Qt::AlignHCenter);
    column->addStretch(1);
  } else if (shown.isEmpty()) {
    column->addStretch(1);
    auto* icon = new QLabel;
    icon->setPixmap(screenIconPixmap(ScreenIcon::videoCollection, 64, accent_));
    column->addWidget(icon, 0, Qt::AlignHCenter);
    auto* empty = new QLabel(t.noEpisodesFound());
    empty->setObjectName(QStringLiteral("NoEpisodes"));
    empty->setStyleSheet(QStringLiteral("color: white; font-size: 20px; font-weight: 900;"));
    column->addWidget(empty, 0, Qt::AlignHCenter);
    column->addStretch(1);
  } else {
    auto* scroll = new QScrollArea;
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->setStyleSheet(QStringLiteral("QScrollArea { background: transparent; }"));
    auto* list = new QWidget;
    auto* cards = new QVBoxLayout(list);
    cards->setContentsMargins(0, 0, 0, 0);
    cards->setSpacing(10);
    for (int i = 0; i < shown.size(); ++i) {
      auto* card = new EpisodeCard(services_.images, shown[i], t.tapToPlay(), int(sizes_.episodeCardPadding));
      connect(card, &QAbstractButton::clicked, this, [this, i] { playEpisodeAt(i); });
      episodeCards_ << card;
      cards->addWidget(card);
    }
    cards->addStretch(1);
    scroll->setWidget(list);
    column->addWidget(scroll, 1);
  }
  episodePanel_->layout()->setContentsMargins(0, 0, 0, 0);
  episodePanel_->layout()->addWidget(episodeContent_);
}

}  // namespace torvane
