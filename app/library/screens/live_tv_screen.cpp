/*
 * Builds the live TV page and keeps it in step with a LiveTvScreenState. Input from the panes, the
 * search field and the window goes into the state, mostly as detached coroutines, and its change
 * signal comes back to render(), which gives the widgets what the state now holds. Geometry is
 * separate: the body reports its own resizes to layoutBody(). Loading starts once, through
 * startWhenViewReady(), when the video view can draw or the page has settled for no preview. The
 * state holds a raw pointer to the player, so the destructor takes the state down first.
 */
#include "library/screens/live_tv_screen.h"

#include <QAction>
#include <QApplication>
#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>
#include <QWindowStateChangeEvent>

#if defined(__GLIBC__)
#include <malloc.h>
#endif

#include "accounts/playback_block_state.h"
#include "core/responsive_sizes.h"
#include "core/screens/progress_spinner.h"
#include "core/screens/round_back_button.h"
#include "core/widgets/navigator.h"
#include "core/widgets/snack_bar_host.h"
#include "core/widgets/themed_background.h"
#include "library/livetv/live_tv_layout.h"
#include "library/livetv/live_tv_screen_state.h"
#include "library/preview/channel_preview.h"
#include "library/startup/app_services.h"
#include "library/widgets/live_tv_category_pane.h"
#include "library/widgets/live_tv_painting.h"
#include "library/widgets/live_tv_preview_pane.h"
#include "library/widgets/programme_guide_view.h"
#include "platform/async.h"
#include "player/video_player.h"
#include "player/widgets/player_video_surface.h"
#include "player/widgets/video_view.h"

namespace torvane {

namespace {

// The body below the header: lays out its three panes by the page's size rules.
class LiveTvBody : public QWidget {
 public:
  // Set by the screen to its layoutBody(). Until then it is empty and resizes are ignored, since
  // the panes may not exist yet.
  std::function<void()> onResize;

 protected:
  void resizeEvent(QResizeEvent*) override {
    if (onResize) onResize();
  }
};

// The guide area's failure view: an error icon over the retry button.
class LiveTvErrorView : public QWidget {
 public:
  QColor theme;

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter painter(this);
    // The 56 px icon is centred across and ends 18 px above the middle (74 - 56). layoutBody()
    // puts the retry button 6 px below the middle, which leaves 24 px between them.
    const QRect icon(width() / 2 - 28, height() / 2 - 74, 56, 56);
    drawLiveTvGlyph(painter, LiveTvGlyph::error, icon, theme);
  }
};

}  // namespace

