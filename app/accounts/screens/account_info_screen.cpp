/*
 * Builds the account page and starts a coroutine that fills it in two passes: first from the
 * stored account (colours, logo, user name), then from the user_info reply of the service. Each
 * step sets members and calls refresh(), which pushes them into the widgets together with the
 * sizes derived from the window. loading_ chooses between spinner and panel. The coroutine can
 * outlive the page, so it keeps a QPointer and tests it after the request before it touches
 * members.
 */
#include "accounts/screens/account_info_screen.h"

#include <QBoxLayout>
#include <QDebug>
#include <QLabel>
#include <QPainter>
#include <QPointer>
#include <QPushButton>

#include "accounts/screens/account_info_formatting.h"
#include "accounts/server_address.h"
#include "core/hex_color.h"
#include "core/responsive_sizes.h"
#include "core/screens/progress_spinner.h"
#include "core/widgets/artwork_image_cache.h"
#include "core/widgets/navigator.h"
#include "core/widgets/page_frame.h"
#include "platform/async.h"

namespace torvane {

namespace {

// Returns the first of two key spellings whose value is not null: with "Dark" null and "dark" set,
// the second one counts. A map that is not an object gives nullopt, so callers may pass a null
// Json.
std::optional<QString> textOf(const Json& map, const char* first, const char* second) {
  if (!map.is_object()) return std::nullopt;
  for (const char* key : {first, second}) {
    const auto it = map.find(key);
    if (it != map.end() && !it->is_null()) return jsonText(*it);
  }
  return std::nullopt;
}

// Trimming makes a blank value count as empty, which the isEmpty() fallbacks in loadAccountInfo()
// rely on.
QString field(const Json& info, const char* key) {
  return jsonTextOrEmpty(info, key).trimmed();
}

}  // namespace

AccountInfoScreen::AccountInfoScreen(AccountServices services, ArtworkImageCache& images, QWidget* parent)
    : Screen(parent), store_(services), images_(images) {
  setObjectName(QStringLiteral("AccountInfoScreen"));
  auto* page = new QVBoxLayout(this);
  header_ = new PageHeader(QStringLiteral("AccountInfo"));
  page->addWidget(header_);

  body_ = new PageBody(36, themeColor_);
  scroll_ = makePageScrollArea(QStringLiteral("AccountInfoContent"));
  auto* content = new QWidget;
  content->setObjectName(QStringLiteral("AccountInfoContent"));
  auto* centred = new QVBoxLayout(content);
  centred->setContentsMargins(0, 0, 0, 0);
  panel_ = new AccountDetailsPanel;
  centred->addWidget(panel_, 0, Qt::AlignHCenter | Qt::AlignTop);
  centred->addStretch(1);
  scroll_->setWidget(content);
  body_->addWidget(scroll_);
  page->addWidget(body_, 1);

  // Ends in refresh(), which uses the header, body, scroll area and panel, so all of them must
  // exist by now.
  retranslate();
  // A QCoro task runs at once up to its first suspension, so the stored colours and user name are
  // applied before the constructor returns. That part calls refresh() too, so this has to stay
  // last.
  startDetached(loadAccountInfo(), "account info");
}

AccountInfoScreen::~AccountInfoScreen() {
  cancel_.cancel(QStringLiteral("account page closed"));
}

void AccountInfoScreen::retranslate() {
  header_->title()->setText(texts().account());
  refresh();
}

void AccountInfoScreen::refresh() {
  const double w = width();
  const double h = height();
  const PagePadding padding = responsivePagePadding(w, h);
  layout()->setContentsMargins(int(padding.left), int(padding.top), int(padding.right), 0);
  // Spacing follows the height within limits: 720 px gives 20, 500 px gives the minimum of 16, and
  // 1080 px the maximum of 26.
  static_cast<QVBoxLayout*>(layout())->setSpacing(int(std::clamp(0.028 * h, 16.0, 26.0)));
  header_->title()->setStyleSheet(
      QStringLiteral("color: white; font-weight: 900; font-style: italic; font-size: %1px;")
          .arg(int(responsiveTitleSize(w))));
  scroll_->widget()->layout()->setContentsMargins(0, 0, 0, int(std::clamp(0.026 * h, 16.0, 28.0)));
  // The viewport can have no width before the first layout. The page width then stands in,
  // otherwise the panel would be fixed at zero width.
  const int available = std::max(0, scroll_->viewport()->width());
  panel_->setFixedWidth(std::min(int(responsivePanelMaxWidth(w)), available > 0 ? available : int(w)));
  body_->spinner()->setColor(themeColor_);
  panel_->setDetails(details_, texts(), themeColor_, logo_, int(w), int(h));
  // The panel is filled even while the spinner shows, so clearing loading_ and refreshing is
  // enough to reveal finished content.
  body_->setCurrentWidget(loading_ ? body_->spinnerPage() : scroll_);
  update();
}

void AccountInfoScreen::resizeEvent(QResizeEvent* event) {
  Screen::resizeEvent(event);
  refresh();
}

void AccountInfoScreen::paintEvent(QPaintEvent*) {
  QPainter p(this);
  QColor top = darkColor_;
  top.setAlphaF(0.18);
  QColor middle = darkColor_;
  middle.setAlphaF(0.55);
  // The dark colour goes from 18% opacity at the top to 55% at 45% of the gradient, then to nearly
  // opaque black (alpha 239) at its end. The logo is painted afterwards so that it lies over this
  // backdrop.
  paintPageBackdrop(p, rect(), darkColor_, {{0, top}, {0.45, middle}, {1, QColor(0, 0, 0, int(0.94 * 255))}});
  paintPageLogo(p, rect(), logo_, QSize(520, 520), 0.08);
}

QCoro::Task<> AccountInfoScreen::loadAccountInfo() {
  QPointer<AccountInfoScreen> self(this);
  const std::optional<AccountRecord> account = store_.loadCurrentAccount();
  const QString address = store_.loadPlayerApiUrl().value_or(QString());
  // Anything but a stored object becomes an empty object, so the lookups below simply find nothing
  // and the default colours stay.
  const Json details = account && account->serverDetails && account->serverDetails->is_object()
                           ? *account->serverDetails
                           : Json::object();
  Json colors;
  if (auto it = details.find("Colors"); it != details.end()) {
    colors = *it;
  } else if (auto lower = details.find("colors"); lower != details.end()) {
    colors = *lower;
  }
  if (const auto dark = parseHexColor(textOf(colors, "Dark", "dark"))) darkColor_ = QColor::fromRgba(*dark);
  if (const auto theme = parseHexColor(textOf(colors, "Theme", "theme")))
    themeColor_ = QColor::fromRgba(*theme);
  logoUrl_ = textOf(details, "Icon", "icon").value_or(QString());
  const QString username = account ? account->userName : QString();
  const QString password = account ? account->password : QString();
  details_.username = username;
  if (!logoUrl_.trimmed().isEmpty()) {
    // The logo arrives independently of the account request. A null image leaves logo_ as it was.
    images_.load(logoUrl_, this, [self](const QImage& image) {
      if (!self || image.isNull()) return;
      self->logo_ = image;
      self->refresh();
    });
  }
  // First pass: the spinner is still up, now in the stored theme colour.
  refresh();

  // Without an address and both credentials there is nothing to request, so the page leaves the
  // spinner and shows what the store gave.
  if (address.isEmpty() || username.isEmpty() || password.isEmpty()) {
    loading_ = false;
    refresh();
    co_return;
  }
  // Copies for this frame: the request may end after the page is gone.
  const HttpClient http = http_;
  HttpRequest request;
  request.url = QUrl(playerApiUrl(address));
  request.query = {{QStringLiteral("username"), username}, {QStringLiteral("password"), password}};
  request.sendTimeoutMs = 14000;
  request.receiveTimeoutMs = 14000;
  // Ties the request to the token that the destructor cancels.
  request.cancel = cancel_;
  try {
    QCoro::Task<HttpResponse> fetch = http.get(request);
    const HttpResponse response = co_await fetch;
    // A reply with a bad status is thrown so that it shares the logging and the ending of a
    // network failure.
    if (!response.ok())
      throw HttpException({HttpError::Kind::network, response.status, QStringLiteral("status")});
    const std::optional<Json> body = response.json();
    // Stays an empty object when the reply has no user_info object. The fallbacks below then
    // apply: status "unknown", "0" active connections, "--" as the maximum and "Unknown" dates.
    Json info = Json::object();
    if (body && body->is_object()) {
      if (auto it = body->find("user_info"); it != body->end() && it->is_object()) info = *it;
    }
    // The page may have been closed during the await, so this test must come before the first use
    // of details_.
    if (!self) co_return;
    const QString name = field(info, "username");
    // The name reported by the service wins over the stored one, which remains the fallback.
    details_.username = name.isEmpty() ? username : name;
    details_.created = formatEpochDate(field(info, "created_at"));
    const QString status = field(info, "status");
    details_.status = status.isEmpty() ? QStringLiteral("unknown") : status;
    const QString active = field(info, "active_cons");
    details_.activeConnections = active.isEmpty() ? QStringLiteral("0") : active;
    const QString max = field(info, "max_connections");
    details_.maxConnections = max.isEmpty() ? QStringLiteral("--") : max;
    details_.expiry = formatEpochDate(field(info, "exp_date"));
    details_.trial = formatYesNo(field(info, "is_trial"));
  } catch (const HttpException& error) {
    // Logs only the error kind and the status. Keep the request out of this line, because its
    // query carries the user name and password.
    qWarning().noquote() << QStringLiteral("Account data load failed: %1 (status %2)")
                                .arg(QString::fromLatin1(httpErrorKindName(error.error().kind)))
                                .arg(error.error().status);
  } catch (...) {
    qWarning().noquote() << "Account data load failed: " + QString::fromLatin1(currentExceptionTypeName());
  }
  // Reached after success and after failure. The catch blocks come here without having tested
  // self, hence the second check. After a failed request the details from the first pass stay
  // visible.
  if (!self) co_return;
  loading_ = false;
  refresh();
}

}  // namespace torvane
