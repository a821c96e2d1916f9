#include "titles/screens/details_screen_base.h"

#include <QBoxLayout>
#include <QCoroFuture>
#include <QDebug>
#include <QFrame>
#include <QLabel>
#include <QLinearGradient>
#include <QPainter>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QSpacerItem>
#include <QStringList>
#include <QtConcurrent/QtConcurrentRun>

#include "accounts/playback_block_state.h"
#include "accounts/server_address.h"
#include "catalogue/catalogue_database.h"
#include "core/screens/round_back_button.h"
#include "core/widgets/artwork_image_cache.h"
#include "core/widgets/navigator.h"
#include "core/widgets/snack_bar_host.h"
#include "platform/async.h"
#include "titles/screens/details_page_sizes.h"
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
  QFuture<std::optional<Json>> read =
      QtConcurrent::run(backgroundPool(), [body = std::move(body)] { return parseJson(body); });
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

namespace {

QScrollArea* transparentScrollArea() {
  auto* area = new QScrollArea;
  area->setFrameShape(QFrame::NoFrame);
  area->setWidgetResizable(true);
  area->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  area->setStyleSheet(QStringLiteral("QScrollArea { background: transparent; }"));
  return area;
}

}  // namespace

QWidget* DetailsScreenBase::buildBody(const QString& name, std::function<QPixmap(int, const QColor&)> icon,
                                      QWidget* action) {
  auto* page = new QVBoxLayout(this);
  page->addWidget(makeHeader(name + QStringLiteral("Details")));
  bodyScroll_ = transparentScrollArea();
  bodyContent_ = new QWidget;
  bodyLayout_ = new QBoxLayout(QBoxLayout::LeftToRight, bodyContent_);
  bodyLayout_->setContentsMargins(0, 0, 0, 0);

  posterColumn_ = new QWidget;
  posterColumn_->setObjectName(QStringLiteral("details-poster-actions"));
  auto* posterLayout = new QVBoxLayout(posterColumn_);
  posterLayout->setContentsMargins(0, 0, 0, 0);
  posterLayout->setSpacing(0);
  poster_ =
      new NetworkImage(services_.images, [this, icon = std::move(icon)](QPainter& p, const QRect& rect) {
        QColor tint = accent_;
        tint.setAlphaF(0.14);
        p.fillRect(rect, tint);
        p.drawPixmap(QRect(rect.center() - QPoint(35, 35), QSize(70, 70)), icon(70, accent_));
      });
  poster_->setObjectName(QStringLiteral("details-poster"));
  poster_->setRadius(18);
  posterLayout->addWidget(poster_);
  posterLayout->addSpacing(16);
  auto* actionBox = new QWidget;
  auto* actionLayout = new QVBoxLayout(actionBox);
  actionLayout->setContentsMargins(0, 0, 0, 12);
  actionLayout->addWidget(action);
  posterLayout->addWidget(actionBox);
  favourite_ = new DetailsFavouriteButton;
  favourite_->setObjectName(name + QStringLiteral("FavouriteButton"));
  const QByteArray what = (name.toLower() + QStringLiteral(" favourite")).toUtf8();
  connect(favourite_, &QAbstractButton::clicked, this,
          [this, what] { startDetached(toggleFavourite(), what.constData()); });
  posterLayout->addWidget(favourite_);
  posterLayout->addStretch(1);
  posterScroll_ = transparentScrollArea();
  setScrollContent(posterScroll_, posterColumn_);
  bodyLayout_->addWidget(posterScroll_, 0, Qt::AlignTop | Qt::AlignHCenter);
  setScrollContent(bodyScroll_, bodyContent_);
  page->addWidget(bodyScroll_, 1);
  return actionBox;
}

