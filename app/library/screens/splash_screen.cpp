/*
 * Shows a picture while it decides which screen comes next: the login, the library shell or the
 * loading of the catalogue. The first show event starts a chain that runs once, clearing the
 * backend's retry-after state and then calling checkAccount. Each check is a coroutine with its
 * own request number; it either replaces this screen through the navigator or ends with a status
 * text and the Retry button, which starts another check. checking_, lastAccess_ and showStatus_
 * hold the state that refreshStatus turns into the visible panel.
 */
#include "library/screens/splash_screen.h"

#include <QDebug>
#include <QLabel>
#include <QPainter>
#include <QPointer>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

#include "accounts/account_keys.h"
#include "accounts/playback_block_state.h"
#include "core/preference_keys.h"
#include "core/screens/progress_spinner.h"
#include "core/widgets/highlight_panel.h"
#include "core/widgets/navigator.h"
#include "library/screens/library_shell.h"
#include "library/startup/app_services.h"
#include "platform/async.h"
#include "platform/preferences_store.h"

namespace torvane {

namespace {
constexpr int kPanelMaxWidth = 520;
constexpr int kPanelMargin = 32;

// Takes charge of `screen` in both cases: without a navigator it is deleted here, as nobody else
// would own it. `from` may be on its way out afterwards, so callers return without touching it
// again.
void replaceRoute(QWidget* from, QWidget* screen) {
  Navigator* navigator = Navigator::of(from);
  if (!navigator) {
    delete screen;
    return;
  }
  navigator->replace(screen);
}
}  // namespace

SplashScreen::SplashScreen(AppServices& services, QWidget* parent)
    : Screen(parent), services_(services), store_(services.accounts()) {
  setObjectName(QStringLiteral("SplashScreen"));
  background_ = QPixmap(QStringLiteral(":/assets/images/bg_splash.png"));

  auto* column = new QWidget;
  auto* layout = new QVBoxLayout(column);
  layout->setContentsMargins(24, 20, 24, 20);
  layout->setSpacing(0);
  spinner_ = new ProgressSpinner(24, 2, Qt::white);
  layout->addWidget(spinner_, 0, Qt::AlignHCenter);
  spinnerGap_ = new QWidget;
  spinnerGap_->setFixedHeight(12);
  layout->addWidget(spinnerGap_);
  status_ = new QLabel;
  status_->setObjectName(QStringLiteral("SplashStatus"));
  status_->setAlignment(Qt::AlignCenter);
  status_->setWordWrap(true);
  status_->setStyleSheet(QStringLiteral("color: white; font-size: 16px; background: transparent;"));
  layout->addWidget(status_);
  retryGap_ = new QWidget;
  retryGap_->setFixedHeight(12);
  layout->addWidget(retryGap_);
  retry_ = new QPushButton;
  retry_->setObjectName(QStringLiteral("SplashRetry"));
  retry_->setCursor(Qt::PointingHandCursor);
  layout->addWidget(retry_, 0, Qt::AlignHCenter);
  connect(retry_, &QPushButton::clicked, this, &SplashScreen::checkAccount);

  panel_ = new HighlightPanel(column, 16, this);
  panel_->setBackgroundColor(QColor(0x10, 0x10, 0x10, 0xDD));
  panel_->hide();

  // Needs all the widgets above, the panel included, because it goes on to refreshStatus and
  // placePanel.
  retranslate();
}

SplashScreen::~SplashScreen() = default;

QString SplashScreen::splashStatusText(bool checking, std::optional<SavedAccess> lastAccess, bool arabic) {
  // Having no result yet reads the same as a check in progress.
  if (checking || !lastAccess) {
    return arabic ? QStringLiteral("جاري التحقق من الحساب والاشتراك…")
                  : QStringLiteral("Checking account and subscription…");
  }
  switch (*lastAccess) {
    case SavedAccess::blocked:
      return arabic ? QStringLiteral("الاشتراك غير نشط. يرجى تجديده.")
                    : QStringLiteral("Your subscription is not active. Please renew it.");
    case SavedAccess::invalid:
      return arabic
                 ? QStringLiteral("تعذّر الاتصال بجميع السيرفرات المتاحة. بيانات حسابك محفوظة؛ أعد المحاولة.")
                 : QStringLiteral(
                       "Unable to sign in to any available server. Your account is saved; please retry.");
    // Covers the remaining results, for example backendUnavailable when the stored catalogue
    // belongs to another account.
    default:
      return arabic ? QStringLiteral("تعذّر التحقق من الاشتراك. تأكد من الاتصال وأعد المحاولة.")
                    : QStringLiteral("Unable to verify your subscription. Check your connection and retry.");
  }
}

QString SplashScreen::statusText() const {
  return status_->text();
}

void SplashScreen::retranslate() {
  retry_->setText(isArabic() ? QStringLiteral("إعادة المحاولة") : QStringLiteral("Retry"));
  refreshStatus();
}

// Spinner and Retry exclude each other, each with its own gap. The panel is placed last because
// showing or hiding these parts changes its height.
void SplashScreen::refreshStatus() {
  status_->setText(splashStatusText(checking_, lastAccess_, isArabic()));
  spinner_->setVisible(checking_);
  spinnerGap_->setVisible(checking_);
  retryGap_->setVisible(!checking_);
  retry_->setVisible(!checking_);
  panel_->setVisible(showStatus_);
  placePanel();
}

// Centres the panel near the lower edge. A screen 400 wide gives 400 - 64 = 336; one 1000 wide is
// capped at 520, with the left edge at 240. A screen of 64 or less leaves no room and nothing is
// moved.
void SplashScreen::placePanel() {
  const int width = std::min(kPanelMaxWidth, this->width() - 2 * kPanelMargin);
  if (width <= 0) return;
  QWidget* content = panel_->child();
  // Brings the layout up to date first, so the height below counts only the parts now visible. The
  // status text wraps, so that height depends on the width.
  if (content && content->layout()) content->layout()->activate();
  const int height =
      content && content->hasHeightForWidth() ? content->heightForWidth(width) : panel_->sizeHint().height();
  panel_->setGeometry((this->width() - width) / 2, this->height() - kPanelMargin - height, width, height);
}

void SplashScreen::resizeEvent(QResizeEvent* event) {
  Screen::resizeEvent(event);
  placePanel();
}

void SplashScreen::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.fillRect(rect(), Qt::black);
  if (background_.isNull()) return;
  // Scaled to cover the whole screen, centred.
  const QSizeF size = QSizeF(background_.size()).scaled(QSizeF(this->size()), Qt::KeepAspectRatioByExpanding);
  // The offsets are zero or negative, which cuts the overhang equally on both sides: a 1600 x 900
  // picture on an 800 x 800 screen becomes about 1422 x 800 and starts at x = -311.
  const QRectF target((width() - size.width()) / 2, (height() - size.height()) / 2, size.width(),
                      size.height());
  p.setRenderHint(QPainter::SmoothPixmapTransform);
  p.drawPixmap(target, background_, QRectF(background_.rect()));
}

