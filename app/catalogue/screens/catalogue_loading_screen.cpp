/*
 * Builds the loading screen, runs the catalogue load behind it and then navigates away. The first
 * showEvent queues loadCatalogue, whose coroutine runLoad creates a CatalogueRefresh. Its
 * callbacks feed updateLoadStep and applyServerBranding, and its outcome leads to leaveForHome, to
 * the failed state or to nothing further. cancelCatalogueLoad cancels the token and leaves the
 * next screen to runCancel. Both coroutines may outlive the screen, so they hold a QPointer and
 * test it after waiting. State changes become visible through refreshState, which reads the flags,
 * the accent and the scale.
 */
#include "catalogue/screens/catalogue_loading_screen.h"

#include <QDebug>
#include <QKeyEvent>
#include <QLabel>
#include <QLinearGradient>
#include <QPainter>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QTimer>
#include <QVBoxLayout>

#include "accounts/account_keys.h"
#include "core/hex_color.h"
#include "core/widgets/artwork_image_cache.h"
#include "core/widgets/navigator.h"
#include "core/widgets/snack_bar_host.h"
#include "platform/async.h"

namespace torvane {

namespace {
const QColor kPage(0x10, 0x10, 0x10);

QString retryText(bool arabic) {
  return arabic ? QStringLiteral("إعادة المحاولة") : QStringLiteral("Retry");
}

}  // namespace

CatalogueLoadingScreen::CatalogueLoadingScreen(CatalogueLoadingOptions options, Services services,
                                               QWidget* parent)
    : Screen(parent), options_(options), services_(services) {
  // Both pointers are used later without a null check: images in refreshLogo, routes when leaving
  // for home or login.
  Q_ASSERT(services_.routes && services_.images);
  setObjectName(QStringLiteral("CatalogueLoadingScreen"));
  setFocusPolicy(Qt::StrongFocus);
  // This order fixes the indexes used by steps_, rows_, updateLoadStep and retranslate: 0 movies,
  // 1 series, 2 live. The order on screen is different and comes from rows().
  steps_ = {CatalogueLoadStep{LoadSectionType::movies}, CatalogueLoadStep{LoadSectionType::series},
            CatalogueLoadStep{LoadSectionType::live}};

  auto* scroll = new QScrollArea(this);
  scroll->setWidgetResizable(true);
  scroll->setFrameShape(QFrame::NoFrame);
  scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  // The scroll area and its content must stay transparent, or they would cover the tinted
  // background that paintEvent draws on the screen itself.
  scroll->setStyleSheet(QStringLiteral("QScrollArea, #LoadingContent { background: transparent; }"));
  scroll->viewport()->setAutoFillBackground(false);
  auto* content = new QWidget;
  content->setObjectName(QStringLiteral("LoadingContent"));
  auto* outer = new QVBoxLayout(content);
  outer->setContentsMargins(24, 32, 24, 32);
  // Equal stretches above and below centre the column while there is room; in a short window they
  // shrink and the content scrolls.
  outer->addStretch(1);
  column_ = new QWidget;
  auto* column = new QVBoxLayout(column_);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(18);
  outer->addWidget(column_, 0, Qt::AlignHCenter);
  outer->addStretch(1);
  scroll->setWidget(content);

  failedBox_ = new QWidget;
  auto* failedLayout = new QVBoxLayout(failedBox_);
  failedLayout->setContentsMargins(0, 0, 0, 0);
  failedLayout->setSpacing(6);
  failedText_ = new QLabel;
  failedText_->setObjectName(QStringLiteral("LoadFailedText"));
  failedText_->setAlignment(Qt::AlignCenter);
  failedText_->setStyleSheet(QStringLiteral("color: #FFB4AB; font-size: 16px; font-weight: 600;"));
  failedLayout->addWidget(failedText_);
  retry_ = new QPushButton;
  retry_->setObjectName(QStringLiteral("LoadRetry"));
  retry_->setFlat(true);
  retry_->setCursor(Qt::PointingHandCursor);
  retry_->setStyleSheet(QStringLiteral(
      "QPushButton { color: white; background: transparent; border: none; font-size: 15px; font-weight: 700;"
      " padding: 6px 14px; } QPushButton:hover { text-decoration: underline; }"));
  failedLayout->addWidget(retry_, 0, Qt::AlignHCenter);
  connect(retry_, &QPushButton::clicked, this, &CatalogueLoadingScreen::retryCatalogueLoad);
  column->addWidget(failedBox_);

  logo_ = new QLabel;
  logo_->setObjectName(QStringLiteral("LoadingLogo"));
  logo_->setAlignment(Qt::AlignCenter);
  column->addWidget(logo_, 0, Qt::AlignHCenter);

  title_ = new QLabel;
  title_->setObjectName(QStringLiteral("LoadingTitle"));
  title_->setAlignment(Qt::AlignCenter);
  column->addWidget(title_);

  for (int i = 0; i < 3; ++i) rows_[size_t(i)] = new CatalogueLoadStepRow(steps_[size_t(i)].section);
  // Rows are created in index order but laid out in the order of rows(), hence two loops.
  for (CatalogueLoadStepRow* row : rows()) column->addWidget(row);

  exit_ = new QPushButton;
  exit_->setObjectName(QStringLiteral("LoadExit"));
  exit_->setCursor(Qt::PointingHandCursor);
  column->addSpacing(8);
  column->addWidget(exit_);
  connect(exit_, &QPushButton::clicked, this, &CatalogueLoadingScreen::cancelCatalogueLoad);

  toLogin_ = new QPushButton;
  toLogin_->setObjectName(QStringLiteral("LoadToLogin"));
  toLogin_->setCursor(Qt::PointingHandCursor);
  column->addWidget(toLogin_);
  connect(toLogin_, &QPushButton::clicked, this, &CatalogueLoadingScreen::openLogin);

  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(scroll);

  // These three calls touch the labels, rows and buttons, so they have to come after all of those
  // are created.
  retranslate();
  refreshLogo();
  applyScale();
}

CatalogueLoadingScreen::~CatalogueLoadingScreen() {
  // Cancels a running load: its request is aborted and its transaction rolls back.
  if (refresh_) refresh_->abort();
  // The handle closes once the load has let go of it (a transaction ends first).
  if (database_) startDetached(closeCatalogueDatabase(std::move(database_)), "catalogue handle close");
}

double CatalogueLoadingScreen::scaleForWidth(int width) {
  // For example, 1800 px gives 1.25, while 1000 px stays at 1.0 and 3000 px at 1.5.
  return std::clamp(width / 1440.0, 1.0, 1.5);
}

QColor CatalogueLoadingScreen::serverAccentColour(const Json& details) {
  const QColor fallback = QColor::fromRgba(kDefaultAccent);
  if (!details.is_object()) return fallback;
  const Json* colors = nullptr;
  for (const char* key : {"Colors", "colors"}) {
    const auto it = details.find(key);
    // A "Colors" entry that is not an object is passed over and "colors" is tried. Once an object
    // is found the search ends, even if it holds no theme.
    if (it != details.end() && it->is_object()) {
      colors = &*it;
      break;
    }
  }
  if (!colors) return fallback;
  std::optional<QString> theme = jsonText(*colors, "Theme");
  if (!theme) theme = jsonText(*colors, "theme");
  const std::optional<quint32> argb = parseHexColor(theme);
  return argb ? QColor::fromRgba(*argb) : fallback;
}

void CatalogueLoadingScreen::retranslate() {
  const Translations t = texts();
  failedText_->setText(t.failedToLoadData());
  retry_->setText(retryText(isArabic()));
  title_->setText(t.loadingData());
  rows_[0]->setLabel(t.movies());
  rows_[1]->setLabel(t.series());
  rows_[2]->setLabel(t.live());
  exit_->setText(options_.isRefresh ? t.back() : t.cancel());
  toLogin_->setText(isArabic() ? QStringLiteral("دخول") : QStringLiteral("Login"));
  refreshState();
}

// Derives visibility and button style from the current fields, so it can be repeated at will. Call
// it after changing failed_, missingUserData_, accent_ or scale_; the widgets do not follow those
// fields by themselves.
void CatalogueLoadingScreen::refreshState() {
  failedBox_->setVisible(failed_);
  exit_->setVisible(!options_.locked);
  // A locked screen that finds no saved account would otherwise have no way out.
  toLogin_->setVisible(options_.locked && missingUserData_);
  for (QPushButton* button : {exit_, toLogin_}) {
    // Keeps the button text readable on the accent: the default accent has a lightness of about
    // 0.23 and gets white text, an accent above 0.55 gets black.
    const QColor label = accent_.lightnessF() > 0.55 ? Qt::black : Qt::white;
    button->setStyleSheet(
        QStringLiteral("QPushButton { background: %1; color: %2; border: none; border-radius: 12px;"
                       " font-size: 16px; font-weight: 700; min-height: %3px; }"
                       "QPushButton:focus { border: 2px solid rgba(255,255,255,0.8); }")
            .arg(accent_.name(QColor::HexRgb), label.name(QColor::HexRgb))
            .arg(int(48 * scale_)));
  }
  for (CatalogueLoadStepRow* row : rows_) row->setAccent(accent_);
  update();
}

void CatalogueLoadingScreen::refreshLogo() {
  const int extent = int(112 * scale_);
  logo_->setFixedSize(extent, extent);
  logo_->setAccessibleName(QStringLiteral("Torvane"));
  auto setImage = [this, extent](const QImage& image) {
    const double ratio = devicePixelRatioF();
    // Scales to device pixels and then tags the pixmap with the ratio. At ratio 2 a 112 px logo is
    // drawn from 224 px of image and still takes up 112 px of layout.
    QPixmap pixmap = QPixmap::fromImage(image).scaled(QSize(extent, extent) * ratio, Qt::KeepAspectRatio,
                                                      Qt::SmoothTransformation);
    pixmap.setDevicePixelRatio(ratio);
    logo_->setPixmap(pixmap);
  };
  const QImage appLogo(QStringLiteral(":/assets/images/login_logo.png"));
  const QString icon = serverIcon_.value_or(QString());
  // providerCodeIsAddress_ starts as true, so the app's own logo is shown until branding arrives
  // with an icon and a provider code that does not look like an address.
  showsProviderLogo_ = !providerCodeIsAddress_ && !icon.isEmpty();
  if (!showsProviderLogo_) {
    setImage(appLogo);
    return;
  }
  // The image arrives through a callback, and the app logo also stands in when the result is null.
  services_.images->load(icon, this, [this, setImage, appLogo, icon](const QImage& image) {
    if (serverIcon_.value_or(QString()) != icon) return;  // another branding arrived meanwhile
    setImage(image.isNull() ? appLogo : image);
  });
}

void CatalogueLoadingScreen::applyScale() {
  scale_ = scaleForWidth(width());
  // The 48 px are the content's left and right margins of 24 each. A 1440 px window gives a 640 px
  // column, a 500 px window 452, and no window less than 200.
  column_->setFixedWidth(std::max(200, std::min(int(640 * scale_), width() - 48)));
  title_->setStyleSheet(
      QStringLiteral("color: white; font-weight: 800; letter-spacing: 2px; font-size: %1px;")
          .arg(int(24 * scale_)));
  for (CatalogueLoadStepRow* row : rows_) row->setScale(scale_);
  // The buttons' minimum height depends on scale_, so their style sheets are rebuilt here.
  refreshState();
}

void CatalogueLoadingScreen::resizeEvent(QResizeEvent* event) {
  Screen::resizeEvent(event);
  const double before = scale_;
  applyScale();
  // The column width can change on any resize, but the logo depends on the scale alone. Skipping
  // it otherwise avoids a new image request for each resize step.
  if (before != scale_) refreshLogo();
}

void CatalogueLoadingScreen::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.fillRect(rect(), kPage);
  // Tinted from the left by the accent colour.
  QLinearGradient tint(0, 0, width(), 0);
  QColor strong = accent_;
  strong.setAlphaF(0.45);
  QColor soft = accent_;
  soft.setAlphaF(0.08);
  tint.setColorAt(0, strong);
  tint.setColorAt(0.55, soft);
  tint.setColorAt(1, Qt::transparent);
  p.fillRect(rect(), tint);
}

