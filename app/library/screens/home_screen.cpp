/*
 * Builds the home page once and then repaints it from fields: header, action tiles, five content
 * rows and the trending rows. Whatever changes a field calls render(), which rewrites texts,
 * colours, items and visibility in one pass; applyScale() does the same for a new window size.
 * Loading runs in detached coroutines, and the database handle sits in a shared lease so that it
 * can be closed after the screen is gone. Callbacks handed to rows and to the image loader hold a
 * QPointer to the screen, because they can run late.
 */
#include "library/screens/home_screen.h"

#include <QDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QResizeEvent>
#include <QScrollArea>
#include <QTimer>
#include <QVBoxLayout>
#include <algorithm>

#include "accounts/playback_block_state.h"
#include "catalogue/catalogue_database.h"
#include "core/screens/progress_spinner.h"
#include "core/widgets/artwork_image_cache.h"
#include "core/widgets/highlight_panel.h"
#include "core/widgets/icons.h"
#include "core/widgets/scroll_rail.h"
#include "core/widgets/themed_background.h"
#include "library/home/home_database_lease.h"
#include "library/startup/app_services.h"
#include "library/startup/main_road.h"
#include "library/widgets/home_action_tile.h"
#include "library/widgets/home_flow_layout.h"
#include "library/widgets/home_row_artwork.h"
#include "library/widgets/home_row_section.h"
#include "library/widgets/trending_row.h"
#include "platform/async.h"
#include "titles/metadata_loaders.h"
#include "titles/screens/title_routes.h"

