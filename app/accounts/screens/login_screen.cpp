/*
 * Shows the form for adding a playlist beside the branding and runs one sign-in at a time.
 * submitLogin() checks the fields, sets the busy state and starts runLogin(). That coroutine signs
 * in directly when the server field holds an address, or else looks up a portal code to get the
 * hosts to try. It then stores the session and a playlist entry and has the Navigator replace this
 * screen with the catalogue loading screen. The sign-in can outlive the widget, so the coroutine
 * takes its inputs by value and keeps a QPointer to tell whether the screen still exists.
 */
#include "accounts/screens/login_screen.h"

#include <QBoxLayout>
#include <QDebug>
#include <QEvent>
#include <QLabel>
#include <QPainter>
#include <QPointer>
#include <QPushButton>
#include <QRadialGradient>
#include <QScrollArea>

#include "accounts/account_keys.h"
#include "accounts/backend/provider_code_resolver.h"
#include "accounts/backend/provider_details.h"
#include "accounts/screens/login_text_field.h"
#include "accounts/stored_secret.h"
#include "core/screens/progress_spinner.h"
#include "core/screens/round_back_button.h"
#include "core/screens/screen_routes.h"
#include "core/widgets/navigator.h"
#include "core/widgets/snack_bar_host.h"
#include "platform/async.h"