// The order matters: the player exists before the view made for it, the state before the signals
// connected to it, and every child widget before retranslate(), because that runs render(), which
// uses nearly all of them.
LiveTvScreen::LiveTvScreen(AppServices& services, PlayerRoutes& players, PreviewPlayerFactory previewFactory,
                           QWidget* parent)
    : Screen(parent), services_(services), players_(players), database_(createScreenDatabase()) {
  setObjectName(QStringLiteral("LiveTvScreen"));
  // The whole factory is replaced, so a view maker given without a player maker is dropped too.
  if (!previewFactory.makePlayer) previewFactory = PreviewPlayerFactory::headless();
  player_ = previewFactory.makePlayer();
  QWidget* video = previewFactory.makeView ? previewFactory.makeView(player_.get()) : nullptr;

  // The state keeps these callbacks and may call them from a running job, so they hold a guarded
  // pointer and test it instead of capturing a bare this.
  QPointer<LiveTvScreen> self(this);
  PlaybackBlockState& block = services_.playbackBlock();
  LiveTvScreenState::Dependencies deps;
  deps.accounts = services_.accounts();
  deps.database = database_;
  deps.previewPlayer = player_.get();
  deps.ensurePlaybackAllowed = [self, &block] {
    // A screen that is gone answers no, so the caller does not go on to open a stream for it.
    if (!self) return false;
    return block.ensurePlaybackAllowed(self->isArabic(), [self](const QString& text) {
      if (self) showSnackBar(self, text, SnackBarBehavior::waitBehind);
    });
  };
  PlayerRoutes* routes = &players_;
  deps.pushLivePlayer = [self, routes](LivePlayerRequest request) {
    return pushPlayer(self, routes, std::move(request));
  };
  state_ = new LiveTvScreenState(std::move(deps), this);

  // Page: themed background, header, body.
  content_ = new QWidget;
  background_ = new ThemedBackground(&services_.artworkImages(), content_,
                                     QColor::fromRgba(LiveTvScreenState::kDefaultDarkColour));
  auto* page = new QVBoxLayout(this);
  page->setContentsMargins(0, 0, 0, 0);
  page->addWidget(background_);
  auto* column = new QVBoxLayout(content_);
  column->setSpacing(LiveTvLayout::kGap);

  auto* header = new QHBoxLayout;
  header->setSpacing(14);
  back_ = makeRoundBackButton(QStringLiteral("LiveTvBack"));
  connect(back_, &QPushButton::clicked, this, [this] {
    if (Navigator* navigator = Navigator::of(this)) navigator->pop();
  });
  header->addWidget(back_);
  title_ = new QLabel;
  title_->setTextFormat(Qt::PlainText);
  title_->setObjectName(QStringLiteral("LiveTvTitle"));
  // Ignored lets the title shrink below the width of its text, so a long title is cut instead of
  // forcing the header wider than the page.
  title_->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
  header->addWidget(title_, 1);
  search_ = new FramedLineEdit;
  search_->setObjectName(QStringLiteral("LiveTvSearch"));
  search_->setFixedHeight(LiveTvLayout::kSearchFieldHeight);
  search_->setClearButtonEnabled(true);
  {
    QPixmap glyph(40, 40);
    glyph.fill(Qt::transparent);
    QPainter painter(&glyph);
    drawLiveTvGlyph(painter, LiveTvGlyph::search, QRectF(8, 8, 24, 24), QColor(255, 255, 255, 170));
    // Ended by hand so that nothing is painting on the pixmap any more when the icon copies it.
    painter.end();
    search_->addAction(QIcon(glyph), QLineEdit::LeadingPosition);
  }
  connect(search_, &QLineEdit::textChanged, state_, &LiveTvScreenState::setSearchText);
  header->addWidget(search_);
  column->addLayout(header);

  auto* body = new LiveTvBody;
  body_ = body;
  body_->setObjectName(QStringLiteral("LiveTvBody"));
  column->addWidget(body_, 1);
  categories_ = new LiveTvCategoryPane(body_);
  // The video widget is null when the factory made no view; the pane is built all the same.
  preview_ = new LiveTvPreviewPane(video, body_);
  guideArea_ = new QWidget(body_);
  guide_ = new ProgrammeGuideView(&services_.artworkImages(), guideArea_);
  spinner_ = new ProgressSpinner(40, 3, QColor::fromRgba(LiveTvScreenState::kDefaultThemeColour), guideArea_);
  auto* error = new LiveTvErrorView;
  error->setParent(guideArea_);
  error_ = error;
  retry_ = new QPushButton(error_);
  retry_->setObjectName(QStringLiteral("LiveTvRetry"));
  retry_->setCursor(Qt::PointingHandCursor);
  connect(retry_, &QPushButton::clicked, this, [this] { startDetached(state_->retry(), "live TV retry"); });
  body->onResize = [this] { layoutBody(); };

  connect(categories_, &LiveTvCategoryPane::allChannelsChosen, this,
          [this] { startDetached(state_->selectCategory(std::nullopt), "live TV category"); });
  connect(categories_, &LiveTvCategoryPane::favouritesChosen, this,
          [this] { startDetached(state_->showFavourites(), "live TV favourites"); });
  connect(categories_, &LiveTvCategoryPane::categoryChosen, this, [this](const ChannelCategory& category) {
    startDetached(state_->selectCategory(category), "live TV category");
  });
  connect(preview_, &LiveTvPreviewPane::favouriteRequested, this,
          [this] { startDetached(state_->toggleFavourite(), "live TV favourite"); });
  // The signal carries no channel, so the state's selection is opened; with nothing selected the
  // request is ignored.
  connect(preview_, &LiveTvPreviewPane::openRequested, this, [this] {
    if (const std::optional<Channel> selected = state_->selectedChannel())
      startDetached(state_->openFullScreen(*selected), "live TV full screen");
  });
  connect(guide_, &ProgrammeGuideView::rowTapped, this,
          [this](const Channel& channel) { startDetached(state_->onChannelTap(channel), "live TV tap"); });
  connect(state_, &LiveTvScreenState::changed, this, &LiveTvScreen::render);
  // The state carried by the signal is passed over on purpose: effectiveState() also looks at
  // whether this window is minimised.
  connect(qApp, &QGuiApplication::applicationStateChanged, this,
          [this] { applyApplicationState(effectiveState()); });

  retranslate();
  startWhenViewReady();
}