namespace torvane {

namespace {

const QString kAssetLogo = QStringLiteral(":/assets/images/login_logo.png");

// The fixed texts of the home screen: English, or Arabic when the interface language is "ar".
QString fixedText(bool arabic, const char* english, const char* arabicText) {
  // Both texts are decoded as UTF-8, which the Arabic literals need.
  return arabic ? QString::fromUtf8(arabicText) : QString::fromUtf8(english);
}

// The lease comes in by value, so the coroutine frame holds its own share and keeps it alive until
// closing has ended. The destructor relies on this: a member coroutine would go on using a
// destroyed screen.
QCoro::Task<> closeLease(std::shared_ptr<HomeDatabaseLease> lease) {
  QCoro::Task<> closing = lease->close();
  co_await closing;
}

// The button is returned without a parent; adding it to a layout that belongs to a widget gives it
// one. The focus border in the style replaces the native frame, which "border: none" removes, so
// keyboard users still see where they are.
QPushButton* flatTextButton(const QString& objectName) {
  auto* button = new QPushButton;
  button->setObjectName(objectName);
  button->setCursor(Qt::PointingHandCursor);
  button->setStyleSheet(
      QStringLiteral("QPushButton { color: white; background: transparent; border: none; padding: 8px 14px;"
                     " font-size: 15px; font-weight: 700; } QPushButton:hover { color: #FFD7D2; }"
                     " QPushButton:focus { border: 1px solid rgba(255,255,255,0.6); border-radius: 8px; }"));
  return button;
}

}  // namespace

// The result holds addresses of objects reached through `services`, so it must not outlive them.
HomeScreenServices HomeScreenServices::of(AppServices& services) {
  return {services.accounts(), &services.metadata(), &services.trending(), &services.artworkImages()};
}

// The same road object fills all four route pointers and is captured by both lambdas, so it has to
// outlive every screen that holds these routes.
HomeRoutes HomeRoutes::of(MainRoad& road) {
  MainRoad* r = &road;
  return {r, r, r, r, [r] { return r->accountInfoScreen(); }, [r] { return r->settingsScreen(); }};
}

// A window 1728 wide gives 1.2. Narrower than 1440 stays at 1.0, and from 1944 on the scale stays
// at 1.35.
double HomeScreen::layoutScale(double windowWidth) {
  return std::clamp(windowWidth / 1440.0, 1.0, 1.35);
}

HomeScreen::HomeScreen(HomeScreenServices services, HomeRoutes routes, QWidget* parent)
    : Screen(parent),
      services_(services),
      routes_(std::move(routes)),
      accountStore_(services.accounts),
      database_(std::make_shared<HomeDatabaseLease>(createScreenDatabase())) {
  setObjectName(QStringLiteral("HomeScreen"));
  auto* page = new QWidget;
  auto* pageLayout = new QVBoxLayout(page);
  pageLayout->setContentsMargins(0, 0, 0, 0);
  pageLayout->setSpacing(0);
  pageLayout->addWidget(buildHeader());
  pageLayout->addWidget(buildBody(), 1);
  // Set only after the header and body exist: render() takes a null background_ as the sign that
  // the widgets it writes to are not all there yet.
  background_ = new ThemedBackground(services_.images, page, backgroundColor_);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(background_);

  // With `this` as receiver the connection ends with the screen, although the playback state
  // belongs to the account services.
  connect(services_.accounts.playbackBlock, &PlaybackBlockState::valueChanged, this,
          &HomeScreen::onPlaybackStateChanged);
  // The first render has to follow the building of the widgets. It also puts the fixed texts in
  // place before the rows are read.
  retranslate();
  loadHeader();
  startDetached(loadRows(), "home rows");
}

HomeScreen::~HomeScreen() {
  // The one screen that closes its handle: once the row and trending reads it queued have ended.
  startDetached(closeLease(database_), "home database close");
}

std::shared_ptr<CatalogueDatabase> HomeScreen::database() const {
  return database_->database();
}

QWidget* HomeScreen::buildHeader() {
  auto* header = new QWidget;
  header->setObjectName(QStringLiteral("HomeHeader"));
  auto* row = new QHBoxLayout(header);
  row->setContentsMargins(32, 14, 32, 6);
  row->setSpacing(18);
  logo_ = new QLabel;
  logo_->setObjectName(QStringLiteral("HomeLogo"));
  logo_->setAlignment(Qt::AlignCenter);
  logo_->setStyleSheet(QStringLiteral("background: transparent;"));
  row->addWidget(logo_, 0, Qt::AlignVCenter);

  auto* navContent = new QWidget;
  navContent->setStyleSheet(QStringLiteral("background: transparent;"));
  auto* navRow = new QHBoxLayout(navContent);
  navRow->setContentsMargins(0, 0, 0, 0);
  navRow->setSpacing(10);
  // The order is fixed: the click handlers below and navLabels in render() address the buttons by
  // the same positions 0 to 3.
  const struct {
    const char* name;
    Icon icon;
  } navs[] = {{"HomeNavHome", Icon::home},
              {"HomeNavLive", Icon::liveTv},
              {"HomeNavMovies", Icon::movie},
              {"HomeNavSeries", Icon::videoCollection}};
  for (const auto& nav : navs) {
    auto* button = new QPushButton;
    button->setObjectName(QString::fromLatin1(nav.name));
    button->setCursor(Qt::PointingHandCursor);
    button->setIconSize(QSize(20, 20));
    // render() reads this back to draw the icon again, since the ink colour is baked into the
    // pixmap.
    button->setProperty("homeIcon", int(nav.icon));
    auto* panel = new HighlightPanel(button, 14);
    // Button and panel are appended together, so one index serves both lists in render().
    navButtons_ << button;
    navPanels_ << panel;
    navRow->addWidget(panel);
  }
  navRow->addStretch(1);
  // The current page: tapping it does nothing.
  connect(navButtons_[1], &QPushButton::clicked, this, [this] { open(routes_.library->liveTvScreen()); });
  connect(navButtons_[2], &QPushButton::clicked, this, [this] { open(routes_.titles->moviesScreen()); });
  connect(navButtons_[3], &QPushButton::clicked, this, [this] { open(routes_.titles->seriesScreen()); });
  // The buttons sit in a scroll area so that a narrow window can scroll them instead of cutting
  // them off.
  auto* navArea = new QScrollArea;
  navArea->setFrameShape(QFrame::NoFrame);
  navArea->setWidgetResizable(true);
  navArea->setStyleSheet(QStringLiteral("QScrollArea { background: transparent; }"));
  // Without this the viewport would paint its own background over the themed one.
  navArea->viewport()->setAutoFillBackground(false);
  navArea->setWidget(navContent);
  navRail_ = new ScrollRail(navArea);
  row->addWidget(navRail_, 1, Qt::AlignVCenter);
  return header;
}

QWidget* HomeScreen::buildBody() {
  body_ = new QScrollArea;
  body_->setObjectName(QStringLiteral("HomeBody"));
  body_->setFrameShape(QFrame::NoFrame);
  body_->setWidgetResizable(true);
  // The content follows the viewport's width, so the page itself scrolls only vertically.
  body_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  body_->setStyleSheet(QStringLiteral("QScrollArea { background: transparent; }"));
  body_->viewport()->setAutoFillBackground(false);
  bodyContent_ = new QWidget;
  bodyContent_->setStyleSheet(QStringLiteral("background: transparent;"));
  // The layout belongs to bodyContent_, so addWidget() makes bodyContent_ the parent of the
  // widgets created below without one, and they are deleted with it.
  auto* column = new QVBoxLayout(bodyContent_);
  column->setContentsMargins(32, 12, 32, 32);
  column->setSpacing(0);

  greeting_ = new QLabel;
  greeting_->setObjectName(QStringLiteral("HomeGreeting"));
  greeting_->setStyleSheet(QStringLiteral("color: #A0A0A0; font-size: 15px;"));
  column->addWidget(greeting_);
  titleText_ = new QLabel;
  titleText_->setObjectName(QStringLiteral("HomeTitle"));
  titleText_->setStyleSheet(QStringLiteral("color: white;"));
  column->addWidget(titleText_);
  column->addSpacing(18);

  auto* tiles = new QWidget;
  auto* flow = new HomeFlowLayout(14, tiles);
  // A tile is known by its position: the click handlers below and tileLabels in render() use the
  // same order as these two arrays.
  const Icon icons[] = {Icon::searchTile, Icon::sync, Icon::replay, Icon::account, Icon::settings};
  const char* names[] = {"HomeTileSearch", "HomeTileRefresh", "HomeTileReplay", "HomeTileAccount",
                         "HomeTileSettings"};
  for (int i = 0; i < 5; ++i) {
    auto* tile = new HomeActionTile(icons[i]);
    tile->setObjectName(QString::fromLatin1(names[i]));
    flow->addWidget(tile);
    tiles_ << tile;
  }
  connect(tiles_[0], &QAbstractButton::clicked, this,
          [this] { open(routes_.library->searchScreen(QString(), SearchMediaFilter::all)); });
  connect(tiles_[1], &QAbstractButton::clicked, this,
          [this] { startDetached(confirmRefresh(false), "home catalogue refresh"); });
  connect(tiles_[2], &QAbstractButton::clicked, this, [this] { open(routes_.library->replayScreen()); });
  connect(tiles_[3], &QAbstractButton::clicked, this, [this] { open(routes_.accountInfoScreen()); });
  connect(tiles_[4], &QAbstractButton::clicked, this, [this] { open(routes_.settingsScreen()); });
  column->addWidget(tiles);
  column->addSpacing(28);

  spinner_ = new ProgressSpinner(36, 3, accentColor_);
  spinner_->setObjectName(QStringLiteral("HomeSpinner"));
  column->addWidget(spinner_, 0, Qt::AlignHCenter);
  retry_ = flatTextButton(QStringLiteral("HomeRetry"));
  // Runs the same load as the constructor. A click handler cannot await, so the task is detached.
  connect(retry_, &QPushButton::clicked, this, [this] { startDetached(loadRows(), "home rows"); });
  column->addWidget(retry_, 0, Qt::AlignHCenter);

  QPointer<HomeScreen> self(this);
  // The rows keep this function and ask for the tag when they need it, so a later change of the
  // screen's locale is picked up. Once the screen is gone the tag is empty.
  auto languageTag = [self] { return self ? self->locale().bcp47Name() : QString(); };
  MetadataClient* client = services_.metadata;
  // Captures the metadata client and not the screen, so a lookup can go on after the screen
  // closes; the client must therefore outlive the lookups. The task takes over a share of the
  // artwork object.
  auto startLookup = [client](std::shared_ptr<HomeRowArtwork> artwork) {
    startDetached(loadCardMetadata(std::move(artwork), *client), "home card metadata");
  };
  // The positions 0 to 4 are used again in render(), where titles, item lists and the "see all"
  // actions are matched to the sections by index. A new section has to be added in all of these
  // places.
  for (int i = 0; i < 5; ++i) {
    auto* section = new HomeRowSection(i == 0, *services_.images, languageTag, startLookup);
    sections_ << section;
    column->addWidget(section);
  }
  sections_[0]->setObjectName(QStringLiteral("HomeLiveSection"));
  sections_[1]->setObjectName(QStringLiteral("HomeFavouritesSection"));
  sections_[2]->setObjectName(QStringLiteral("HomeContinueSection"));
  sections_[3]->setObjectName(QStringLiteral("HomeNewSeriesSection"));
  sections_[4]->setObjectName(QStringLiteral("HomeNewMoviesSection"));

  auto openTrending = [self](const TrendingEntry& entry) {
    if (self) startDetached(self->openTrendingItem(entry), "home trending item");
  };
  trendingMovies_ = new TrendingRow(*services_.images, openTrending);
  trendingMovies_->setObjectName(QStringLiteral("HomeTrendingMovies"));
  column->addWidget(trendingMovies_);
  trendingSeries_ = new TrendingRow(*services_.images, openTrending);
  trendingSeries_->setObjectName(QStringLiteral("HomeTrendingSeries"));
  column->addWidget(trendingSeries_);

  // Takes the place of the trending series row when only films have arrived; render() decides
  // between the two.
  placeholder_ = new QWidget;
  placeholder_->setObjectName(QStringLiteral("HomeTrendingSeriesPlaceholder"));
  auto* placeholderColumn = new QVBoxLayout(placeholder_);
  placeholderColumn->setContentsMargins(0, 0, 0, 28);
  placeholderColumn->setSpacing(12);
  placeholderTitle_ = new QLabel;
  placeholderTitle_->setStyleSheet(QStringLiteral("color: white;"));
  placeholderColumn->addWidget(placeholderTitle_);
  auto* inner = new QWidget;
  auto* innerColumn = new QVBoxLayout(inner);
  innerColumn->setContentsMargins(20, 20, 20, 20);
  placeholderProgress_ = new QProgressBar;
  // An empty range turns the bar into a busy indicator without a percentage.
  placeholderProgress_->setRange(0, 0);
  placeholderProgress_->setTextVisible(false);
  placeholderProgress_->setFixedHeight(4);
  innerColumn->addWidget(placeholderProgress_);
  placeholderMessage_ = new QLabel;
  placeholderMessage_->setStyleSheet(QStringLiteral("color: #D0D0D0; font-size: 15px;"));
  innerColumn->addWidget(placeholderMessage_);
  placeholderRetry_ = flatTextButton(QStringLiteral("HomeTrendingRetry"));
  connect(placeholderRetry_, &QPushButton::clicked, this,
          [this] { startDetached(loadTrending(true), "home trending"); });
  innerColumn->addWidget(placeholderRetry_, 0, Qt::AlignLeading);
  placeholderColumn->addWidget(new HighlightPanel(inner, 16));
  column->addWidget(placeholder_);

  emptyNote_ = new QLabel;
  emptyNote_->setObjectName(QStringLiteral("HomeEmptyNote"));
  emptyNote_->setAlignment(Qt::AlignCenter);
  emptyNote_->setStyleSheet(QStringLiteral("color: #C8C8C8; font-size: 16px; padding: 24px;"));
  column->addWidget(emptyNote_);
  // Takes up the spare height, so that a page with few visible rows stays at the top.
  column->addStretch(1);
  // The scroll area becomes the owner here. The content must already have its layout at this
  // point, or it would not be sized properly.
  body_->setWidget(bodyContent_);
  return body_;
}

// render() fetches its texts anew each time, so a language change needs no handling for single
// widgets.
void HomeScreen::retranslate() {
  render();
  onDependenciesChanged();
}

void HomeScreen::showEvent(QShowEvent* event) {
  Screen::showEvent(event);
  // Repeated on each show, because until the screen is placed in a window, window() is the screen
  // itself and its width says nothing about the final scale.
  applyScale();
  // The rest belongs to the first show only; coming back to the page must not repeat it.
  if (shown_) return;
  shown_ = true;
  onDependenciesChanged();
  // Waits for the next turn of the event loop, so the check does not run inside the show event.
  // The timer is bound to this screen and does nothing if the screen is deleted first.
  QTimer::singleShot(0, this, &HomeScreen::checkAutoRefresh);
}

void HomeScreen::resizeEvent(QResizeEvent* event) {
  Screen::resizeEvent(event);
  applyScale();
}

void HomeScreen::changeEvent(QEvent* event) {
  Screen::changeEvent(event);
  // render() works out the label alignment from the direction, so the labels have to be set again.
  if (event->type() == QEvent::LayoutDirectionChange) render();
}

QDialog* HomeScreen::buildRefreshDialog() {
  const Translations t = texts();
  auto* dialog = new QDialog(this);
  dialog->setObjectName(QStringLiteral("HomeRefreshDialog"));
  // The dialog deletes itself once closed, so a caller that waits for it must not use the plain
  // pointer afterwards. Its texts are read once here; render() does not update an open dialog.
  dialog->setAttribute(Qt::WA_DeleteOnClose);
  dialog->setWindowTitle(t.refreshDataQuestion());
  // Qt does not pass a widget's layout direction on to child windows, so the dialog is given it
  // explicitly.
  dialog->setLayoutDirection(layoutDirection());
  dialog->setStyleSheet(QStringLiteral("QDialog { background: #1C1C1C; } QLabel { color: white; }"));
  auto* column = new QVBoxLayout(dialog);
  column->setContentsMargins(24, 22, 24, 18);
  column->setSpacing(14);
  auto* title = new QLabel(t.refreshDataQuestion());
  title->setObjectName(QStringLiteral("HomeRefreshTitle"));
  title->setStyleSheet(QStringLiteral("font-size: 20px; font-weight: 800;"));
  column->addWidget(title);
  auto* message = new QLabel(t.refreshDataMessage());
  message->setObjectName(QStringLiteral("HomeRefreshMessage"));
  message->setWordWrap(true);
  message->setMinimumWidth(380);
  message->setStyleSheet(QStringLiteral("font-size: 14px; color: #D8D8D8;"));
  column->addWidget(message);
  auto* actions = new QHBoxLayout;
  actions->addStretch(1);
  QPushButton* cancel = flatTextButton(QStringLiteral("HomeRefreshCancel"));
  cancel->setText(t.cancel());
  auto* confirm = new QPushButton(t.confirm());
  confirm->setObjectName(QStringLiteral("HomeRefreshConfirm"));
  confirm->setCursor(Qt::PointingHandCursor);
  confirm->setStyleSheet(
      QStringLiteral("QPushButton { background: %1; color: black; border: none;"
                     " border-radius: 16px; min-height: 32px; padding: 0 22px; font-size: 15px;"
                     " font-weight: 800; } QPushButton:focus { border: 2px solid white; }")
          .arg(accentColor_.name(QColor::HexArgb)));
  confirm->setDefault(true);
  // Both buttons close the dialog through its result, so the answer is read from Accepted or
  // Rejected.
  connect(cancel, &QPushButton::clicked, dialog, &QDialog::reject);
  connect(confirm, &QPushButton::clicked, dialog, &QDialog::accept);
  actions->addWidget(cancel);
  actions->addWidget(confirm);
  column->addLayout(actions);
  return dialog;
}

void HomeScreen::applyScale() {
  const double windowWidth = window() ? window()->width() : width();
  const double scale = layoutScale(windowWidth);
  for (HomeRowSection* section : std::as_const(sections_)) section->setScale(scale);
  // The trending rows also take the raw window width, which can change while the scale does not:
  // 1000 and 1200 both give 1.0. That is why they are updated before the early return.
  trendingMovies_->setWindowWidth(windowWidth, scale);
  trendingSeries_->setWindowWidth(windowWidth, scale);
  if (qFuzzyCompare(scale, scale_) && logo_->width() > 0) return;
  scale_ = scale;
  logo_->setFixedSize(qRound(84 * scale), qRound(46 * scale));
  for (HomeActionTile* tile : std::as_const(tiles_)) tile->setScale(scale);
  const int margin = qRound(32 * scale);
  bodyContent_->layout()->setContentsMargins(margin, 12, margin, 32);
  // Font sizes and the logo are computed from scale_ in render(), so this has to come after scale_
  // is set.
  render();
}

// Can be called again after any field changes. It rebuilds the item lists from scratch, and the
// only field it changes is shownLogo_, which spares needless logo loads.
void HomeScreen::render() {
  if (!background_) return;  // still building
  const Translations t = texts();
  const bool arabic = fixedArabic();
  QPointer<HomeScreen> self(this);

  background_->setThemeColor(backgroundColor_);
  background_->setLogoUrl(logoUrl_);
  const QSize logoSize(qRound(84 * scale_), qRound(46 * scale_));
  const double dpr = devicePixelRatioF();
  auto showLogo = [this, logoSize, dpr](const QImage& image) {
    // A null image means no provider logo or a failed load. If the built-in one cannot be read
    // either, the label keeps what it shows.
    QImage shown = image.isNull() ? QImage(kAssetLogo) : image;
    if (shown.isNull()) return;
    // Scales to physical pixels and then marks the pixmap with the ratio: an 84 x 46 box at ratio
    // 2 gets up to 168 x 92 pixels and still takes 84 x 46 on the page.
    QPixmap pixmap =
        QPixmap::fromImage(shown.scaled(logoSize * dpr, Qt::KeepAspectRatio, Qt::SmoothTransformation));
    pixmap.setDevicePixelRatio(dpr);
    logo_->setPixmap(pixmap);
  };
  // The logo box: the provider logo, else (and when it fails) the app's own.
  const QString logoKey = logoUrl_ + QLatin1Char('|') + QString::number(logoSize.width());
  // The width is part of the key, so a new scale draws the logo again. The key is stored before
  // the image arrives, so further renders in the meantime do not start the same load twice.
  if (logoKey != shownLogo_) {
    shownLogo_ = logoKey;
    if (logoUrl_.isEmpty()) {
      showLogo(QImage());
    } else {
      const QString wanted = logoUrl_;
      services_.images->load(wanted, logo_, [self, wanted, showLogo](const QImage& image) {
        // An answer for an earlier address is dropped, so a slow load cannot replace the newer
        // logo. `self` is tested first because showLogo uses the plain `this`.
        if (self && self->logoUrl_ == wanted) showLogo(image);
      });
    }
  }

  // Navigation row: "Home" is the current page.
  const QString navLabels[] = {fixedText(arabic, "Home", "الرئيسية"), t.live(), t.movies(), t.series()};
  for (int i = 0; i < navButtons_.size(); ++i) {
    QPushButton* button = navButtons_[i];
    const bool current = i == 0;
    button->setText(navLabels[i]);
    const QColor ink = current ? QColor(Qt::white) : QColor(255, 255, 255, 179);
    button->setIcon(QIcon(iconPixmap(Icon(button->property("homeIcon").toInt()), 20, ink, dpr)));
    button->setStyleSheet(QStringLiteral("QPushButton { color: %1; background: transparent; border: none;"
                                         " padding: 8px 14px; font-size: %2px; font-weight: 700; }")
                              .arg(ink.name(QColor::HexArgb))
                              .arg(qRound(16 * scale_)));
    navPanels_[i]->setAccentColor(accentColor_);
    navPanels_[i]->setHighlighted(current);
  }

  // Latin names in a right-to-left page still start at its start edge.
  const Qt::Alignment start =
      (isRightToLeft() ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignAbsolute | Qt::AlignVCenter;
  // The side is already resolved from the direction, so AlignAbsolute is needed: without it Qt
  // would mirror AlignRight back to the left in a right-to-left page.
  for (QLabel* label : {greeting_, titleText_, placeholderTitle_, placeholderMessage_})
    label->setAlignment(start);
  greeting_->setText(fixedText(arabic, "Hi, ", "أهلاً، ") + userName_);
  QFont titleFont = titleText_->font();
  titleFont.setPixelSize(qRound(30 * scale_));
  titleFont.setBold(true);
  titleText_->setFont(titleFont);
  titleText_->setText(title_);

  const QString tileLabels[] = {t.search(), t.refresh(), t.replay(), t.account(), t.settings()};
  for (int i = 0; i < tiles_.size(); ++i) {
    tiles_[i]->setText(tileLabels[i]);
    tiles_[i]->setAccentColor(accentColor_);
  }

  spinner_->setColor(accentColor_);
  spinner_->setVisible(isLoading_);
  retry_->setText(fixedText(arabic, "Unable to load content. Retry", "تعذّر تحميل المحتوى. إعادة المحاولة"));
  retry_->setVisible(hasError_);

  // Sections.
  auto channelItem = [self](const Channel& c) {
    // The item keeps its own copy of the channel, because the list it came from can be replaced
    // before the click. Films and series below do the same.
    return HomeRowItem{c.name, c.streamIcon,
                       [self, c] {
                         if (self) startDetached(self->playChannel(c), "home channel");
                       },
                       true, MetadataType::movie};
  };
  auto movieItem = [self](const Movy& m) {
    return HomeRowItem{m.name, m.streamIcon,
                       [self, m] {
                         if (self) self->open(self->routes_.titles->movieDetailsScreen(m));
                       },
                       false, MetadataType::movie};
  };
  auto seriesItem = [self](const Sery& s) {
    return HomeRowItem{s.name, s.cover,
                       [self, s] {
                         if (self) self->open(self->routes_.titles->seriesDetailsScreen(s));
                       },
                       false, MetadataType::series};
  };
  QList<HomeRowItem> live, favourites, continuing, series, movies;
  for (const Channel& c : liveChannels_) live << channelItem(c);
  // The mixed rows are joined by kind and not sorted together: favourites show channels, then
  // films, then series, and the continue row shows films before series.
  for (const Channel& c : favouriteChannels_) favourites << channelItem(c);
  for (const Movy& m : favouriteMovies_) favourites << movieItem(m);
  for (const Sery& s : favouriteSeries_) favourites << seriesItem(s);
  for (const Movy& m : continueMovies_) continuing << movieItem(m);
  for (const Sery& s : continueSeries_) continuing << seriesItem(s);
  for (const Sery& s : newSeries_) series << seriesItem(s);
  for (const Movy& m : newMovies_) movies << movieItem(m);
  const QString titles[] = {t.live(), fixedText(arabic, "Favorites", "المفضلة"), t.continueWatching(),
                            t.newSeries(), t.newMovies()};
  // Same order as sections_ and titles.
  QList<HomeRowItem>* lists[] = {&live, &favourites, &continuing, &series, &movies};
  for (int i = 0; i < sections_.size(); ++i) {
    HomeRowSection* section = sections_[i];
    section->setTitle(titles[i]);
    section->setAccentColor(accentColor_);
    // Has to be read before the next step but one moves the list away; afterwards the list can no
    // longer tell whether the row has items.
    section->setVisible(!lists[i]->isEmpty());
    section->setItems(std::move(*lists[i]));
  }
  // Wraps a maker so that the target screen is built only on a click, and not at all if this
  // screen has gone by then.
  auto seeAll = [self](std::function<QWidget*(HomeScreen&)> make) {
    return [self, make] {
      if (self) self->open(make(*self));
    };
  };
  sections_[0]->setSeeAll(t.all(), seeAll([](HomeScreen& h) { return h.routes_.library->liveTvScreen(); }));
  // The two mixed rows get an empty function and so no target to open.
  sections_[1]->setSeeAll(t.all(), {});
  sections_[2]->setSeeAll(t.all(), {});
  sections_[3]->setSeeAll(t.all(), seeAll([](HomeScreen& h) { return h.routes_.titles->seriesScreen(); }));
  sections_[4]->setSeeAll(t.all(), seeAll([](HomeScreen& h) { return h.routes_.titles->moviesScreen(); }));

  // Trending.
  const QString trendingSeriesTitle = fixedText(arabic, "Trending Series", "المسلسلات الرائجة");
  trendingMovies_->setTitle(fixedText(arabic, "Trending Movies", "الأفلام الرائجة"));
  trendingMovies_->setAccentColor(accentColor_);
  trendingMovies_->setEntries(trending_.movies);
  trendingMovies_->setVisible(!trending_.movies.isEmpty());
  trendingSeries_->setTitle(trendingSeriesTitle);
  trendingSeries_->setAccentColor(accentColor_);
  trendingSeries_->setEntries(trending_.series);
  trendingSeries_->setVisible(!trending_.series.isEmpty());
  // Shown only when there are trending films but no series. With both lists empty, neither the
  // rows nor the placeholder appear.
  placeholder_->setVisible(trending_.series.isEmpty() && !trending_.movies.isEmpty());
  QFont placeholderFont = placeholderTitle_->font();
  placeholderFont.setPixelSize(qRound(21 * scale_));
  placeholderFont.setBold(true);
  placeholderTitle_->setFont(placeholderFont);
  placeholderTitle_->setText(trendingSeriesTitle);
  // showingStoredTrending_ chooses between the two faces of the placeholder: the busy bar while it
  // is set, otherwise the message with its retry button.
  placeholderProgress_->setVisible(showingStoredTrending_);
  placeholderProgress_->setStyleSheet(
      QStringLiteral("QProgressBar { background: rgba(255,255,255,0.10); border: none; border-radius: 2px; }"
                     " QProgressBar::chunk { background: %1; border-radius: 2px; }")
          .arg(accentColor_.name(QColor::HexArgb)));
  placeholderMessage_->setText(
      fixedText(arabic, "Unable to load trending series", "تعذّر تحميل المسلسلات الرائجة"));
  placeholderMessage_->setVisible(!showingStoredTrending_);
  placeholderRetry_->setText(fixedText(arabic, "Retry", "إعادة المحاولة"));
  placeholderRetry_->setVisible(!showingStoredTrending_);

  emptyNote_->setText(fixedText(arabic, "Refresh content to load your library", "حدّث المحتوى لعرض مكتبتك"));
  // Waits until loading has ended without an error, so it does not appear together with the
  // spinner or the retry button. Favourites, continue and trending are not counted, so the note
  // can stand on a page that still shows those rows.
  emptyNote_->setVisible(!isLoading_ && !hasError_ && liveChannels_.isEmpty() && newMovies_.isEmpty() &&
                         newSeries_.isEmpty());
}

}  // namespace torvane