void CatalogueLoadingScreen::keyPressEvent(QKeyEvent* event) {
  // Back navigation: refused while locked, the exit button's action otherwise.
  if (event->key() == Qt::Key_Escape || event->key() == Qt::Key_Back) {
    if (!options_.locked) cancelCatalogueLoad();
    // Accepted even while locked, so that the key does not travel on to a parent widget.
    event->accept();
    return;
  }
  Screen::keyPressEvent(event);
}

void CatalogueLoadingScreen::showEvent(QShowEvent* event) {
  Screen::showEvent(event);
  // A screen can be hidden and shown again; only the first showing starts a load by itself. The
  // zero timer lets showEvent return first, and it is dropped if the screen is destroyed before it
  // fires.
  if (started_) return;
  started_ = true;
  QTimer::singleShot(0, this, &CatalogueLoadingScreen::loadCatalogue);
}

// The percent is always replaced, while an absent optional leaves its field as it was. An index
// outside 0 to 2 is ignored.
void CatalogueLoadingScreen::updateLoadStep(int index, int percent, std::optional<qint64> count,
                                            std::optional<bool> inProgress, std::optional<bool> done) {
  if (index < 0 || index >= 3) return;
  CatalogueLoadStep step = steps_[size_t(index)];
  step.percent = percent;
  if (count) step.count = *count;
  if (inProgress) step.inProgress = *inProgress;
  if (done) step.done = *done;
  steps_[size_t(index)] = step;
  rows_[size_t(index)]->setStep(step);
}