void DetailsScreenBase::applyBodyLayout(const DetailsPageSizes& sizes, bool wide) {
  const PagePadding& insets = sizes.insets;
  layout()->setContentsMargins(int(insets.left), int(insets.top), int(insets.right), int(insets.bottom));
  layout()->setSpacing(int(0.75 * sizes.gap));
  const int posterWidth = int(sizes.posterWidth);
  poster_->setFixedSize(posterWidth, int(posterWidth / 0.67));
  posterColumn_->setFixedWidth(posterWidth);
  posterScroll_->setFixedWidth(posterWidth);
  bodyLayout_->setSpacing(int(sizes.gap));
  if (wide) {
    bodyLayout_->setDirection(QBoxLayout::LeftToRight);
    bodyScroll_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    posterScroll_->setMaximumHeight(QWIDGETSIZE_MAX);
    posterScroll_->setMinimumHeight(0);
    bodyLayout_->setAlignment(posterScroll_, Qt::Alignment());
    bodyContent_->setFixedHeight(std::max(0, bodyScroll_->viewport()->height()));
  } else {
    bodyLayout_->setDirection(QBoxLayout::TopToBottom);
    bodyScroll_->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    posterScroll_->setFixedHeight(posterColumn_->sizeHint().height());
    bodyLayout_->setAlignment(posterScroll_, Qt::AlignHCenter);
    bodyContent_->setMinimumHeight(0);
    bodyContent_->setMaximumHeight(QWIDGETSIZE_MAX);
  }
}

void DetailsScreenBase::queueMetadataLoad(std::function<void(const QString& languageTag)> load) {
  if (metadataQueued_) return;
  metadataQueued_ = true;
  QMetaObject::invokeMethod(
      this,
      [this, load = std::move(load)] {
        metadataQueued_ = false;
        const QString tag = locale().bcp47Name();
        if (languageTag_ && *languageTag_ == tag) return;
        languageTag_ = tag;
        load(tag);
      },
      Qt::QueuedConnection);
}

bool DetailsScreenBase::playbackAllowed() {
  PlaybackBlockState* block = services_.accounts.playbackBlock;
  QPointer<DetailsScreenBase> self(this);
  return !block || block->ensurePlaybackAllowed(isArabic(), [self](const QString& text) {
    if (self) showSnackBar(self, text, SnackBarBehavior::waitBehind);
  });
}

DetailsScreenBase::PlayGuard::~PlayGuard() {
  if (screen) screen->playing_ = false;
}

DetailsScreenBase::PlayGuard DetailsScreenBase::takePlayGuard() {
  playing_ = true;
  return PlayGuard{this};
}

QCoro::Task<> DetailsScreenBase::toggleFavourite() {
  QPointer<DetailsScreenBase> self(this);
  const bool wanted = !isFavourite_;
  std::shared_ptr<CatalogueDatabase> db = database_;
  try {
    QCoro::Task<> write = storeFavourite(*db, wanted);
    co_await write;
  } catch (...) {
    qWarning().noquote() << "Favourite change failed: " + QString::fromLatin1(currentExceptionTypeName());
    if (self) replaceSnack(texts().favouriteChangeFailed());
    co_return;
  }
  if (!self) co_return;
  isFavourite_ = wanted;
  refresh();
}

QFrame* DetailsScreenBase::makePanel(const QString& objectName) {
  auto* panel = new QFrame;
  panel->setObjectName(objectName);
  panel->setStyleSheet(QStringLiteral("#%1 { background: rgba(0,0,0,0.42);"
                                      " border: 1px solid rgba(255,255,255,0.10); border-radius: 26px; }")
                           .arg(objectName));
  return panel;
}

void DetailsScreenBase::buildInfoHead() {
  infoColumn_ = new QVBoxLayout(infoPanel_);
  infoColumn_->setSpacing(0);
  logoSlot_ = new KeyedSlot;
  infoColumn_->addWidget(logoSlot_);
  logoGap_ = new QSpacerItem(0, 0, QSizePolicy::Minimum, QSizePolicy::Fixed);
  infoColumn_->addItem(logoGap_);
  chipsSlot_ = new KeyedSlot;
  infoColumn_->addWidget(chipsSlot_);
  chipsGap_ = new QSpacerItem(0, 0, QSizePolicy::Minimum, QSizePolicy::Fixed);
  infoColumn_->addItem(chipsGap_);
}