LiveTvScreen::~LiveTvScreen() {
  // Runs while the player, the widgets and the database handle all still exist, because the state
  // was given access to each of them.
  state_->dispose();
  // The player goes after the state (its jobs end at their next check); the view goes with the
  // widgets. The handle closes once its queued statements have ended.
  guide_->setChannels(ChannelListView());  // the last hold on the channel list but the state's
  delete state_;
  // render() returns at once on a null state, so it cannot read the deleted object.
  state_ = nullptr;
  // The handle moves into the detached task, which can then outlive the screen while it closes.
  startDetached(closeCatalogueDatabase(std::move(database_)), "live TV database close");
#if defined(__GLIBC__)
  // The channel list of a large catalogue is tens of megabytes in small blocks, most of them made
  // on the database thread: without a trim the allocator keeps them all after the page closes.
  malloc_trim(0);
#endif
}

QAbstractButton* LiveTvScreen::backButton() const {
  return back_;
}

// No stream may open before the view's render context exists. A view that cannot draw (or no
// view for a player that needs one: no OpenGL here) leaves the page without a preview: the
// preview player goes (its jobs end at their next check) and the channels and guide load all
// the same.
void LiveTvScreen::startWhenViewReady() {
  // Null when the factory made no view or a widget of another type. The cases below tell apart a
  // player that needs a view and one that does not.
  auto* view = qobject_cast<VideoView*>(preview_->card()->findChild<VideoView*>());
  // Used both at once and as the timeout. The started_ flag lets either this or renderReady start
  // the state, and whichever comes second does nothing.
  const auto startWithoutPreview = [this] {
    if (started_) return;
    qWarning() << "Live TV preview: the video view cannot draw; no preview";
    started_ = true;
    // The player goes before init(), so loading begins with no preview player in place.
    player_.reset();
    state_->init();
  };
  // A player that does not render to a view, such as a headless one, passes this test and starts
  // directly at the end of the method.
  if (!view && player_ && player_->rendersToView()) {
    startWithoutPreview();
    return;
  }
  if (view && !view->isRenderReady()) {
    connect(view, &VideoView::renderReady, this, [this] {
      if (started_) return;
      started_ = true;
      state_->init();
    });
    // With this as its context the timer is dropped if the screen goes first, so the lambda never
    // runs on a destroyed screen.
    QTimer::singleShot(PlayerVideoSurface::kRenderWait, this, startWithoutPreview);
    return;
  }
  started_ = true;
  state_->init();
}

// Static, with the screen as a guarded pointer, so the coroutine does not depend on this staying
// alive while it waits for the pushed route. A screen that is gone or sits in no navigator ends
// the task with nothing opened.
QCoro::Task<> LiveTvScreen::pushPlayer(QPointer<LiveTvScreen> screen, PlayerRoutes* players,
                                       LivePlayerRequest request) {
  if (!screen) co_return;
  Navigator* navigator = Navigator::of(screen);
  if (!navigator) co_return;
  QCoro::Task<QVariant> pushing = navigator->push(players->livePlayer(std::move(request)));
  (void)co_await pushing;
}

// The application state speaks for the whole process and can stay active while this one window is
// minimised, so the window's own flag is tested first and wins.
Qt::ApplicationState LiveTvScreen::effectiveState() const {
  if (QWidget* top = window(); top && (top->windowState() & Qt::WindowMinimized))
    return Qt::ApplicationHidden;
  return qApp->applicationState();
}

void LiveTvScreen::applyApplicationState(Qt::ApplicationState state) {
  state_->onLifecycleChange(state);
}

// The top-level window is known for certain only once the screen is shown, and it changes if the
// screen is moved to another one. Each show therefore compares it with the watched window and
// moves the event filter when they differ.
void LiveTvScreen::showEvent(QShowEvent* event) {
  Screen::showEvent(event);
  QWidget* top = window();
  if (top != watchedWindow_) {
    // The guarded pointer is null if the old window was destroyed, and then there is no filter to
    // remove.
    if (watchedWindow_) watchedWindow_->removeEventFilter(this);
    watchedWindow_ = top;
    if (top && top != this) top->installEventFilter(this);
  }
}