void CatalogueLoadingScreen::resetLoadSteps() {
  failed_ = false;
  for (size_t i = 0; i < steps_.size(); ++i) {
    // Everything but the section returns to its default, so after a failure the bars run back to 0
    // and the icons turn grey.
    steps_[i] = CatalogueLoadStep{steps_[i].section};
    rows_[i]->setStep(steps_[i]);
  }
  refreshState();
}

void CatalogueLoadingScreen::markLoadFailed() {
  failed_ = true;
  // Clearing loading_ is what lets "Retry" through the guard in loadCatalogue.
  loading_ = false;
  refreshState();
}

void CatalogueLoadingScreen::markLoadCancelled() {
  cancelled_ = true;
  cancelToken_.cancel(QString::fromLatin1(kCatalogueRefreshCancelled));
}

void CatalogueLoadingScreen::applyServerBranding(const AccountRecord& account,
                                                 const std::optional<QString>& icon, const QColor& accent) {
  // The fields are set before the two refresh calls because refreshLogo reads the icon and the
  // address flag, and refreshState the accent.
  serverIcon_ = icon;
  providerCodeIsAddress_ = looksLikeServerAddress(account.providerCode.value_or(QString()));
  accent_ = accent;
  refreshLogo();
  refreshState();
}

void CatalogueLoadingScreen::showLoadingMessage(const QString& text) {
  if (SnackBarHost* host = SnackBarHost::of(this)) {
    host->hideCurrent();
    host->show(text, SnackBarBehavior::replaceCurrent);
  }
}

