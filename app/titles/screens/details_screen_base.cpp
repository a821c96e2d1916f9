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
#include <algorithm>
#include <array>
#include <cmath>
#include <optional>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "accounts/playback_block_state.h"
#include "accounts/server_address.h"
#include "catalogue/catalogue_database.h"
#include "core/screens/round_back_button.h"
#include "core/widgets/artwork_image_cache.h"
#include "core/widgets/navigator.h"
#include "core/widgets/snack_bar_host.h"
#include "core/widgets/theme.h"
#include "core/widgets/themed_background.h"
#include "platform/async.h"
#include "titles/screens/details_page_sizes.h"
#include "titles/screens/details_widgets.h"
#include "titles/screens/provider_theme.h"

namespace torvane {

namespace {
constexpr double kPosterRadius = 18;
}  // namespace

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
  setTextLook(headerTitle_, Qt::white, int(size), QFont::Black, true);
}

QScrollArea* transparentScrollArea(const QString& objectName) {
  auto* area = new QScrollArea;
  area->setObjectName(objectName);
  area->setFrameShape(QFrame::NoFrame);
  area->setWidgetResizable(true);
  area->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  area->viewport()->setAutoFillBackground(false);
  return area;
}

QWidget* DetailsScreenBase::buildBody(const QString& name, std::function<QPixmap(int, const QColor&)> icon,
                                      QWidget* action) {
  auto* page = new QVBoxLayout(this);
  page->addWidget(makeHeader(name + QStringLiteral("Details")));
  bodyScroll_ = transparentScrollArea({});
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
        p.drawPixmap(rect.topLeft(), roundedPicture(rect.size(), p.device()->devicePixelRatioF(),
                                                    kPosterRadius, withAlpha(accent_, 0.14)));
        p.drawPixmap(QRect(rect.center() - QPoint(35, 35), QSize(70, 70)), icon(70, accent_));
      });
  poster_->setObjectName(QStringLiteral("details-poster"));
  poster_->setRadius(kPosterRadius);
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
  posterScroll_ = transparentScrollArea({});
  setScrollContent(posterScroll_, posterColumn_);
  bodyLayout_->addWidget(posterScroll_, 0, Qt::AlignTop | Qt::AlignHCenter);
  setScrollContent(bodyScroll_, bodyContent_);
  bodyScroll_->viewport()->installEventFilter(this);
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
  bodyFitsViewport_ = wide;
  if (wide) {
    bodyLayout_->setDirection(QBoxLayout::LeftToRight);
    bodyScroll_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    posterScroll_->setMaximumHeight(QWIDGETSIZE_MAX);
    posterScroll_->setMinimumHeight(0);
    bodyLayout_->setAlignment(posterScroll_, Qt::Alignment());
    fitBodyToViewport();
  } else {
    bodyLayout_->setDirection(QBoxLayout::TopToBottom);
    bodyScroll_->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    posterScroll_->setFixedHeight(posterColumn_->sizeHint().height());
    bodyLayout_->setAlignment(posterScroll_, Qt::AlignHCenter);
    bodyContent_->setMinimumHeight(0);
    bodyContent_->setMaximumHeight(QWIDGETSIZE_MAX);
  }
}

void DetailsScreenBase::fitBodyToViewport() {
  if (bodyFitsViewport_) bodyContent_->setFixedHeight(std::max(0, bodyScroll_->viewport()->height()));
}