// Only listens: the window state change is passed on to the base class like any other event, so
// the window still handles it.
bool LiveTvScreen::eventFilter(QObject* watched, QEvent* event) {
  if (watched == watchedWindow_ && event->type() == QEvent::WindowStateChange)
    applyApplicationState(effectiveState());
  return Screen::eventFilter(watched, event);
}

// The state gets two of the texts as well, because it builds the request for the full-screen
// player. The guide's texts depend on the favourites mode, so they are left to the render() at the
// end.
void LiveTvScreen::retranslate() {
  const Translations t = texts();
  title_->setText(t.liveTv());
  search_->setPlaceholderText(t.searchChannel());
  categories_->setTexts({t.categories(), t.allChannels(), t.favourite()});
  preview_->setTexts({t.preview(), t.selectAChannel(), t.noCategory(), t.livePreviewHint()});
  retry_->setText(t.retry());
  state_->setPlayerTitles(t.allChannels(), t.favourite());
  render();
}

// Padding, title size and search width follow the page's size and are worked out in render(). The
// panes follow through the body's own resize event.
void LiveTvScreen::resizeEvent(QResizeEvent* event) {
  Screen::resizeEvent(event);
  render();
}

// Positions are computed for left-to-right and mirrored by place(). The guide area must be placed
// before its children, whose geometry is read from its rectangle. A body too small for the side
// pane or the preview gives widths and heights of zero, not negative ones.
void LiveTvScreen::layoutBody() {
  const int w = body_->width();
  const int h = body_->height();
  const int pane = qRound(LiveTvLayout::sidePaneWidth(w));
  const int previewHeight = qRound(LiveTvLayout::livePreviewHeight(h));
  const int gap = LiveTvLayout::kGap;
  const int columnLeft = pane + gap;
  const int columnWidth = std::max(0, w - columnLeft);
  const bool rtl = layoutDirection() == Qt::RightToLeft;
  const auto place = [&](QWidget* widget, int x, int y, int width, int height) {
    // Mirrors within the body: with a body 1000 px wide, a 300 px pane at x 0 lands at 700 in a
    // right-to-left layout.
    widget->setGeometry(rtl ? w - x - width : x, y, width, height);
  };
  place(categories_, 0, 0, std::min(pane, w), h);
  place(preview_, columnLeft, 0, columnWidth, previewHeight);
  const int guideTop = previewHeight + gap;
  place(guideArea_, columnLeft, guideTop, columnWidth, std::max(0, h - guideTop));
  guide_->setGeometry(guideArea_->rect());
  error_->setGeometry(guideArea_->rect());
  // The text and the style sheet both change the button's size, so it is measured again before it
  // is centred.
  retry_->adjustSize();
  retry_->move((error_->width() - retry_->width()) / 2, error_->height() / 2 + 6);
  spinner_->move((guideArea_->width() - spinner_->width()) / 2,
                 (guideArea_->height() - spinner_->height()) / 2);
  // Both sizes come from the whole body, not from the smaller guide area.
  guide_->setSizes(qRound(LiveTvLayout::guideChannelColumnWidth(w)),
                   qRound(LiveTvLayout::channelRowHeight(h)));
}