void SplashScreen::showEvent(QShowEvent* event) {
  Screen::showEvent(event);
  placePanel();
  // A widget can be shown more than once; the chain must start only the first time.
  if (started_) return;
  started_ = true;
  // After the first frame has been painted.
  QTimer::singleShot(0, this, [this] { startDetached(startSplashCheck(), "splash check"); });
}

// The first check waits until the clearing is done. Retry calls checkAccount directly and does not
// clear again.
QCoro::Task<> SplashScreen::startSplashCheck() {
  QPointer<SplashScreen> self(this);
  QCoro::Task<> clearing = services_.backend().clearBackendRetryAfter();
  co_await clearing;
  if (!self) co_return;
  checkAccount();
}

// A new number makes earlier checks stale: if check 1 is still waiting when this is called again,
// checkRequest_ becomes 2 and check 1 stops at its next comparison.
void SplashScreen::checkAccount() {
  startDetached(runAccountCheck(++checkRequest_), "splash account check");
}

// Created on first need, then shared between the checks of this screen and the library shell it
// opens.
std::shared_ptr<AccountAccessChecker> SplashScreen::checker() {
  if (!checker_) checker_ = std::make_shared<AccountAccessChecker>(services_.accounts());
  return checker_;
}

QCoro::Task<> SplashScreen::runAccountCheck(quint64 request) {
  QPointer<SplashScreen> self(this);
  checking_ = true;
  lastAccess_.reset();
  refreshStatus();

  const std::optional<AccountRecord> account = store_.loadCurrentAccount();
  if (!account) {
    openLogin();
    co_return;
  }
  QCoro::Task<> restoring = services_.playbackBlock().restoreAccountBlockState(*account);
  co_await restoring;
  // When the screen is gone or a newer check has started, this one may neither open a screen nor
  // change the status.
  if (!self || request != checkRequest_) co_return;

  const std::optional<QString> catalogueKey = store_.prefs().getString(PreferenceKeys::catalogAccountKey);
  // A catalogue with no recorded account counts as this account's own; only a different key makes
  // it foreign.
  const bool ownCatalogue = !catalogueKey || *catalogueKey == accountKey(*account);
  const bool loaded = store_.isInitialDataLoaded();
  // Reads the flag and clears it in one step: true for the first check that gets this far, false
  // for each later one. A check that ended above does not use it up.
  const bool refreshAllowed = std::exchange(firstCheck_, false);

  // With the account's own catalogue loaded, the shell opens without an access check here, and the
  // status panel has not been switched on yet.
  if (loaded && ownCatalogue) {
    openLibraryShell(*account, refreshAllowed);
    co_return;
  }

  showStatus_ = true;
  refreshStatus();

  // The checker must outlive the check even when the splash goes away meanwhile.
  const std::shared_ptr<AccountAccessChecker> accessChecker = checker();
  AccountCheckOptions options;
  options.allowRefresh = refreshAllowed;
  options.migrateLegacy = true;
  QCoro::Task<SavedAccess> checking = accessChecker->checkAccountAccess(*account, options);
  const SavedAccess access = co_await checking;
  if (!self || request != checkRequest_) co_return;
  qInfo().noquote() << "Splash account check:" << savedAccessName(access);

  // An unreachable backend does not shut out an account whose catalogue is its own. It is marked
  // offline before the shell is created, and the shell gets both refresh and recheck switched off.
  if (access == SavedAccess::backendUnavailable && ownCatalogue) {
    services_.playbackBlock().markAccountOffline(*account);
    openLibraryShell(*account, false, /*recheckOnOpen=*/false);
    co_return;
  }
  if (access == SavedAccess::allowed) {
    replaceRoute(this, services_.routes().startupCatalogueLoading());
    co_return;
  }
  // The other results keep the user here: the spinner gives way to the reason and the Retry
  // button.
  checking_ = false;
  lastAccess_ = access;
  refreshStatus();
}

void SplashScreen::openLibraryShell(const AccountRecord& account, bool allowRefresh, bool recheckOnOpen) {
  replaceRoute(this, new LibraryShell(services_, account, checker(), allowRefresh, recheckOnOpen));
}

void SplashScreen::openLogin() {
  replaceRoute(this, services_.routes().loginScreen());
}

}  // namespace torvane