namespace torvane {

namespace {
const QColor kAccent(0x6D, 0x0B, 0x07);
const QColor kBackground(0x0C, 0x0C, 0x0C);
// From this width on, branding and card stand side by side; below it they are stacked.
constexpr int kWideBreakpoint = 1000;

// Diagnostic lines of the sign-in: fixed texts only (no code, user name, password or address).
void loginLog(const char* line) {
  qInfo().noquote() << QString::fromUtf8(line);
}
}  // namespace

// Creates the widgets once. Sizes that follow the window are left to applyLayout() and translated
// texts to retranslate(), so both run at the end, when the widgets they use exist.
LoginScreen::LoginScreen(AccountServices services, ScreenRoutes& routes, QWidget* parent)
    : Screen(parent),
      routes_(routes),
      providerClient_(QStringLiteral("windows"), *services.backend),
      store_(services) {
  setObjectName(QStringLiteral("LoginScreen"));

  scroll_ = new QScrollArea(this);
  scroll_->setObjectName(QStringLiteral("LoginScroll"));
  scroll_->setWidgetResizable(true);
  scroll_->setFrameShape(QFrame::NoFrame);
  scroll_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  scroll_->setStyleSheet(QStringLiteral("QScrollArea, #LoginContent { background: transparent; }"));
  scroll_->viewport()->setAutoFillBackground(false);

  content_ = new QWidget;
  content_->setObjectName(QStringLiteral("LoginContent"));
  auto* outer = new QVBoxLayout(content_);
  // This stretch and the one below the frame centre it vertically, and both shrink away when the
  // form is taller than the window.
  outer->addStretch(1);
  auto* frame = new QWidget;
  // Branding first, always left to right; the form card follows the interface direction.
  frame->setLayoutDirection(Qt::LeftToRight);
  row_ = new QBoxLayout(QBoxLayout::LeftToRight, frame);
  row_->setContentsMargins(0, 0, 0, 0);
  outer->addWidget(frame, 0, Qt::AlignHCenter);
  outer->addStretch(1);
  scroll_->setWidget(content_);

  // Branding.
  branding_ = new QWidget;
  branding_->setObjectName(QStringLiteral("LoginBranding"));
  auto* brandingLayout = new QVBoxLayout(branding_);
  brandingLayout->setContentsMargins(0, 0, 0, 0);
  brandingLayout->setSpacing(12);
  logo_ = new QLabel;
  logo_->setAccessibleName(QStringLiteral("Torvane"));
  brandingLayout->addWidget(logo_);
  productName_ = new QLabel(QStringLiteral("Torvane"));
  brandingLayout->addWidget(productName_);
  tagline_ = new QLabel;
  tagline_->setObjectName(QStringLiteral("LoginTagline"));
  brandingLayout->addWidget(tagline_);
  accentBar_ = new QWidget;
  accentBar_->setAttribute(Qt::WA_StyledBackground);
  accentBar_->setStyleSheet(QStringLiteral("background: #6D0B07; border-radius: 2px;"));
  brandingLayout->addWidget(accentBar_);
  row_->addWidget(branding_, 0, Qt::AlignVCenter);

  // The form card.
  card_ = new QWidget;
  card_->setObjectName(QStringLiteral("LoginCard"));
  card_->setAttribute(Qt::WA_StyledBackground);
  card_->setStyleSheet(
      QStringLiteral("#LoginCard { background: rgba(20,20,20,0.92); border: 1px solid rgba(255,255,255,0.08);"
                     " border-radius: 20px; }"));
  auto* form = new QVBoxLayout(card_);
  form->setContentsMargins(28, 28, 28, 28);
  form->setSpacing(14);
  header_ = new QLabel;
  header_->setObjectName(QStringLiteral("LoginHeader"));
  header_->setStyleSheet(
      QStringLiteral("color: white; font-size: 20px; font-weight: 700; letter-spacing: 1px;"));
  form->addWidget(header_);
  // Each callback moves the focus to the next field, and the last one submits. The lambdas read
  // the members only when called, so they may name fields that are created further down.
  nameField_ = new LoginTextField(QString(), 52, /*autofocus=*/true, [this] { serverField_->setFocus(); });
  serverField_ = new LoginTextField(QStringLiteral("URL"), 52, false, [this] { userField_->setFocus(); });
  userField_ = new LoginTextField(QString(), 52, false, [this] { passwordField_->setFocus(); });
  passwordField_ = new LoginTextField(QString(), 52, false, [this] {
    if (!busy_) submitLogin();
  });
  passwordField_->setPassword(true);
  for (LoginTextField* field : {nameField_, serverField_, userField_, passwordField_}) form->addWidget(field);
  form->addSpacing(6);
  loginButton_ = new QPushButton;
  loginButton_->setObjectName(QStringLiteral("LoginButton"));
  loginButton_->setCursor(Qt::PointingHandCursor);
  loginButton_->setStyleSheet(QStringLiteral(
      "QPushButton { background: #6D0B07; color: white; border: none; border-radius: 12px;"
      " font-size: 16px; font-weight: 700; }"
      "QPushButton:hover { background: #85140F; } QPushButton:focus { border: 2px solid white; }"));
  auto* buttonLayout = new QHBoxLayout(loginButton_);
  buttonLayout->setContentsMargins(0, 0, 0, 0);
  // Sits in a layout inside the button, in the place of the label, which setBusy() clears while
  // the spinner shows.
  loginSpinner_ = new ProgressSpinner(20, 2, Qt::white);
  buttonLayout->addWidget(loginSpinner_, 0, Qt::AlignCenter);
  loginSpinner_->hide();
  form->addWidget(loginButton_);
  connect(loginButton_, &QPushButton::clicked, this, [this] {
    if (!busy_) submitLogin();
  });
  row_->addWidget(card_, 0, Qt::AlignVCenter);

  auto* screenLayout = new QVBoxLayout(this);
  screenLayout->setContentsMargins(0, 0, 0, 0);
  screenLayout->addWidget(scroll_);

  // A direct child of the screen outside its layout, so it floats over the scroll area and keeps
  // its position when the content scrolls.
  backButton_ = makeRoundBackButton(QStringLiteral("LoginBack"), this);
  backButton_->move(16, 16);
  backButton_->hide();
  connect(backButton_, &QPushButton::clicked, this, [this] { closeCurrentScreen(this); });

  // Qt links the tab order only between widgets of the same window, so this comes after the fields
  // and the button have been placed in the screen.
  setTabOrder(nameField_->input(), serverField_->input());
  setTabOrder(serverField_->input(), userField_->input());
  setTabOrder(userField_->input(), passwordField_->input());
  setTabOrder(passwordField_->input(), loginButton_);

  retranslate();
  applyLayout();
  loadSavedUserCount();
}

LoginScreen::~LoginScreen() = default;

// Decides the branch taken in runLogin(): true means a direct sign-in, false means the text is
// treated as a portal code.
bool LoginScreen::isDirectHostInput(const QString& text) {
  return looksLikeServerAddress(text);
}

// This text and the next two exist in Arabic and English only; with any other interface language
// the English one shows.
QString LoginScreen::loginButtonText(bool arabic) {
  return arabic ? QStringLiteral("دخول") : QStringLiteral("Login");
}

QString LoginScreen::taglineText(bool arabic) {
  return arabic ? QStringLiteral("شاهد واستمتع بالبث.") : QStringLiteral("Stream. Watch. Enjoy.");
}

QString LoginScreen::serviceUnreachableText(bool arabic) {
  return arabic ? QStringLiteral("تعذّر الاتصال بخدمة تسجيل الدخول. أعد المحاولة.")
                : QStringLiteral("Unable to reach the sign-in service. Please try again.");
}

void LoginScreen::retranslate() {
  const Translations t = texts();
  header_->setText(t.addPlaylist());
  nameField_->setLabel(t.playlistName());
  serverField_->setLabel(QStringLiteral("URL"));
  userField_->setLabel(t.username());
  passwordField_->setLabel(t.password());
  tagline_->setText(taglineText(isArabic()));
  // A language change can arrive during a sign-in. The label must then stay empty, or it would
  // appear together with the spinner.
  loginButton_->setText(busy_ ? QString() : loginButtonText(isArabic()));
  // The frame around the card is fixed to left-to-right and the card would inherit that, so it
  // gets the direction of the screen explicitly.
  card_->setLayoutDirection(layoutDirection());
}

void LoginScreen::changeEvent(QEvent* event) {
  // An explicitly set direction no longer follows the parent, so each change has to be passed on
  // to the card here.
  if (event->type() == QEvent::LayoutDirectionChange) card_->setLayoutDirection(layoutDirection());
  Screen::changeEvent(event);
}

// Derives the whole layout from the current width alone, so it can run again on every resize
// without depending on earlier results.
void LoginScreen::applyLayout() {
  const int width = this->width();
  // Grows with the width from 1440 px on and stops at 2160 px. At 1920 px the factor is 1.33,
  // which makes the card 586 px wide and the fields 69 px high; narrower windows keep a factor of
  // 1.
  scale_ = std::clamp(width / 1440.0, 1.0, 1.5);
  const double s = scale_;
  wide_ = width >= kWideBreakpoint;

  auto* outer = static_cast<QVBoxLayout*>(content_->layout());
  const int side = wide_ ? 48 : 24;
  outer->setContentsMargins(side, 32, side, 32);
  row_->setDirection(wide_ ? QBoxLayout::LeftToRight : QBoxLayout::TopToBottom);
  row_->setSpacing(int(wide_ ? 80 * s : 32));
  row_->parentWidget()->setMaximumWidth(int(1080 * s));
  row_->setAlignment(branding_, wide_ ? Qt::AlignVCenter : Qt::AlignHCenter);
  row_->setAlignment(card_, wide_ ? Qt::AlignVCenter : Qt::AlignHCenter);

  // The card gives way to the side margins but never gets narrower than 240 px: a 400 px window
  // leaves 400 - 48 = 352, while a 250 px window would leave 202 and gets 240.
  const int cardWidth = std::max(240, std::min(int(440 * s), width - 2 * side));
  card_->setFixedWidth(cardWidth);
  for (LoginTextField* field : {nameField_, serverField_, userField_, passwordField_}) {
    field->setFieldHeight(int(52 * s));
  }
  loginButton_->setFixedHeight(int(48 * s));

  const int logoExtent = int(120 * s);
  const QPixmap logo(QStringLiteral(":/assets/images/login_logo.png"));
  if (!logo.isNull()) {
    const double ratio = devicePixelRatioF();
    // Scales to device pixels and then records the ratio, so the logo keeps its logical size and
    // stays sharp: at ratio 2 and scale 1, a 240 px image fills 120 px.
    QPixmap scaled =
        logo.scaled(QSize(logoExtent, logoExtent) * ratio, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    scaled.setDevicePixelRatio(ratio);
    logo_->setPixmap(scaled);
  }
  // Set even when the image could not be loaded, so the branding keeps its height.
  logo_->setFixedHeight(logoExtent);
  productName_->setStyleSheet(
      QStringLiteral("color: white; font-weight: 800; font-size: %1px;").arg(int(48 * s)));
  tagline_->setStyleSheet(QStringLiteral("color: #9A9A9A; font-size: %1px;").arg(int(18 * s)));
  accentBar_->setFixedSize(int(56 * s), 4);
  const Qt::Alignment brandAlign = wide_ ? Qt::AlignLeft : Qt::AlignHCenter;
  auto* brandingLayout = static_cast<QVBoxLayout*>(branding_->layout());
  for (QWidget* w : {static_cast<QWidget*>(logo_), static_cast<QWidget*>(productName_),
                     static_cast<QWidget*>(tagline_), accentBar_}) {
    brandingLayout->setAlignment(w, brandAlign);
  }
}

void LoginScreen::resizeEvent(QResizeEvent* event) {
  Screen::resizeEvent(event);
  applyLayout();
}

void LoginScreen::showEvent(QShowEvent* event) {
  Screen::showEvent(event);
  // Keeps the button above the scroll area, which covers the whole screen and would otherwise be
  // able to take its clicks.
  backButton_->raise();
  // Focuses the name field on the first show only, so a later show does not move the focus away
  // from where the user left it.
  if (!focused_) {
    focused_ = true;
    nameField_->input()->setFocus();
  }
}

// Paints two soft glows over the background, visible because the scroll area and its content are
// transparent. Their size follows the longer side: at 1440 x 900 the first is centred at (216,
// 180) with a radius of 792.
void LoginScreen::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.fillRect(rect(), kBackground);
  p.setRenderHint(QPainter::Antialiasing);
  const double extent = std::max(width(), height());
  QRadialGradient glow(QPointF(width() * 0.15, height() * 0.2), extent * 0.55);
  glow.setColorAt(0, QColor(kAccent.red(), kAccent.green(), kAccent.blue(), 110));
  glow.setColorAt(1, Qt::transparent);
  p.fillRect(rect(), glow);
  QRadialGradient low(QPointF(width() * 0.9, height() * 0.95), extent * 0.45);
  low.setColorAt(0, QColor(kAccent.red(), kAccent.green(), kAccent.blue(), 70));
  low.setColorAt(1, Qt::transparent);
  p.fillRect(rect(), low);
}

// With no saved playlist the back button stays hidden. The count is taken once, during
// construction.
void LoginScreen::loadSavedUserCount() {
  savedUserCount_ = int(store_.readSavedPlaylistTexts().size());
  backButton_->setVisible(savedUserCount_ > 0);
}

void LoginScreen::showLoginMessage(const QString& text) {
  // Without a snack bar host the message is dropped silently.
  if (SnackBarHost* host = SnackBarHost::of(this)) {
    host->hideCurrent();
    host->show(text, SnackBarBehavior::replaceCurrent, SnackBarHost::kDurationMs,
               SnackBarStyle::floatingDark);
  }
}

// Locks and unlocks the form in one place. A path of runLogin() that ends with this screen still
// in use must call setBusy(false), or the fields stay disabled.
void LoginScreen::setBusy(bool busy) {
  busy_ = busy;
  for (LoginTextField* field : {nameField_, serverField_, userField_, passwordField_})
    field->setEnabled(!busy);
  loginButton_->setText(busy ? QString() : loginButtonText(isArabic()));
  loginSpinner_->setVisible(busy);
}

// Created at the first sign-in and reused for later attempts. The shared pointer lets a running
// sign-in keep the client after the screen is destroyed.
std::shared_ptr<AccountAuthClient> LoginScreen::authClient() {
  if (!authClient_) authClient_ = std::make_shared<AccountAuthClient>();
  return authClient_;
}

void LoginScreen::submitLogin() {
  // Both the button and the last field lead here, and a second sign-in must not start while one is
  // running.
  if (busy_) return;
  // All four values are trimmed, the password too, so a field holding only spaces counts as empty
  // below.
  const QString name = nameField_->text().trimmed();
  const QString server = serverField_->text().trimmed();
  const QString username = userField_->text().trimmed();
  const QString password = passwordField_->text().trimmed();
  loginLog("🚀 Login started");
  if (name.isEmpty() || server.isEmpty() || username.isEmpty() || password.isEmpty()) {
    showLoginMessage(texts().fillAllFields());
    return;
  }
  // Must come before the coroutine starts. The task runs at once up to its first suspension and
  // may already call setBusy(false); setting busy afterwards would then lock the form for good.
  setBusy(true);
  startDetached(runLogin(name, server, username, password), "login");
}

// The parameters are taken by value so that they live in the coroutine frame. References to the
// locals of submitLogin() would dangle after the first suspension.
QCoro::Task<> LoginScreen::runLogin(QString name, QString server, QString username, QString password) {
  QPointer<LoginScreen> self(this);
  // Held by this frame: the sign-in may outlive the screen.
  const std::shared_ptr<AccountAuthClient> auth = authClient();
  const ProviderCodeResolver resolver(providerClient_);
  const AccountStore store = store_;
  try {
    AccountLoginResult result;
    QString serverName;
    Json details = Json::object();
    // A direct sign-in has no provider details, so details stays an empty object and the server
    // name is a fixed text.
    if (isDirectHostInput(server)) {
      loginLog("🌐 Login branch: direct host/url");
      serverName = QStringLiteral("Torvane");
      result = co_await loginWithDirectUrl(*auth, server, username, password, name, Json::object(),
                                           QStringLiteral("m3u_plus"));
    } else {
      loginLog("🔢 Login branch: portal code");
      const ProviderLookupResult lookup = co_await resolver.lookupProviderCode(server, /*allowRefresh=*/true);
      if (!self) co_return;
      if (!lookup.isSuccess()) {
        // Separates an unreachable lookup service, where trying again may help, from a code that
        // was not accepted.
        showLoginMessage(lookup.backendUnavailable() ? serviceUnreachableText(isArabic())
                                                     : texts().wrongCode());
        setBusy(false);
        co_return;
      }
      loginLog("✅ Provider details loaded from API");
      details = lookup.details();
      serverName = providerServerName(details);
      // The typed text travels along as the provider code, while the hosts to try come from the
      // details that were looked up.
      LoginRequest request;
      request.username = username;
      request.password = password;
      request.playlistName = name;
      request.providerCode = server;
      request.details = details;
      request.serverName = serverName;
      request.streamType = QStringLiteral("m3u_plus");
      result = co_await loginOverProviderHosts(*auth, extractProviderHosts(details), request);
    }
    if (!self) co_return;

    // The success flag alone is not enough, because the code below dereferences result.account.
    if (!result.success || !result.account) {
      showLoginMessage(texts().errorLogin());
      setBusy(false);
      co_return;
    }

    loginLog("Login success; sensitive account data omitted from logs");
    // Holds the message for a failed save instead of showing it at once: whether the failure ends
    // the sign-in is decided below from what the store contains.
    std::optional<QString> saveFailure;
    try {
      co_await store.saveLoginResult(result);
    } catch (const SecretProtectionError&) {
      saveFailure = texts().loginProtectionFailed();
    } catch (...) {
      saveFailure = texts().loginStorageFailed();
    }
    if (saveFailure) {
      // The session is written in one batch before the later steps: when it landed, only a later
      // step failed and the session goes on. When it did not, the loading screen would load
      // whatever account was current before (or none): stop and say what could not be stored.
      const std::optional<AccountRecord> saved = store.loadCurrentAccount();
      if (saved && accountKey(*saved) == accountKey(*result.account) && store.loadPlayerApiUrl()) {
        loginLog("⚠️ saveLoginResult failed; continuing");
      } else {
        loginLog("⚠️ saveLoginResult failed; login stopped");
        // The sign-in stops here with or without a screen; only the message and the unlocking need
        // one.
        if (self) {
          showLoginMessage(*saveFailure);
          setBusy(false);
        }
        co_return;
      }
    }
    if (!self) co_return;

    const AccountRecord& account = *result.account;
    // Has its own try block because the session is already stored at this point: a playlist entry
    // that cannot be saved is logged and the sign-in goes on.
    try {
      SavedPlaylistInput entry;
      entry.playlistName = name;
      // Values returned with the account win, and the typed ones fill the gaps.
      entry.username = account.userName.isEmpty() ? username : account.userName;
      entry.password = account.password.isEmpty() ? password : account.password;
      entry.portalCode = account.providerCode.value_or(QString());
      // In a direct sign-in the typed text is the server address, so that is what this fallback
      // stores as the portal code.
      if (entry.portalCode.isEmpty()) entry.portalCode = server;
      entry.serverAddress = result.host;
      entry.streamType = account.streamType.isEmpty() ? QStringLiteral("m3u_plus") : account.streamType;
      entry.serverName = serverName;
      entry.details = account.serverDetails.value_or(details);
      entry.expireDate = result.userInfo ? result.userInfo->userInfo.expDate : QString();
      store.savePlaylistEntry(entry);
    } catch (...) {
      loginLog("⚠️ Saving the playlist user failed");
    }

    // Reads the session back for the log only; either result leads on to the success message.
    if (store.loadCurrentAccount() && store.loadPlayerApiUrl()) {
      loginLog("💾 Login data saved successfully");
    } else {
      loginLog("⚠️ Verifying saved login data failed");
    }

    showLoginMessage(texts().loginSuccess());
    // Replacing, rather than pushing, keeps the login screen from staying underneath. The
    // coroutine then returns without unlocking the form, since this screen is on its way out.
    // Without a navigator it falls through to the end and unlocks it.
    if (Navigator* navigator = Navigator::of(this)) {
      navigator->replace(routes_.catalogueLoadingScreen(CatalogueLoadingOptions::firstLoad()));
      co_return;
    }
  } catch (...) {
    // Logs the type of the exception and not its message, which could contain an address or other
    // account data.
    qInfo().noquote() << "Login failed unexpectedly:" << currentExceptionTypeName();
    if (self) showLoginMessage(texts().errorLogin());
  }
  // Reached after an unexpected exception or when there was no navigator, so the form can be used
  // again.
  if (self) setBusy(false);
}

}  // namespace torvane
