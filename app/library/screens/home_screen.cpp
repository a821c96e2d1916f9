#include "library/screens/home_screen.h"

#include <QDebug>
#include <QGridLayout>
#include <QLabel>
#include <QMessageBox>
#include <QPainter>
#include <QPointer>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>
#include <functional>

#include "accounts/playback_block_state.h"
#include "core/widgets/dialogs.h"
#include "core/widgets/navigator.h"
#include "core/widgets/snack_bar_host.h"
#include "library/auto_refresh_reminder.h"
#include "library/startup/app_services.h"
#include "library/startup/main_road.h"
#include "platform/async.h"
#include "platform/clock.h"

namespace torvane {

namespace {
const QColor kPage(0x10, 0x10, 0x10);
}  // namespace

HomeScreen::HomeScreen(AppServices& services, QWidget* parent)
    : Screen(parent), services_(services), store_(services.accounts()), database_(createScreenDatabase()) {
  setObjectName(QStringLiteral("HomeScreen"));

  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(48, 40, 48, 40);
  layout->setSpacing(14);
  greeting_ = new QLabel;
  greeting_->setStyleSheet(
      QStringLiteral("color: #9A9A9A; font-size: 14px; font-weight: 700; letter-spacing: 2px;"));
  layout->addWidget(greeting_);
  accountName_ = new QLabel;
  accountName_->setObjectName(QStringLiteral("HomeAccountName"));
  accountName_->setStyleSheet(QStringLiteral("color: white; font-size: 40px; font-weight: 800;"));
  accountName_->setTextInteractionFlags(Qt::NoTextInteraction);
  layout->addWidget(accountName_);
  serverLine_ = new QLabel;
  serverLine_->setStyleSheet(QStringLiteral("color: #B8B8B8; font-size: 15px;"));
  layout->addWidget(serverLine_);
  layout->addSpacing(18);

  auto* tiles = new QGridLayout;
  tiles->setHorizontalSpacing(18);
  for (int i = 0; i < 3; ++i) {
    auto* tile = new QWidget;
    tile->setObjectName(QStringLiteral("HomeCountTile"));
    tile->setAttribute(Qt::WA_StyledBackground);
    tile->setStyleSheet(
        QStringLiteral("#HomeCountTile { background: rgba(255,255,255,0.06);"
                       " border: 1px solid rgba(255,255,255,0.10); border-radius: 16px; }"));
    tile->setMinimumSize(220, 120);
    auto* tileLayout = new QVBoxLayout(tile);
    tileLayout->setContentsMargins(22, 18, 22, 18);
    auto* value = new QLabel(QStringLiteral("–"));
    value->setStyleSheet(
        QStringLiteral("color: white; font-size: 36px; font-weight: 800; background: transparent;"));
    auto* label = new QLabel;
    label->setStyleSheet(QStringLiteral(
        "color: #B8B8B8; font-size: 13px; font-weight: 700; letter-spacing: 1px; background: transparent;"));
    tileLayout->addWidget(value);
    tileLayout->addWidget(label);
    tileValues_ << value;
    tileLabels_ << label;
    tiles->addWidget(tile, 0, i);
  }
  tiles->setColumnStretch(3, 1);
  layout->addLayout(tiles);

  countsText_ = new QLabel;
  countsText_->setObjectName(QStringLiteral("HomeCounts"));
  countsText_->setStyleSheet(QStringLiteral("color: #8E8E8E; font-size: 13px;"));
  layout->addWidget(countsText_);

  playbackNote_ = new QLabel;
  playbackNote_->setStyleSheet(QStringLiteral("color: #FFB4AB; font-size: 14px;"));
  playbackNote_->hide();
  layout->addWidget(playbackNote_);

  layout->addSpacing(12);
  refresh_ = new QPushButton;
  refresh_->setObjectName(QStringLiteral("HomeRefresh"));
  refresh_->setCursor(Qt::PointingHandCursor);
  refresh_->setStyleSheet(
      QStringLiteral("QPushButton { background: #6D0B07; color: white; border: none; border-radius: 12px; "
                     "padding: 12px 28px;"
                     " font-size: 15px; font-weight: 700; } QPushButton:hover { background: #85140F; }"
                     " QPushButton:focus { border: 2px solid white; }"));
  connect(refresh_, &QPushButton::clicked, this, &HomeScreen::openRefresh);
  auto* actions = new QHBoxLayout;
  actions->setSpacing(12);
  actions->addWidget(refresh_);
  // Until the home screen gets its top bar: the account pages from here.
  const auto pageButton = [&](const char* name, const char* label, std::function<QWidget*()> make) {
    auto* button = new QPushButton(QString::fromLatin1(label));
    button->setObjectName(QString::fromLatin1(name));
    button->setCursor(Qt::PointingHandCursor);
    button->setStyleSheet(
        QStringLiteral("QPushButton { background: rgba(255,255,255,0.08); color: white; border: none;"
                       " border-radius: 12px; padding: 12px 24px; font-size: 15px; font-weight: 700; }"
                       " QPushButton:hover { background: rgba(255,255,255,0.16); }"
                       " QPushButton:focus { border: 2px solid white; }"));
    connect(button, &QPushButton::clicked, this,
            [this, make] { startDetached(runPushed(make()), "library page"); });
    actions->addWidget(button);
    return button;
  };
  accountButton_ =
      pageButton("HomeAccount", "Account", [this] { return services_.routes().accountInfoScreen(); });
  settings_ = pageButton("HomeSettings", "Settings", [this] { return services_.routes().settingsScreen(); });
  playlists_ =
      pageButton("HomePlaylists", "Playlists", [this] { return services_.routes().savedPlaylistsScreen(); });
  actions->addStretch(1);
  layout->addLayout(actions);
  // Until the home screen gets its sections: the library screens from here.
  auto* browse = new QHBoxLayout;
  browse->setSpacing(12);
  actions = browse;
  pageButton("HomeLiveTv", "Live TV", [this] { return services_.routes().liveTvScreen(); });
  pageButton("HomeMovies", "Movies", [this] { return services_.routes().moviesScreen(); });
  pageButton("HomeSeries", "Series", [this] { return services_.routes().seriesScreen(); });
  pageButton("HomeCatchUp", "Catch-up", [this] { return services_.routes().replayScreen(); });
  pageButton("HomeSearch", "Search",
             [this] { return services_.routes().searchScreen(QString(), SearchMediaFilter::all); });
  browse->addStretch(1);
  layout->addLayout(browse);
  layout->addStretch(1);

  PlaybackBlockState& state = services_.playbackBlock();
  connect(&state, &PlaybackBlockState::valueChanged, this, &HomeScreen::applyBlockState);
  applyBlockState(state.value());

  retranslate();
  reload();
}

HomeScreen::~HomeScreen() {
  // The one screen that closes its handle; statements still running finish first.
  startDetached(closeCatalogueDatabase(std::move(database_)), "home database close");
}

QCoro::Task<CatalogueCounts> HomeScreen::readCatalogueCounts(CatalogueDatabase& database) {
  QCoro::Task<QList<QVariantMap>> reading =
      database.rawSelect(QStringLiteral("SELECT (SELECT COUNT(DISTINCT stream_id) FROM channels) AS live,"
                                        " (SELECT COUNT(DISTINCT stream_id) FROM movies) AS movies,"
                                        " (SELECT COUNT(DISTINCT series_id) FROM series) AS series"));
  const QList<QVariantMap> rows = co_await reading;
  CatalogueCounts counts;
  if (!rows.isEmpty()) {
    counts.live = rows.first().value(QStringLiteral("live")).toLongLong();
    counts.movies = rows.first().value(QStringLiteral("movies")).toLongLong();
    counts.series = rows.first().value(QStringLiteral("series")).toLongLong();
  }
  co_return counts;
}

void HomeScreen::reload() {
  startDetached(runReload(++reloadRequest_), "home reload");
}

QCoro::Task<> HomeScreen::runReload(quint64 request) {
  QPointer<HomeScreen> self(this);
  const std::shared_ptr<CatalogueDatabase> database = database_;
  account_ = store_.loadCurrentAccount();
  render();
  std::optional<CatalogueCounts> counts;
  bool failed = false;
  try {
    QCoro::Task<CatalogueCounts> counting = readCatalogueCounts(*database);
    counts = co_await counting;
  } catch (...) {
    qWarning().noquote() << "Home: the catalogue could not be read:" << currentExceptionTypeName();
    failed = true;
  }
  if (!self || request != reloadRequest_) co_return;
  // An unreadable catalogue must not look empty: the counts keep their "–" and the user is told.
  if (failed) showSnackBar(this, texts().failedToLoadData());
  counts_ = counts;
  loaded_ = true;
  render();
  Q_EMIT reloaded();
}

void HomeScreen::retranslate() {
  const Translations t = texts();
  greeting_->setText(t.account());
  tileLabels_[0]->setText(t.liveTv());
  tileLabels_[1]->setText(t.movies());
  tileLabels_[2]->setText(t.series());
  refresh_->setText(t.refresh());
  render();
}

void HomeScreen::render() {
  const Translations t = texts();
  if (account_) {
    accountName_->setText(account_->name.isEmpty() ? account_->userName : account_->name);
    QStringList parts;
    if (!account_->serverName.isEmpty()) parts << account_->serverName;
    parts << t.username() + QStringLiteral(": ") + account_->userName;
    serverLine_->setText(parts.join(QStringLiteral("  ·  ")));
  } else {
    accountName_->setText(QStringLiteral("–"));
    serverLine_->clear();
  }
  if (counts_) {
    const QLocale locale = this->locale();
    tileValues_[0]->setText(locale.toString(counts_->live));
    tileValues_[1]->setText(locale.toString(counts_->movies));
    tileValues_[2]->setText(locale.toString(counts_->series));
    countsText_->setText(QStringList{t.channels() + QStringLiteral(": ") + locale.toString(counts_->live),
                                     t.moviesCount(counts_->movies), t.seriesCount(counts_->series)}
                             .join(QStringLiteral("  ·  ")));
  } else {
    for (QLabel* value : tileValues_) value->setText(QStringLiteral("–"));
    countsText_->clear();
  }
}

void HomeScreen::applyBlockState(const AccountPlaybackState& value) {
  playbackNote_->setVisible(value.blocked);
  if (value.blocked) playbackNote_->setText(PlaybackBlockState::blockedNoticeText(isArabic()));
}

void HomeScreen::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.fillRect(rect(), kPage);
}