std::shared_ptr<CatalogueDatabase> CatalogueLoadingScreen::database() {
  // Opened on first use and then kept, so a retry works on the same handle. The destructor closes
  // it.
  if (!database_) database_ = createScreenDatabase();
  return database_;
}

void CatalogueLoadingScreen::retryCatalogueLoad() {
  loadCatalogue();
}

void CatalogueLoadingScreen::loadCatalogue() {
  // Only markLoadFailed clears loading_. After any other outcome the flag stays set and further
  // calls do nothing.
  if (loading_) return;
  loading_ = true;
  startDetached(runLoad(), "catalogue load");
}

QCoro::Task<> CatalogueLoadingScreen::runLoad() {
  QPointer<CatalogueLoadingScreen> self(this);
  resetLoadSteps();

  CatalogueRefreshOptions refreshOptions;
  refreshOptions.sectionPauseMs = options_.sectionPauseMs;
  refreshOptions.snapshotWithoutStoredKey = options_.snapshotWithoutStoredKey;
  refreshOptions.loadLock = services_.loadLock;
  auto progress = [self](const CatalogueLoadStepUpdate& u) {
    // An update may arrive after the screen is gone, so the callback goes through the QPointer and
    // not through this.
    if (self) self->updateLoadStep(u.index, u.percent, u.count, u.inProgress, u.done);
  };
  const std::shared_ptr<CatalogueRefresh> refresh =
      CatalogueRefresh::create(database(), services_.accounts, refreshOptions, progress, cancelToken_);
  // The member lets the destructor abort the load; the local pointer keeps the refresh alive in
  // this coroutine while it waits.
  refresh_ = refresh;
  auto branding = [self](const AccountRecord& account) {
    if (!self) return;
    const Json details = account.serverDetails.value_or(Json::object());
    std::optional<QString> icon;
    if (details.is_object()) {
      QString text = jsonTextOrEmpty(details, "Icon");
      // "Icon" wins over "icon", and an empty text counts as no icon at all.
      if (text.isEmpty()) text = jsonTextOrEmpty(details, "icon");
      if (!text.isEmpty()) icon = text;
    }
    self->applyServerBranding(account, icon, serverAccentColour(details));
  };

  QCoro::Task<CatalogueLoadOutcome> loading = refresh->loadCatalogue(branding);
  const CatalogueLoadOutcome outcome = co_await loading;
  // The screen may have been destroyed during the wait. No member may be touched before this test.
  if (!self) co_return;
  switch (outcome) {
    case CatalogueLoadOutcome::missingUserData:
      // The loading flag stays set: the screen stays as it is, the exit the only way out.
      missingUserData_ = true;
      refreshState();
      showLoadingMessage(texts().missingSavedUserData());
      co_return;
    case CatalogueLoadOutcome::stopped:
    case CatalogueLoadOutcome::cancelled:
      // Leaves without a message. After a cancel from this screen, runCancel takes care of the
      // navigation.
      co_return;
    case CatalogueLoadOutcome::failed:
      markLoadFailed();
      if (!cancelled_) showLoadingMessage(texts().failedToLoadData());
      co_return;
    case CatalogueLoadOutcome::completed:
      // The load can finish just after the user cancelled. runCancel is then already leaving, and
      // going home as well would navigate twice.
      if (cancelled_) co_return;
      leaveForHome();
      co_return;
  }
}

