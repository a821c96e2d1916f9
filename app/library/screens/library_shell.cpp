/*
 * Stacks a banner over the home screen and re-checks the account's access, on the first show if
 * asked to and whenever the banner's button is clicked. The banner follows the playback block
 * state alone: a failed check publishes the account as offline there, and applyBlockState() shows
 * the published value. The state's generation, recorded at the first check, ties the shell to that
 * moment; once it differs, new checks are refused and late results ignored.
 */
#include "library/screens/library_shell.h"

#include <QDebug>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

#include "accounts/account_store.h"
#include "accounts/server_address.h"
#include "core/widgets/icons.h"
#include "core/widgets/navigator.h"
#include "library/startup/app_services.h"
#include "platform/async.h"

namespace torvane {

// A null checker is replaced by one built over the services' accounts.
LibraryShell::LibraryShell(AppServices& services, AccountRecord account,
                           std::shared_ptr<AccountAccessChecker> checker, bool allowRefresh,
                           bool recheckOnOpen, QWidget* parent)
    : Screen(parent),
      services_(services),
      account_(std::move(account)),
      checker_(checker ? std::move(checker) : std::make_shared<AccountAccessChecker>(services.accounts())),
      allowRefresh_(allowRefresh),
      recheckOnOpen_(recheckOnOpen) {
  setObjectName(QStringLiteral("LibraryShell"));

  banner_ = new QWidget;
  banner_->setObjectName(QStringLiteral("AccountBanner"));
  banner_->setAttribute(Qt::WA_StyledBackground);
  // The id selector keeps this background to the banner itself; a rule without a selector would
  // also reach the labels and the button inside it.
  banner_->setStyleSheet(QStringLiteral("#AccountBanner { background: #291A19; }"));
  auto* row = new QHBoxLayout(banner_);
  row->setContentsMargins(16, 10, 16, 10);
  row->setSpacing(12);
  bannerIcon_ = new QLabel;
  row->addWidget(bannerIcon_);
  bannerText_ = new QLabel;
  bannerText_->setObjectName(QStringLiteral("AccountBannerText"));
  bannerText_->setWordWrap(true);
  bannerText_->setStyleSheet(QStringLiteral("color: white; background: transparent;"));
  row->addWidget(bannerText_, 1);
  retry_ = new QPushButton;
  retry_->setObjectName(QStringLiteral("AccountBannerRetry"));
  retry_->setCursor(Qt::PointingHandCursor);
  row->addWidget(retry_);
  // A retry by hand never allows a refresh; only the check on opening passes allowRefresh_.
  connect(retry_, &QPushButton::clicked, this, [this] { recheckAccount(false); });
  banner_->hide();

  // One home screen for the shell's whole life: it keeps its state while the banner comes and goes.
  home_ = services_.routes().homeScreen();
  home_->setObjectName(QStringLiteral("saved-library"));

  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(0);
  column->addWidget(banner_);
  column->addWidget(home_, 1);

  PlaybackBlockState& state = services_.playbackBlock();
  connect(&state, &PlaybackBlockState::valueChanged, this, &LibraryShell::applyBlockState);
  // valueChanged reports only later changes, so this call also applies the current state. It needs
  // the banner's widgets to exist already.
  retranslate();
}

LibraryShell::~LibraryShell() = default;

QString LibraryShell::bannerMessage(bool blocked, bool arabic) {
  if (blocked) {
    return arabic ? QStringLiteral("الاشتراك غير نشط. التشغيل متوقف، والمحتوى المحفوظ متاح للتصفح.")
                  : QStringLiteral(
                        "Subscription inactive. Playback is blocked; your saved library is available.");
  }
  return arabic ? QStringLiteral("تعذّر الاتصال بالسيرفر. محتواك وبيانات حسابك محفوظة.")
                : QStringLiteral("Unable to connect. Your library and account are retained.");
}

void LibraryShell::retranslate() {
  retry_->setText(isArabic() ? QStringLiteral("إعادة المحاولة") : QStringLiteral("Retry"));
  applyBlockState(services_.playbackBlock().value());
}

void LibraryShell::applyBlockState(const AccountPlaybackState& value) {
  // The banner follows the published value whichever account it names.
  const bool show = value.blocked || value.offline;
  if (show) {
    // 255 * 0.7 is 178.5, cut to an alpha of 178.
    const QColor iconColor(255, 255, 255, int(255 * 0.7));
    // Blocked wins when both flags are set: lock icon and subscription text.
    bannerIcon_->setPixmap(iconPixmap(value.blocked ? Icon::lock : Icon::offline, 20, iconColor));
    bannerText_->setText(bannerMessage(value.blocked, isArabic()));
  }
  banner_->setVisible(show);
}

void LibraryShell::showEvent(QShowEvent* event) {
  Screen::showEvent(event);
  if (started_) return;
  started_ = true;
  // The zero timer lets the show event finish first, and is dropped if the shell is destroyed
  // before it fires.
  if (recheckOnOpen_) QTimer::singleShot(0, this, [this] { recheckAccount(allowRefresh_); });
}

// Not a pure query: the first call records the generation, say 4, and later calls hold only while
// it is still 4.
bool LibraryShell::isCurrent() {
  const quint64 now = services_.playbackBlock().generation();
  if (!generation_) generation_ = now;
  return *generation_ == now;
}

void LibraryShell::recheckAccount(bool allowRefresh) {
  if (checking_ || !isCurrent()) return;
  checking_ = true;
  retry_->setEnabled(false);
  startDetached(runRecheck(allowRefresh), "library re-check");
}

QCoro::Task<> LibraryShell::runRecheck(bool allowRefresh) {
  QPointer<LibraryShell> self(this);
  // Read now because account_ is replaced after the check, and the comparison needs the address
  // from before.
  const QString oldServer = normalizeServerUrl(account_.dnsUrl.value_or(QString()));
  // The local copy keeps the checker alive if the shell is destroyed during the await.
  const std::shared_ptr<AccountAccessChecker> checker = checker_;
  AccountCheckOptions options;
  options.isCurrent = [self]() { return self && self->isCurrent(); };
  options.allowRefresh = allowRefresh;
  options.migrateLegacy = true;
  QCoro::Task<SavedAccess> checking = checker->checkAccountAccess(account_, options);
  const SavedAccess access = co_await checking;
  if (!self || !isCurrent()) co_return;
  qInfo().noquote() << "Library re-check:" << savedAccessName(access);

  if (access == SavedAccess::allowed) {
    const AccountStore store(services_.accounts());
    const std::optional<AccountRecord> reloaded = store.loadCurrentAccount();
    if (reloaded) account_ = *reloaded;
    const bool serverChanged = normalizeServerUrl(account_.dnsUrl.value_or(QString())) != oldServer;
    // A shell opened offline over a catalogue that was never loaded loads it now, as the splash
    // would have, instead of leaving the library empty.
    const bool neverLoaded = !store.isInitialDataLoaded();
    if (reloaded && (serverChanged || neverLoaded)) {
      if (Navigator* navigator = Navigator::of(this)) {
        navigator->pushAndClear(services_.routes().startupCatalogueLoading());
        // checking_ stays set, so no second check starts while the shell is being replaced.
        co_return;
      }
    }
  } else if (access != SavedAccess::blocked) {
    // Any outcome but allowed or blocked counts as offline; the banner follows through
    // valueChanged.
    services_.playbackBlock().markAccountOffline(account_);
  }
  checking_ = false;
  retry_->setEnabled(true);
}

}  // namespace torvane