void HomeScreen::showEvent(QShowEvent* event) {
  Screen::showEvent(event);
  if (opened_) return;
  opened_ = true;
  QTimer::singleShot(0, this, &HomeScreen::checkAutoRefresh);
}

void HomeScreen::checkAutoRefresh() {
  if (!takeAutoRefreshPrompt(services_.preferences(), Clock::current())) return;
  startDetached(runAutoRefresh(), "auto-refresh reminder");
}

QCoro::Task<> HomeScreen::runAutoRefresh() {
  QPointer<HomeScreen> self(this);
  const Translations t = texts();
  auto* box = new QMessageBox(QMessageBox::Question, t.refreshDataQuestion(), t.refreshDataMessage(),
                              QMessageBox::NoButton, this);
  box->setObjectName(QStringLiteral("AutoRefreshQuestion"));
  QPushButton* yes = box->addButton(t.refresh(), QMessageBox::AcceptRole);
  box->addButton(t.cancel(), QMessageBox::RejectRole);
  box->setAttribute(Qt::WA_DeleteOnClose);
  QCoro::Task<DialogOutcome> asking = openDialog(box);
  const DialogOutcome outcome = co_await asking;
  if (!self || outcome.dismissed || outcome.clicked != yes) co_return;
  QCoro::Task<> refreshing = runRefresh();
  co_await refreshing;
}

void HomeScreen::openRefresh() {
  if (refreshing_) return;
  startDetached(runRefresh(), "catalogue refresh");
}

QCoro::Task<> HomeScreen::runRefresh() {
  QPointer<HomeScreen> self(this);
  Navigator* navigator = Navigator::of(this);
  if (!navigator) co_return;
  refreshing_ = true;
  QCoro::Task<QVariant> pushing =
      navigator->push(services_.routes().catalogueLoadingScreen(CatalogueLoadingOptions::homeRefresh()));
  const QVariant result = co_await pushing;
  if (!self) co_return;
  refreshing_ = false;
  qInfo().noquote() << "Catalogue refresh returned:" << (result.toBool() ? "true" : "false");
  // Whatever the result: the catalogue or the account may have changed.
  reload();
}

QCoro::Task<> HomeScreen::runPushed(QWidget* screen) {
  QPointer<HomeScreen> self(this);
  Navigator* navigator = Navigator::of(this);
  if (!navigator) {
    delete screen;
    co_return;
  }
  QCoro::Task<QVariant> pushing = navigator->push(screen);
  (void)co_await pushing;
  if (!self) co_return;
  reload();
}

}  // namespace torvane