void CatalogueLoadingScreen::leaveForHome() {
  Navigator* navigator = Navigator::of(this);
  if (!navigator) return;
  // A plain refresh returns to the screen that opened it, with true for success. The home widget
  // is requested only below this point, so none is created for a screen that merely closes.
  if (options_.isRefresh && !options_.goHomeWhenDone && navigator->canPop()) {
    navigator->pop(true);
    return;
  }
  QWidget* home = services_.routes->homeScreen();
  if (!options_.isRefresh)
    navigator->replace(home);
  else
    navigator->pushAndClear(home);
}

void CatalogueLoadingScreen::cancelCatalogueLoad() {
  // A second press of the exit button or Escape must not start another sign-out or pop another
  // screen.
  if (cancelled_) return;
  markLoadCancelled();
  startDetached(runCancel(), "catalogue load cancel");
}

QCoro::Task<> CatalogueLoadingScreen::runCancel() {
  QPointer<CatalogueLoadingScreen> self(this);
  if (!options_.isRefresh) {
    // Abandoning the first load signs the user out.
    try {
      QCoro::Task<> signingOut = AccountStore(services_.accounts).clearCurrentSession();
      co_await signingOut;
    } catch (...) {
      qWarning().noquote() << "Sign-out after a cancelled first load failed:" << currentExceptionTypeName();
      // Still signed in: stay, shown as failed, so that the exit (or "Retry") can be tried again.
      if (!self) co_return;
      // Undoes the cancellation so that the screen works again: the flag would block the exit
      // button, and the next run is handed cancelToken_, which must not be the cancelled one.
      // markLoadFailed then reopens "Retry".
      cancelled_ = false;
      cancelToken_ = CancelToken();
      markLoadFailed();
      showLoadingMessage(texts().failedToLoadData());
      co_return;
    }
  }
  if (!self) co_return;
  Navigator* navigator = Navigator::of(this);
  if (!navigator) co_return;
  if (navigator->canPop()) {
    // False tells the opener that the load did not complete, as opposed to the true sent by
    // leaveForHome.
    navigator->pop(false);
    co_return;
  }
  // Nothing below (the sign-in started at the splash): the login screen takes its place.
  openLogin();
}

void CatalogueLoadingScreen::openLogin() {
  if (Navigator* navigator = Navigator::of(this)) navigator->pushAndClear(services_.routes->loginScreen());
}

}  // namespace torvane
