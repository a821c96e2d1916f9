#include "titles/screens/details_screen_base.h"

#include <QBoxLayout>
#include <QCoroFuture>
#include <QLabel>
#include <QLinearGradient>
#include <QPainter>
#include <QPointer>
#include <QPushButton>
#include <QtConcurrent/QtConcurrentRun>

#include "accounts/server_address.h"
#include "catalogue/catalogue_database.h"
#include "core/screens/round_back_button.h"
#include "core/widgets/artwork_image_cache.h"
#include "core/widgets/navigator.h"
#include "core/widgets/snack_bar_host.h"
#include "platform/async.h"
#include "titles/screens/details_widgets.h"
#include "titles/screens/provider_theme.h"

namespace torvane {

DetailsScreenBase::DetailsScreenBase(TitleScreenServices services,
                                     std::shared_ptr<CatalogueDatabase> database, MetadataClient* client,
                                     QWidget* parent)
    : Screen(parent),
      services_(services),
      database_(resolveDetailsDatabase(database)),
      ownsDatabase_(!database),
      client_(client ? client : services.metadata),
      store_(services.accounts) {}

DetailsScreenBase::~DetailsScreenBase() {
  dispose();
  if (ownsDatabase_) startDetached(closeCatalogueDatabase(std::move(database_)), "details database close");
}

void DetailsScreenBase::dispose() {
  if (disposed_) return;
  disposed_ = true;
  cancel_.cancel(QStringLiteral("details page closed"));
}

void DetailsScreenBase::applyAccountStep() {
  const std::optional<AccountRecord> account = store_.loadCurrentAccount();
  const QString apiUrl = store_.loadPlayerApiUrl().value_or(QString());
  const QString host = store_.loadActiveHost().value_or(QString());
  const ProviderTheme theme = readProviderTheme(account);
  if (theme.dark) background_ = *theme.dark;
  if (theme.theme) accent_ = *theme.theme;
  logoUrl_ = theme.logoUrl;
  access_.apiUrl = apiUrl;
  access_.server = normalizeServerUrl(!host.isEmpty() ? host : apiUrl);
  access_.userName = account ? account->userName : QString();
  access_.password = account ? account->password : QString();
  if (!logoUrl_.trimmed().isEmpty() && services_.images) {
    QPointer<DetailsScreenBase> self(this);
    services_.images->load(logoUrl_, this, [self](const QImage& image) {
      if (!self) return;
      self->logo_ = image;
      self->update();
    });
  }
}

QCoro::Task<QByteArray> DetailsScreenBase::fetchPlayerApiBody(QString action, QString idName, QString id,
                                                              int timeoutMs) {
  HttpRequest request;
  request.url = QUrl(playerApiUrl(access_.apiUrl));
  request.query = {{QStringLiteral("username"), access_.userName},
                   {QStringLiteral("password"), access_.password},
                   {QStringLiteral("action"), action},
                   {idName, id}};
  request.sendTimeoutMs = timeoutMs;
  request.receiveTimeoutMs = timeoutMs;
  request.cancel = cancel_;
  const HttpClient http = http_;  // the request may end after the page is gone
  QCoro::Task<HttpResponse> fetch = http.get(request);
  const HttpResponse response = co_await fetch;
  if (!response.ok())
    throw HttpException({HttpError::Kind::network, response.status, QStringLiteral("status")});
  co_return response.body;
}

QCoro::Task<std::optional<Json>> DetailsScreenBase::fetchPlayerApi(QString action, QString idName, QString id,
                                                                   int timeoutMs) {
  QCoro::Task<QByteArray> fetch = fetchPlayerApiBody(action, idName, id, timeoutMs);
  QByteArray body = co_await fetch;
  // A large answer takes long to read: never on the UI thread.
  QFuture<std::optional<Json>> read = QtConcurrent::run([body = std::move(body)] { return parseJson(body); });
  co_return co_await read;
}

MetadataLinks DetailsScreenBase::links() const {
  return {services_, database_, client_, accent_};
}

void DetailsScreenBase::replaceSnack(const QString& text) {
  if (SnackBarHost* host = SnackBarHost::of(this)) {
    host->hideCurrent();
    host->show(text);
  }
}

void DetailsScreenBase::setBackdropUrl(const QString& url) {
  if (url == backdropUrl_) return;
  backdropUrl_ = url;
  backdrop_ = QImage();
  update();
  if (url.trimmed().isEmpty() || !services_.images) return;
  QPointer<DetailsScreenBase> self(this);
  services_.images->load(url, this, [self, url](const QImage& image) {
    if (!self || self->backdropUrl_ != url) return;
    self->backdrop_ = image;
    self->update();
  });
}

QWidget* DetailsScreenBase::makeHeader(const QString& objectName) {
  auto* header = new QWidget;
  auto* row = new QHBoxLayout(header);
  row->setContentsMargins(0, 0, 0, 0);
  row->setSpacing(8);
  back_ = makeRoundBackButton(objectName + QStringLiteral("Back"));
  connect(back_, &QPushButton::clicked, this, [this] { closeCurrentScreen(this); });
  row->addWidget(back_, 0, Qt::AlignTop);
  headerTitle_ = new QLabel;
  headerTitle_->setObjectName(objectName + QStringLiteral("Title"));
  headerTitle_->setWordWrap(true);
  row->addWidget(headerTitle_, 1);
  return header;
}

void DetailsScreenBase::setHeaderTitle(const QString& text, double size) {
  headerTitle_->setText(text);
  headerTitle_->setStyleSheet(
      QStringLiteral("color: white; font-weight: 900; font-style: italic; font-size: %1px;").arg(int(size)));
}

void DetailsScreenBase::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.fillRect(rect(), background_);
  if (!backdrop_.isNull()) {
    p.setOpacity(0.68);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    drawImageCover(p, rect(), backdrop_);
    p.setOpacity(1);
  }
  QLinearGradient shade(0, 0, 0, height());
  shade.setColorAt(0, QColor(0, 0, 0, 110));
  shade.setColorAt(0.5, QColor(0, 0, 0, 170));
  shade.setColorAt(1, QColor(0, 0, 0, 235));
  p.fillRect(rect(), shade);
  if (!logo_.isNull()) {
    const QSize box = logo_.size().scaled(QSize(520, 520), Qt::KeepAspectRatio);
    p.setOpacity(0.06);
    p.drawImage(QRect(QPoint((width() - box.width()) / 2, (height() - box.height()) / 2), box), logo_);
  }
}

}  // namespace torvane