// Runs after each state change, resize and language change, so it must be cheap to repeat. The
// members that remember what was last given keep unchanged values from reaching widgets where a
// repeat costs something.
void LiveTvScreen::render() {
  if (!state_) return;
  const LiveTvScreenState& s = *state_;
  const Translations t = texts();
  const QColor theme = QColor::fromRgba(s.themeColour());
  background_->setThemeColor(QColor::fromRgba(s.darkColour()));
  // The background starts the logo's load again for any call while it has no logo (one that
  // never arrives included), and repaints the whole page: only a new address goes to it.
  if (!logoGiven_ || s.providerLogoUrl() != logoUrl_) {
    // Lets the first address through even if it is empty and so equals the initial logoUrl_.
    logoGiven_ = true;
    logoUrl_ = s.providerLogoUrl();
    background_->setLogoUrl(logoUrl_);
  }

  const QMargins pad = [this] {
    const PagePadding p = responsivePagePadding(width(), height());
    return QMargins(qRound(p.left), qRound(p.top), qRound(p.right), qRound(p.bottom));
  }();
  // Setting margins starts a new layout of the page, and this method also runs on resizes, so
  // equal margins are not set again.
  if (content_->layout()->contentsMargins() != pad) content_->layout()->setContentsMargins(pad);
  const int titleSize = qRound(responsiveTitleSize(width()));
  const int searchWidth = qRound(LiveTvLayout::searchFieldWidth(window() ? window()->width() : width()));
  // Joins everything the block below depends on, for example "#ff8800 28 320" for theme, title
  // size and search width. A new input to those style sheets must be added here too, or its
  // changes will not show.
  const QString styleKey = QStringLiteral("%1 %2 %3").arg(theme.name()).arg(titleSize).arg(searchWidth);
  if (styleKey != styleKey_) {
    // Style sheets are re-applied only when what they depend on changed.
    styleKey_ = styleKey;
    title_->setStyleSheet(
        QStringLiteral("color: white; font-size: %1px; font-weight: 900; font-style: italic;"
                       " background: transparent;")
            .arg(titleSize));
    search_->setFixedWidth(searchWidth);
    search_->setFramedStyleSheet(
        QStringLiteral("QLineEdit { background: rgba(255,255,255,0.07); color: white; font-size: 15px;"
                       " border: 1px solid rgba(255,255,255,0.14); border-radius: 14px; padding: 0 12px; }"
                       " QLineEdit:focus { border: 2px solid %1; }")
            .arg(theme.name()));
    // The sheet names no placeholder or selection colour, so those go through the palette.
    QPalette palette = search_->palette();
    palette.setColor(QPalette::Text, Qt::white);
    palette.setColor(QPalette::PlaceholderText, QColor(255, 255, 255, 120));
    palette.setColor(QPalette::Highlight, theme);
    search_->setPalette(palette);
    retry_->setStyleSheet(
        QStringLiteral("QPushButton { background: %1; color: black; border: none; border-radius: 12px;"
                       " padding: 10px 26px; font-size: 15px; font-weight: 700; }"
                       " QPushButton:focus { border: 2px solid white; }")
            .arg(theme.name()));
  }

  // A keystroke in the search changes only the guide: the panes are told only what changed.
  if (theme != paneTheme_) {
    paneTheme_ = theme;
    categories_->setThemeColour(theme);
    preview_->setThemeColour(theme);
  }
  categories_->setCategories(s.categories());
  categories_->setSelection(s.selectedCategory(), s.favouritesMode());
  // previewShown_ forces the first call: with no channel selected, the state equals the initial
  // remembered values and would look unchanged.
  if (s.selectedChannel() != previewChannel_ || s.selectedIsFavourite() != previewFavourite_ ||
      !previewShown_) {
    previewShown_ = true;
    previewChannel_ = s.selectedChannel();
    previewFavourite_ = s.selectedIsFavourite();
    preview_->setChannel(s.selectedChannel(), s.selectedIsFavourite());
  }

  // The field is a plain QWidget because the view's class is local to this source; the constructor
  // puts nothing else in it, so the cast holds.
  static_cast<LiveTvErrorView*>(error_)->theme = theme;
  spinner_->setColor(theme);
  // At most one of the three is visible: a failure hides both others, and loading hides the guide.
  const bool failed = s.failedStep() != LiveTvScreenState::FailedStep::none;
  error_->setVisible(failed);
  spinner_->setVisible(!failed && s.isLoading());
  guide_->setVisible(!failed && !s.isLoading());
  // During loading the guide is hidden and keeps its old content. The second test is needed
  // because isVisible() is false while a parent is hidden, so a page not yet on screen would
  // otherwise miss its channels.
  if (guide_->isVisible() || !s.isLoading()) {
    guide_->setThemeColour(theme);
    guide_->setFavouritesMode(s.favouritesMode());
    guide_->setTexts({t.noEpg(), t.live(),
                      s.favouritesMode() ? t.noFavouriteChannelsYet() : t.noChannelsFound(),
                      s.favouritesMode() ? t.addChannelsToFavouriteHint() : t.tryAnotherCategoryOrSearch()});
    guide_->setClock(s.clockNow());
    const ChannelListView shown = s.shownChannels();
    // A clock step or new programme data leaves the list as it was, so the guide gets a list only
    // when the view differs.
    if (!shown.isSameView(guide_->shownChannels())) guide_->setChannels(shown);
    guide_->setSelectedStreamId(s.selectedChannel() ? s.selectedChannel()->streamId : QString());
    guide_->setShownEpg(s.shownEpg());
  }
}

}  // namespace torvane