void DetailsScreenBase::updateInfoHead(const DetailsPageSizes& sizes, const QString& title,
                                       const std::optional<MetadataDetails>& metadata, TitleLogo** logo) {
  const int pad = int(sizes.panelPadding);
  infoColumn_->setContentsMargins(pad, pad, pad, pad);
  logoGap_->changeSize(0, int(0.7 * pad), QSizePolicy::Minimum, QSizePolicy::Fixed);
  chipsGap_->changeSize(0, int(0.85 * pad), QSizePolicy::Minimum, QSizePolicy::Fixed);
  infoColumn_->invalidate();
  const std::optional<QString> logoUrl = metadata ? metadata->logoUrl() : std::nullopt;
  logoSlot_->setContent(
      slotKey({title, logoUrl.value_or(QStringLiteral("-")), QString::number(sizes.titleSize)}), [&] {
        auto* made = new TitleLogo(services_.images, title, logoUrl, sizes.titleSize);
        if (logo) *logo = made;
        return made;
      });
}

void DetailsScreenBase::stylePlot(QLabel* plot, const DetailsPageSizes& sizes) {
  const QString style = QStringLiteral("color: rgba(255,255,255,0.88); font-size: %1px; font-weight: 600;")
                            .arg(int(sizes.bodyTextSize));
  if (plot->styleSheet() != style) plot->setStyleSheet(style);
}

void DetailsScreenBase::showCredits(KeyedSlot* slot, const std::optional<MetadataDetails>& metadata,
                                    int metadataRevision, const QString& director, const QString& cast,
                                    MetadataInfoPanel** panel) {
  const bool arabic = isArabic();
  const QString key =
      slotKey({QString::number(metadataRevision), director, cast, QString::number(arabic), accent_.name()});
  slot->setContent(key, [&]() -> QWidget* {
    if (panel) *panel = nullptr;
    if (metadata) {
      auto* made = new MetadataInfoPanel(*metadata, links(), director, cast, arabic);
      if (panel) *panel = made;
      return made;
    }
    if (director.isEmpty() && cast.isEmpty()) return nullptr;
    QStringList texts;
    if (!director.isEmpty()) texts << director;
    if (!cast.isEmpty()) texts << cast;
    auto* label = new QLabel(texts.join(QLatin1Char('\n')));
    label->setWordWrap(true);
    label->setContentsMargins(0, 16, 0, 0);
    label->setStyleSheet(QStringLiteral("color: rgba(255,255,255,0.75); font-size: 14px;"));
    return label;
  });
}

QString DetailsScreenBase::currentErrorKind() {
  try {
    throw;
  } catch (const HttpException& error) {
    return QString::fromLatin1(httpErrorKindName(error.error().kind));
  } catch (...) {
    return QString::fromLatin1(currentExceptionTypeName());
  }
}

void DetailsScreenBase::resizeEvent(QResizeEvent* event) {
  Screen::resizeEvent(event);
  refresh();
}

void DetailsScreenBase::paintEvent(QPaintEvent* event) {
  // The backdrop stays the same from one repaint to the next: painted once for a size and picture,
  // then copied. Blending the window-sized gradient on every repaint held the page 10-50 ms.
  const qreal ratio = devicePixelRatioF();
  const auto from =
      std::make_tuple(size(), ratio, background_.rgba(), backdrop_.cacheKey(), logo_.cacheKey());
  if (painted_.isNull() || from != paintedFrom_) {
    painted_ = QPixmap(size() * ratio);
    painted_.setDevicePixelRatio(ratio);
    painted_.fill(Qt::black);
    QPainter p(&painted_);
    paintBackdrop(p);
    paintedFrom_ = from;
  }
  QPainter p(this);
  const QRect area = event->rect();
  p.drawPixmap(area, painted_, QRectF(QPointF(area.topLeft()) * ratio, QSizeF(area.size()) * ratio));
}

void DetailsScreenBase::paintBackdrop(QPainter& p) const {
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

void DetailsScreenBase::setScrollContent(QScrollArea* area, QWidget* content) {
  area->setWidget(content);
  // setWidget turns the content's background fill on: it would cover the panel with the window colour.
  content->setAutoFillBackground(false);
}

}  // namespace torvane