bool DetailsScreenBase::eventFilter(QObject* watched, QEvent* event) {
  // The page's resize comes before its layout sizes the body's viewport: the body follows the
  // viewport itself, else the panels would be laid out and painted at a stale height first.
  if (event->type() == QEvent::Resize && bodyScroll_ && watched == bodyScroll_->viewport())
    fitBodyToViewport();
  return Screen::eventFilter(watched, event);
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

// The panel's look (the backdrop under it seen through black at 0.42, a 1 px white border at 0.10,
// corners of 26 px) is worked out pixel by pixel: a translucent fill as tall as a panel is split by
// the raster engine over Qt's thread pool while the UI thread waits, long on a busy machine.
class DetailsScreenBase::Panel : public QFrame {
 public:
  // Not marked opaque, though it covers every pixel: the page under it would then paint through a
  // clip of many rectangles, and the raster engine splits such a copy over the thread pool too.
  explicit Panel(DetailsScreenBase* page) : page_(page) {}

 protected:
  void paintEvent(QPaintEvent* event) override {
    const QPixmap& backdrop = page_->backdropPixmap();
    const QRect area(mapTo(page_, QPoint(0, 0)), size());
    const auto from = std::make_pair(area, backdrop.cacheKey());
    if (look_.isNull() || from != lookFrom_) {
      look_ = detailsPanelLook(backdrop, area, page_->hasPlainBackdrop());
      lookFrom_ = from;
    }
    QPainter p(this);
    copyPixmap(p, event->region(), look_);
  }

 private:
  DetailsScreenBase* page_;
  QPixmap look_;
  std::pair<QRect, qint64> lookFrom_;
};

namespace {

// Share (0..1) of pixel (x, y) inside the rectangle [inset, w - inset] × [inset, h - inset] with
// corners of `radius` less `inset`, from 4 × 4 samples.
double roundedCoverage(int x, int y, int w, int h, double radius, double inset) {
  const double r = std::max(0.0, radius - inset);
  // Every sample lies within 0.375·√2 of the pixel's centre, and the distance to the inner
  // rectangle changes no faster than the point: most pixels are wholly in or out.
  constexpr double kReach = 0.531;
  const double cx = x + 0.5;
  const double cy = y + 0.5;
  const double cdx = cx - std::clamp(cx, inset + r, w - inset - r);
  const double cdy = cy - std::clamp(cy, inset + r, h - inset - r);
  const double distance = std::sqrt(cdx * cdx + cdy * cdy);
  if (distance - kReach > r) return 0;
  if (distance + kReach <= r && x >= inset && y >= inset && x + 1 <= w - inset && y + 1 <= h - inset) return 1;
  int inside = 0;
  for (int sy = 0; sy < 4; ++sy) {
    for (int sx = 0; sx < 4; ++sx) {
      const double px = x + (sx + 0.5) / 4;
      const double py = y + (sy + 0.5) / 4;
      if (px < inset || py < inset || px > w - inset || py > h - inset) continue;
      const double dx = px - std::clamp(px, inset + r, w - inset - r);
      const double dy = py - std::clamp(py, inset + r, h - inset - r);
      if (dx * dx + dy * dy <= r * r) ++inside;
    }
  }
  return inside / 16.0;
}

// A channel map v -> round(v · scale + offset) in 16-bit fixed point: ((v << 8) · mul >> 16) + add,
// then >> 8.
struct FixedPointMap {
  quint16 mul = 0;
  quint16 add = 0;
};

// The fixed-point map that gives the rounding table's value for every v, if one lies near the
// scale and offset: the truncated product and the table's own rounding of halves move the exact
// constants by a unit or two.
std::optional<FixedPointMap> fixedPointMap(const std::array<uchar, 256>& table, double scale, double offset) {
  const auto matches = [&](quint32 mul, quint32 add) {
    for (quint32 v = 0; v < 256; ++v) {
      const quint32 sum = ((v << 8) * mul >> 16) + add;
      if (sum > 0xffff || sum >> 8 != table[v]) return false;
    }
    return true;
  };
  const long mul = std::lround(scale * 65536);
  const long add = std::lround(offset * 256) + 128;
  for (long m = std::max(0L, mul - 4); m <= std::min(0xffffL, mul + 4); ++m) {
    for (long a = std::max(0L, add - 8); a <= std::min(0xffffL, add + 8); ++a) {
      if (matches(quint32(m), quint32(a))) return FixedPointMap{quint16(m), quint16(a)};
    }
  }
  return std::nullopt;
}

// One channel map: its rounding table, and the same map in fixed point where one matches it.
struct ChannelMap {
  std::array<uchar, 256> table;
  std::optional<FixedPointMap> fixed;
};

ChannelMap channelMap(double scale, double offset) {
  ChannelMap map;
  for (int c = 0; c < 256; ++c) map.table[c] = uchar(std::lround(c * scale + offset));
  map.fixed = fixedPointMap(map.table, scale, offset);
  return map;
}

// Maps the colour channels of pixels [begin, end) of `in` into `out`, opaque; the table does what
// the vector loop leaves.
void mapChannels(const QRgb* in, QRgb* out, int begin, int end, const ChannelMap& map) {
  const std::array<uchar, 256>& table = map.table;
  const std::optional<FixedPointMap>& fixed = map.fixed;
  int x = begin;
#if defined(__SSE2__)
  if (fixed) {
    const __m128i zero = _mm_setzero_si128();
    const __m128i mul = _mm_set1_epi16(short(fixed->mul));
    const __m128i add = _mm_set1_epi16(short(fixed->add));
    const __m128i opaque = _mm_set1_epi32(int(0xff000000u));
    const auto half = [&](__m128i shifted) {  // eight channels, each v << 8
      return _mm_srli_epi16(_mm_add_epi16(_mm_mulhi_epu16(shifted, mul), add), 8);
    };
    for (; x + 4 <= end; x += 4) {
      const __m128i pixels = _mm_loadu_si128(reinterpret_cast<const __m128i*>(in + x));
      const __m128i mapped =
          _mm_packus_epi16(half(_mm_unpacklo_epi8(zero, pixels)), half(_mm_unpackhi_epi8(zero, pixels)));
      _mm_storeu_si128(reinterpret_cast<__m128i*>(out + x), _mm_or_si128(mapped, opaque));
    }
  }
#else
  (void)fixed;
#endif
  for (; x < end; ++x) {
    const QRgb c = in[x];
    out[x] = 0xff000000u | QRgb(table[(c >> 16) & 0xff]) << 16 | QRgb(table[(c >> 8) & 0xff]) << 8 |
             QRgb(table[c & 0xff]);
  }
}

}  // namespace

QPixmap detailsPanelLook(const QPixmap& backdrop, const QRect& area, bool plainRows) {
  constexpr double kShade = 0.42;
  constexpr double kBorder = 0.10;
  constexpr double kRadius = 26;
  const qreal ratio = backdrop.devicePixelRatio();
  const QRect pixels(QPointF(area.topLeft() * ratio).toPoint(), QSizeF(area.size() * ratio).toSize());
  // Read from the backdrop's own pixels (a raster pixmap's image is shared, not copied) where the
  // panel lies within it, else from a copy that is black outside.
  QImage source = backdrop.toImage().convertToFormat(QImage::Format_RGB32);
  QPoint from = pixels.topLeft();
  if (!source.rect().contains(pixels)) {
    source = source.copy(pixels);
    from = QPoint(0, 0);
    plainRows = false;  // black where the panel leaves the backdrop
  }
  QImage look(pixels.size(), QImage::Format_RGB32);
  const int w = look.width();
  const int h = look.height();
  const double radius = std::min({kRadius * ratio, w / 2.0, h / 2.0});
  const double border = std::max(1.0, std::round(ratio));
  // The shade, and the shade under the border, of each channel value. Most of a panel is one plain
  // map a pixel; done in fixed point four pixels at a time, it costs a fraction of the table's
  // lookups on the first paint of every page.
  static const ChannelMap shaded = channelMap(1 - kShade, 0);
  static const ChannelMap edged = channelMap((1 - kShade) * (1 - kBorder), 255 * kBorder);
  const QRgb* in = nullptr;
  QRgb* line = nullptr;
  const auto map = [&](int begin, int end, const ChannelMap& channels) {
    if (!plainRows || end - begin < 2) return mapChannels(in, line, begin, end, channels);
    // A run of one colour: mapped once, then written out.
    QRgb mapped = 0;
    mapChannels(in + begin, &mapped, 0, 1, channels);
    std::fill(line + begin, line + end, mapped);
  };
  const int corner = std::min(int(std::ceil(radius)), w);
  const int edge = std::min(int(border), w);
  for (int y = 0; y < h; ++y) {
    in = reinterpret_cast<const QRgb*>(source.constScanLine(from.y() + y)) + from.x();
    line = reinterpret_cast<QRgb*>(look.scanLine(y));
    const bool edgeRow = y < border || y >= h - border;
    const bool cornerRow = y < corner || y >= h - corner;
    // Runs of one kind: the corners (worked out per pixel), the side borders, the shaded middle.
    const int left = cornerRow ? corner : edge;
    const int right = std::max(left, w - left);
    if (cornerRow) {
      const auto cornerPixel = [&](int x) {
        const double outer = roundedCoverage(x, y, w, h, radius, 0);
        const double ring = outer - roundedCoverage(x, y, w, h, radius, border);
        auto mix = [&](int v) {
          const double shadedValue = v * (1 - kShade * outer);
          return int(std::lround(shadedValue * (1 - kBorder * ring) + 255 * kBorder * ring));
        };
        const QRgb c = in[x];
        line[x] = qRgb(mix(qRed(c)), mix(qGreen(c)), mix(qBlue(c)));
      };
      for (int x = 0; x < left; ++x) cornerPixel(x);
      for (int x = right; x < w; ++x) cornerPixel(x);
    } else {
      map(0, left, edged);
      map(right, w, edged);
    }
    map(left, right, edgeRow ? edged : shaded);
  }
  QPixmap out = QPixmap::fromImage(std::move(look));
  out.setDevicePixelRatio(ratio);
  return out;
}

QFrame* DetailsScreenBase::makePanel(const QString& objectName) {
  auto* panel = new Panel(this);
  panel->setObjectName(objectName);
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
  setTextLook(plot, withAlpha(Qt::white, 0.88), int(sizes.bodyTextSize), QFont::DemiBold);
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
    setTextLook(label, withAlpha(Qt::white, 0.75), 14);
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
  // The sizes follow the page's size: laid out now, not by a request posted behind the paint the
  // new size brings, which would show the page in the old sizes first and then repaint it all.
  if (QLayout* pageLayout = layout()) pageLayout->activate();
}

const QPixmap& DetailsScreenBase::backdropPixmap() {
  // The backdrop stays the same from one repaint to the next: painted once for a size and picture,
  // then copied. Blending the window-sized gradient on every repaint held the page 10-50 ms.
  const qreal ratio = devicePixelRatioF();
  const auto from =
      std::make_tuple(size(), ratio, background_.rgba(), backdrop_.cacheKey(), logo_.cacheKey());
  if (painted_.isNull() || from != paintedFrom_) {
    painted_ = QPixmap::fromImage(paintBackdrop(ratio));
    paintedFrom_ = from;
  }
  return painted_;
}

void DetailsScreenBase::paintEvent(QPaintEvent* event) {
  QPainter p(this);
  copyPixmap(p, event->region(), backdropPixmap());
}

QImage DetailsScreenBase::paintBackdrop(qreal ratio) const {
  QImage canvas(size() * ratio, QImage::Format_RGB32);
  canvas.setDevicePixelRatio(ratio);
  // The background colour over black, as the window shows a translucent one.
  const double opacity = background_.alphaF();
  const QRgb base =
      qRgb(int(std::lround(background_.red() * opacity)), int(std::lround(background_.green() * opacity)),
           int(std::lround(background_.blue() * opacity)));
  canvas.fill(base);
  if (!backdrop_.isNull()) {
    QPainter p(&canvas);
    p.setOpacity(0.68);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    drawImageCover(p, rect(), backdrop_);
  }
  // The shade from top to bottom (black at 110, 170, then 235 of 255), a row at a time: the raster
  // engine splits a blend as tall as the window over Qt's thread pool while the UI thread waits.
  const int rows = canvas.height();
  for (int y = 0; y < rows; ++y) {
    const double t = rows > 1 ? double(y) / (rows - 1) : 0;
    const double alpha = t < 0.5 ? 110 + (170 - 110) * t / 0.5 : 170 + (235 - 170) * (t - 0.5) / 0.5;
    const uint keep = uint(std::lround(256 * (1 - alpha / 255)));
    auto* line = reinterpret_cast<QRgb*>(canvas.scanLine(y));
    const auto shade = [keep](QRgb c) {
      const uint redBlue = ((c & 0xff00ffu) * keep >> 8) & 0xff00ffu;
      const uint green = ((c & 0x00ff00u) * keep >> 8) & 0x00ff00u;
      return QRgb(0xff000000u | redBlue | green);
    };
    if (backdrop_.isNull()) {
      std::fill(line, line + canvas.width(), shade(base));
    } else {
      for (int x = 0; x < canvas.width(); ++x) line[x] = shade(line[x]);
    }
  }
  if (!logo_.isNull()) {
    QPainter p(&canvas);
    const QSize box = logo_.size().scaled(QSize(520, 520), Qt::KeepAspectRatio);
    p.setOpacity(0.06);
    p.drawImage(QRect(QPoint((width() - box.width()) / 2, (height() - box.height()) / 2), box), logo_);
  }
  return canvas;
}

void DetailsScreenBase::setScrollContent(QScrollArea* area, QWidget* content) {
  area->setWidget(content);
  // setWidget turns the content's background fill on: it would cover the panel with the window colour.
  content->setAutoFillBackground(false);
}

}  // namespace torvane
