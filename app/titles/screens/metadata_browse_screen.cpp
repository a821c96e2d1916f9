/*
 * Shows the titles of a genre, or a person's credits, that the local catalogue also holds. load()
 * starts over with empty results and a new token; it reads either the person's document or the
 * genre's cached titles, the latter followed by loadMore(), which appends discovery pages. Both
 * pass their items through the matcher and then call refresh(), which rewrites texts, footer and
 * cards from the state fields. These coroutines can outlive the screen or be overtaken by a newer
 * load, so they check a QPointer and their token before storing results.
 */
#include "titles/screens/metadata_browse_screen.h"

#include <QBoxLayout>
#include <QGridLayout>
#include <QLabel>
#include <QPainter>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QSet>
#include <algorithm>
#include <cmath>

#include "accounts/account_keys.h"
#include "accounts/account_store.h"
#include "accounts/backend/provider_details.h"
#include "accounts/provider_branding.h"
#include "catalogue/catalogue_database.h"
#include "core/screens/progress_spinner.h"
#include "core/screens/round_back_button.h"
#include "core/widgets/highlight_panel.h"
#include "core/widgets/icons.h"
#include "core/widgets/navigator.h"
#include "core/widgets/themed_background.h"
#include "platform/async.h"
#include "titles/catalogue_matcher.h"
#include "titles/map_genre_ids.h"
#include "titles/metadata_client.h"
#include "titles/metadata_image_url.h"
#include "titles/metadata_panel_texts.h"
#include "titles/screens/details_widgets.h"
#include "titles/screens/title_routes.h"

namespace torvane {

namespace {

// Thrown to reach the catch blocks of load() and loadMore(). Its text is not shown; the footer has
// one message for failures of any kind.
class LoadFailure : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

void paintPersonIcon(QPainter& p, const QRect& rect) {
  p.drawPixmap(QRect(rect.center() - QPoint(22, 22), QSize(44, 44)),
               iconPixmap(Icon::person, 44, QColor(255, 255, 255, 97)));
}

// A result card: poster over the title; the whole card is the tap target.
class ResultCard : public QAbstractButton {
 public:
  ResultCard(ArtworkImageCache* images, const CatalogueMatch& match, QWidget* parent = nullptr)
      : QAbstractButton(parent) {
    setCursor(Qt::PointingHandCursor);
    auto* content = new QWidget;
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    auto* poster = new NetworkImage(images, paintPersonIcon);
    useMetadataImageStates(poster);
    poster->setObjectName(QStringLiteral("ResultPoster"));
    poster->setRadius(16);
    // Without an address the image keeps the person icon as its placeholder.
    if (match.item.posterUrl) poster->setUrl(*match.item.posterUrl);
    column->addWidget(poster, 1);
    auto* title = new QLabel(match.item.title);
    title->setWordWrap(true);
    title->setMaximumHeight(58);
    title->setStyleSheet(QStringLiteral("color: white; font-size: 14px; font-weight: 900; padding: 10px;"));
    column->addWidget(title);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    auto* panel = new HighlightPanel(content, 16);
    // The panel covers the whole button and would otherwise take the clicks meant for it.
    panel->setAttribute(Qt::WA_TransparentForMouseEvents);
    layout->addWidget(panel);
  }

 protected:
  // QAbstractButton leaves this pure virtual, so it must exist; the child widgets draw the card.
  void paintEvent(QPaintEvent*) override {}
};

// The colours go into the style sheet as #AARRGGBB to carry their alpha: the unselected fill,
// white at 0.08, becomes #14ffffff.
QString chipStyle(const QColor& accent, bool selected) {
  QColor fill = selected ? accent : QColor(255, 255, 255);
  fill.setAlphaF(selected ? 0.28 : 0.08);
  QColor border = selected ? accent : QColor(255, 255, 255);
  border.setAlphaF(selected ? 0.75 : 0.10);
  return QStringLiteral(
             "QPushButton { color: white; background: %1; border: 1px solid %2; border-radius: 14px;"
             " padding: 8px 16px; font-weight: bold; }")
      .arg(fill.name(QColor::HexArgb), border.name(QColor::HexArgb));
}

std::optional<QColor> colorFrom(const QString& hex) {
  if (hex.isEmpty()) return std::nullopt;
  return parseBrowseScreenThemeColor(hex);
}

}  // namespace

// Accepts hex digits bare or after "#" or "0x". Six digits get an opaque alpha in front, so
// "#CDAE50" is read as FFCDAE50; eight digits keep their own alpha, which comes first. Text that
// is empty, not hex or too large for 32 bits gives no colour.
std::optional<QColor> parseBrowseScreenThemeColor(const QString& text) {
  QString rest = text.trimmed();
  if (rest.startsWith(QLatin1Char('#'))) {
    rest = rest.mid(1);
  } else if (rest.startsWith(QLatin1String("0x"), Qt::CaseInsensitive)) {
    rest = rest.mid(2);
  }
  if (rest.size() == 6) rest.prepend(QStringLiteral("FF"));
  bool ok = false;
  const quint32 value = rest.toUInt(&ok, 16);
  if (!ok || rest.isEmpty()) return std::nullopt;
  return QColor::fromRgba(value);
}

// 48 is the grid's left and right margin of 24 each. A width of 900 gives 852 / 190, so 4 columns;
// a width of 200 would give 0 and is raised to 1.
int MetadataBrowseScreen::columnsForWidth(double width) {
  return std::max(1, int(std::floor((width - 48) / 190)));
}

MetadataBrowseScreen::MetadataBrowseScreen(Options options, MetadataLinks links, QWidget* parent)
    : Screen(parent), options_(std::move(options)), links_(std::move(links)), accent_(links_.accent) {
  setObjectName(QStringLiteral("MetadataBrowseScreen"));
  auto* outer = new QVBoxLayout(this);
  outer->setContentsMargins(0, 0, 0, 0);
  auto* page = new QWidget;
  backgroundWidget_ = new ThemedBackground(links_.services.images, page, background_);
  outer->addWidget(backgroundWidget_);
  auto* column = new QVBoxLayout(page);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(0);

  auto* bar = new QWidget;
  bar->setObjectName(QStringLiteral("BrowseTopBar"));
  bar->setAttribute(Qt::WA_StyledBackground);
  bar->setStyleSheet(
      QStringLiteral("#BrowseTopBar { background: rgba(255,255,255,0.04);"
                     " border-bottom: 1px solid rgba(255,255,255,0.10); }"));
  auto* barRow = new QHBoxLayout(bar);
  barRow->setContentsMargins(12, 8, 12, 8);
  auto* back = makeRoundBackButton(QStringLiteral("BrowseBack"));
  connect(back, &QPushButton::clicked, this, [this] { closeCurrentScreen(this); });
  barRow->addWidget(back);
  title_ = new QLabel;
  title_->setObjectName(QStringLiteral("BrowseTitle"));
  title_->setStyleSheet(QStringLiteral("color: white; font-size: 20px; font-weight: bold;"));
  barRow->addWidget(title_, 1);
  column->addWidget(bar);

  scroll_ = new QScrollArea;
  scroll_->setFrameShape(QFrame::NoFrame);
  scroll_->setWidgetResizable(true);
  scroll_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  scroll_->setStyleSheet(QStringLiteral("QScrollArea { background: transparent; }"));
  auto* body = new QWidget;
  body->setAttribute(Qt::WA_TranslucentBackground);
  auto* bodyColumn = new QVBoxLayout(body);
  bodyColumn->setContentsMargins(0, 0, 0, 0);
  bodyColumn->setSpacing(0);

  auto* headerBlock = new QWidget;
  auto* headerColumn = new QVBoxLayout(headerBlock);
  headerColumn->setContentsMargins(24, 24, 24, 24);
  headerColumn->setSpacing(0);
  personHeader_ = new QWidget;
  auto* personRow = new QHBoxLayout(personHeader_);
  personRow->setContentsMargins(0, 0, 0, 0);
  personRow->setSpacing(20);
  personPhoto_ = new NetworkImage(links_.services.images, paintPersonIcon);
  useMetadataImageStates(personPhoto_);
  personPhoto_->setRadius(16);
  auto* photoPanel = new HighlightPanel(personPhoto_, 16);
  photoPanel->setFixedSize(100, 140);
  personRow->addWidget(photoPanel, 0, Qt::AlignTop);
  auto* personText = new QVBoxLayout;
  personName_ = new QLabel;
  personName_->setStyleSheet(QStringLiteral("color: white; font-size: 26px; font-weight: bold;"));
  personText->addWidget(personName_);
  personBirthday_ = new QLabel;
  personBirthday_->setStyleSheet(QStringLiteral("color: rgba(255,255,255,0.6);"));
  personText->addWidget(personBirthday_);
  personBio_ = new QLabel;
  personBio_->setWordWrap(true);
  personBio_->setMaximumHeight(5 * 22);
  personBio_->setStyleSheet(QStringLiteral("color: rgba(255,255,255,0.7); margin-top: 12px;"));
  personText->addWidget(personBio_);
  personText->addStretch(1);
  personRow->addLayout(personText, 1);
  headerColumn->addWidget(personHeader_);
  headerColumn->addSpacing(20);
  sectionTitle_ = new QLabel;
  sectionTitle_->setStyleSheet(QStringLiteral("color: white; font-size: 20px; font-weight: bold;"));
  headerColumn->addWidget(sectionTitle_);
  headerColumn->addSpacing(14);
  auto* chipRow = new QHBoxLayout;
  chipRow->setSpacing(10);
  // The order here fixes the order of chips_, which chip() and refresh() address by index: all,
  // movies, series.
  const std::optional<MetadataType> filters[] = {std::nullopt, MetadataType::movie, MetadataType::series};
  for (const auto& filter : filters) {
    auto* chip = new QPushButton;
    chip->setCursor(Qt::PointingHandCursor);
    chip->setObjectName(!filter ? QStringLiteral("BrowseChipAll")
                                : (*filter == MetadataType::movie ? QStringLiteral("BrowseChipMovies")
                                                                  : QStringLiteral("BrowseChipSeries")));
    connect(chip, &QPushButton::clicked, this, [this, filter] {
      // The filter works on the results already held, so a change shows at once without a read. It
      // also decides which types the next loadMore() reads.
      typeFilter_ = filter;
      refresh();
    });
    chips_ << chip;
    chipRow->addWidget(chip);
  }
  chipRow->addStretch(1);
  headerColumn->addLayout(chipRow);
  bodyColumn->addWidget(headerBlock);

  gridHost_ = new QWidget;
  grid_ = new QGridLayout(gridHost_);
  grid_->setContentsMargins(24, 0, 24, 0);
  grid_->setHorizontalSpacing(16);
  grid_->setVerticalSpacing(16);
  bodyColumn->addWidget(gridHost_);

  auto* footer = new QWidget;
  auto* footerColumn = new QVBoxLayout(footer);
  footerColumn->setContentsMargins(28, 28, 28, 28);
  footerColumn->setSpacing(16);
  spinner_ = new ProgressSpinner(32, 3, accent_);
  footerColumn->addWidget(spinner_, 0, Qt::AlignHCenter);
  footerMessage_ = new QLabel;
  footerMessage_->setObjectName(QStringLiteral("BrowseMessage"));
  footerMessage_->setAlignment(Qt::AlignCenter);
  footerMessage_->setWordWrap(true);
  footerMessage_->setStyleSheet(QStringLiteral("color: rgba(255,255,255,0.6);"));
  footerColumn->addWidget(footerMessage_);
  footerButton_ = new QPushButton;
  footerButton_->setObjectName(QStringLiteral("BrowseFooterButton"));
  footerButton_->setCursor(Qt::PointingHandCursor);
  footerButton_->setStyleSheet(
      QStringLiteral("QPushButton { color: white; background: rgba(255,255,255,0.08);"
                     " border: 1px solid rgba(255,255,255,0.10); border-radius: 14px;"
                     " padding: 10px 22px; font-weight: bold; }"));
  connect(footerButton_, &QPushButton::clicked, this, [this] {
    // A person's credits come in one document, so a retry there starts over. In genre mode both
    // "Retry" and "Load more" go on from the stored page numbers, which a failed pass leaves
    // unchanged.
    if (hasError_ && isPersonMode()) {
      startDetached(load(), "browse load");
    } else {
      startDetached(loadMore(loadToken_), "browse load more");
    }
  });
  footerColumn->addWidget(footerButton_, 0, Qt::AlignHCenter);
  bodyColumn->addWidget(footer);
  bodyColumn->addStretch(1);
  scroll_->setWidget(body);
  column->addWidget(scroll_, 1);

  // These calls come last because both reach refresh(), which writes to the widgets made above.
  // The first load is queued by retranslate().
  startDetached(loadTheme(), "browse theme");
  retranslate();
}

MetadataBrowseScreen::~MetadataBrowseScreen() {
  ++loadToken_;
}

// The loaded document's name is preferred; until it arrives, or if it has none, the name given at
// opening is shown.
QString MetadataBrowseScreen::titleText() const {
  if (isPersonMode()) {
    if (personDetails_) {
      const QString name = jsonText(*personDetails_, "name").value_or(QString());
      if (!name.isEmpty()) return name;
    }
    return jsonText(*options_.person, "name").value_or(QString());
  }
  return options_.genreName.value_or(QString());
}

// Genre ids differ between movies and series, so the given id is mapped from its own type to the
// one asked for. An empty list means that there is nothing to discover for that type, as when no
// genre was given.
QList<qint64> MetadataBrowseScreen::genreIdsForType(MetadataType type) const {
  if (!options_.genreId) return {};
  return mapGenreIds(*options_.genreId, options_.genreType.value_or(MetadataType::movie), type);
}

int MetadataBrowseScreen::nextPage(MetadataType type) const {
  const auto it = nextPage_.find(type);
  // A type without an entry counts as standing at page 1 of 1, so its first page is still read.
  return it == nextPage_.end() ? 1 : it->second;
}

int MetadataBrowseScreen::totalPages(MetadataType type) const {
  const auto it = totalPages_.find(type);
  return it == totalPages_.end() ? 1 : it->second;
}

bool MetadataBrowseScreen::typeHasMorePages(MetadataType type) const {
  // nextPage is the page not yet read: after reading the last of 3 pages it is 4, and the
  // comparison fails.
  return !genreIdsForType(type).isEmpty() && nextPage(type) <= totalPages(type);
}

// The filter limits paging as well as display. While just movies are shown, loadMore() leaves the
// series pages where they are, and they can be read later.
QList<MetadataType> MetadataBrowseScreen::browseMediaTypes() const {
  if (typeFilter_) return {*typeFilter_};
  return {MetadataType::movie, MetadataType::series};
}

bool MetadataBrowseScreen::hasMorePages() const {
  for (MetadataType type : browseMediaTypes())
    if (typeHasMorePages(type)) return true;
  return false;
}

QList<CatalogueMatch> MetadataBrowseScreen::shownResults() const {
  QList<CatalogueMatch> shown;
  for (const CatalogueMatch& match : results_)
    if (!typeFilter_ || *typeFilter_ == match.item.type) shown << match;
  return shown;
}

CatalogueMatcher& MetadataBrowseScreen::matcher() {
  // Made on first use and then kept, so later passes share the same matcher.
  if (!matcher_) matcher_ = std::make_unique<CatalogueMatcher>(links_.database);
  return *matcher_;
}

QCoro::Task<> MetadataBrowseScreen::load() {
  QPointer<MetadataBrowseScreen> self(this);
  // Taking a new token makes earlier loads stale: when they resume they find a different number
  // and drop their results.
  const int token = ++loadToken_;
  isLoading_ = true;
  hasError_ = false;
  results_.clear();
  for (MetadataType type : {MetadataType::movie, MetadataType::series}) {
    // A type without matching genres is set to 0 of 0. The others start at 1 of 1, until the first
    // answer reports the real total.
    const int start = genreIdsForType(type).isEmpty() ? 0 : 1;
    nextPage_[type] = start;
    totalPages_[type] = start;
  }
  refresh();
  MetadataClient* client = links_.client;
  // A copy, because a change of locale can replace localeTag_ while this load is waiting.
  const QString language = localeTag_;
  try {
    if (!isPersonMode()) {
      QList<MetadataItem> items;
      for (MetadataType type : {MetadataType::movie, MetadataType::series}) {
        for (qint64 id : genreIdsForType(type)) {
          QCoro::Task<QList<MetadataItem>> cached = client->cachedTitlesWithGenre(type, id);
          items += co_await cached;
          if (!self) co_return;
        }
      }
      QCoro::Task<QList<CatalogueMatch>> matching = matcher().match(items);
      QList<CatalogueMatch> matches = co_await matching;
      if (!self || token != loadToken_) co_return;
      results_ += matches;
      // Matches among the cached titles are shown before discovery starts. loadMore() runs under
      // the same token, keeps the loading state on and skips the titles found here.
      refresh();
      QCoro::Task<> more = loadMore(token);
      co_await more;
      co_return;
    }
    const Json& person = *options_.person;
    const auto id = numericId(person);
    // Thrown inside the try block, so a person without a usable id ends in the error state like a
    // failed read.
    if (!id) throw LoadFailure("Missing person");
    QCoro::Task<std::optional<Json>> fetch = client->person(*id, language);
    std::optional<Json> details = co_await fetch;
    if (!self) co_return;
    if (!details) throw LoadFailure("Person unavailable");
    QList<MetadataItem> items;
    if (const auto credits = details->find("credits"); credits != details->end() && credits->is_array()) {
      for (const Json& credit : *credits) {
        // A media type of "tv" makes a series; a credit with another value or none is read as a
        // movie.
        const bool tv = credit.is_object() && credit.value("media_type", Json()) == Json("tv");
        if (auto item = MetadataItem::fromResult(credit, tv ? MetadataType::series : MetadataType::movie,
                                                 client->imageOrigin()))
          items << *item;
      }
    }
    QCoro::Task<QList<CatalogueMatch>> matching = matcher().match(items);
    QList<CatalogueMatch> matches = co_await matching;
    if (!self || token != loadToken_) co_return;
    // Stored after matching is done, so the fuller header and the results appear in the same
    // refresh.
    personDetails_ = std::move(details);
    results_ += matches;
    isLoading_ = false;
    refresh();
  } catch (...) {
    // An overtaken load must not put its error over the state of the newer one.
    if (!self || token != loadToken_) co_return;
    isLoading_ = false;
    hasError_ = true;
    refresh();
  }
}

// next and total belong to the caller and must outlive this task. They are written after the last
// page has been read, so a pass that fails or is overtaken leaves this type's entries as they
// were.
QCoro::Task<QList<MetadataItem>> MetadataBrowseScreen::fetchDiscoverPages(MetadataType type,
                                                                          std::map<MetadataType, int>& next,
                                                                          std::map<MetadataType, int>& total,
                                                                          int token) {
  QPointer<MetadataBrowseScreen> self(this);
  QList<MetadataItem> items;
  const QList<qint64> ids = genreIdsForType(type);
  if (ids.isEmpty()) co_return items;
  QList<int> genreIds;
  for (qint64 id : ids) genreIds << int(id);
  int page = next.count(type) ? next[type] : 1;
  int last = total.count(type) ? total[type] : 1;
  MetadataClient* client = links_.client;
  const QString language = localeTag_;
  const QString imageOrigin = client->imageOrigin();
  // last begins as the stored total and is replaced after each answer. If page 1 reports 7 pages,
  // last becomes 7 and the loop goes on with page 2, until kPagesPerPass pages have been read.
  for (int count = 0; count < kPagesPerPass && page <= last; ++count) {
    QCoro::Task<std::optional<Json>> fetch = client->discover(type, genreIds, page, language);
    const std::optional<Json> document = co_await fetch;
    if (!document) throw LoadFailure("Discovery unavailable");
    // What was gathered is returned as it is; loadMore() makes the same check and drops it.
    if (!self || token != loadToken_) co_return items;
    const auto totalPages = jsonText(*document, "total_pages");
    bool ok = false;
    const double totalNumber = totalPages ? totalPages->toDouble(&ok) : 0;
    // A missing or unreadable total counts as 0, which ends the loop after this page. The clamp
    // comes before the conversion because a double outside the range of int has no defined result.
    const int reported = ok && std::isfinite(totalNumber) ? int(std::clamp(totalNumber, 0.0, 1e6)) : 0;
    if (const auto results = document->find("results"); results != document->end() && results->is_array()) {
      for (const Json& result : *results) {
        if (auto item = MetadataItem::fromResult(result, type, imageOrigin)) items << *item;
      }
    }
    ++page;
    last = std::min(reported, kMaxPage);
  }
  next[type] = page;
  total[type] = last;
  co_return items;
}

QCoro::Task<> MetadataBrowseScreen::loadMore(std::optional<int> given) {
  QPointer<MetadataBrowseScreen> self(this);
  // This takes no new token, so a pass belongs to the load it continues and becomes stale together
  // with it. Called without one, it joins the current load.
  const int token = given.value_or(loadToken_);
  const QList<MetadataType> types = browseMediaTypes();
  // The pass advances copies of the page numbers. They are stored once matching has succeeded, so
  // after a failure the same pages are read again.
  auto next = std::make_shared<std::map<MetadataType, int>>(nextPage_);
  auto total = std::make_shared<std::map<MetadataType, int>>(totalPages_);
  isLoading_ = true;
  hasError_ = false;
  // Hides the footer button while the pass runs, so a second pass cannot be started from it.
  refresh();
  try {
    // The types' reads run side by side; each type's pages one after another.
    std::vector<QCoro::Task<QList<MetadataItem>>> reads;
    for (MetadataType type : types) reads.push_back(fetchDiscoverPages(type, *next, *total, token));
    QList<MetadataItem> items;
    std::exception_ptr failure;
    for (auto& read : reads) {
      try {
        items += co_await read;
      } catch (...) {
        // The remaining reads are still awaited after a failure, since they write to the maps held
        // by this frame. The first error is thrown again when all have ended.
        if (!failure) failure = std::current_exception();
      }
    }
    if (!self) co_return;
    if (failure) std::rethrow_exception(failure);
    QCoro::Task<QList<CatalogueMatch>> matching = matcher().match(items);
    QList<CatalogueMatch> matches = co_await matching;
    if (!self || token != loadToken_) co_return;
    // From here to the end nothing waits, so page numbers and results change together.
    nextPage_ = *next;
    totalPages_ = *total;
    QSet<QString> known;
    auto identity = [](const CatalogueMatch& m) -> QString {
      // The type is part of the identity because a movie and a series may carry the same local id.
      return metadataTypeName(m.item.type) + '|' + m.localId;
    };
    for (const CatalogueMatch& match : results_) known.insert(identity(match));
    for (const CatalogueMatch& match : matches) {
      // Discovery can return titles already found in the cache or on earlier pages, and two items
      // can match the same local title. Inserting as we go also catches repeats within this batch.
      if (known.contains(identity(match))) continue;
      known.insert(identity(match));
      results_ << match;
    }
    isLoading_ = false;
    refresh();
  } catch (...) {
    if (!self || token != loadToken_) co_return;
    isLoading_ = false;
    hasError_ = true;
    refresh();
  }
}

// The match is taken by value: the card that was clicked may be rebuilt while the database is
// being read.
QCoro::Task<> MetadataBrowseScreen::openMatchedTitle(CatalogueMatch match) {
  QPointer<MetadataBrowseScreen> self(this);
  std::shared_ptr<CatalogueDatabase> db = links_.database;
  TitleRoutes* routes = links_.services.titles;
  QWidget* screen = nullptr;
  try {
    if (match.item.type == MetadataType::movie) {
      QCoro::Task<std::optional<Movy>> read = db->getMovieByStreamId(match.localId);
      const std::optional<Movy> row = co_await read;
      if (!self) co_return;
      if (row && routes) screen = routes->movieDetailsScreen(*row, db, links_.client);
    } else {
      QCoro::Task<std::optional<Sery>> read = db->getSeriesBySeriesId(match.localId);
      const std::optional<Sery> row = co_await read;
      if (!self) co_return;
      if (row && routes) screen = routes->seriesDetailsScreen(*row, db, links_.client);
    }
  } catch (...) {
    // A failed read leaves the list as it is; the title may still open on another try.
    co_return;
  }
  if (!screen) {
    // No screen could be made, for instance because the row has gone from the database since
    // matching, so the match is dropped and its card disappears.
    results_.removeAll(match);
    refresh();
    co_return;
  }
  Navigator* navigator = Navigator::of(this);
  if (!navigator) {
    // The screen has not been handed to a navigator yet, so it is still ours to delete.
    delete screen;
    co_return;
  }
  QCoro::Task<QVariant> pushed = navigator->push(screen);
  co_await pushed;
}

// Nothing here waits, so the constructor's call has finished before retranslate() runs. Without an
// account, or where a colour is missing or unreadable, the present colours stay.
QCoro::Task<> MetadataBrowseScreen::loadTheme() {
  const std::optional<AccountRecord> account = AccountStore(links_.services.accounts).loadCurrentAccount();
  if (!account) co_return;
  const QString code = account->providerCode.value_or(QString());
  // Details that are missing or not an object are replaced by an empty object before branding is
  // applied.
  const Json details = applyDirectUrlBranding(account->serverDetails && account->serverDetails->is_object()
                                                  ? *account->serverDetails
                                                  : Json::object(),
                                              code);
  if (const auto dark = colorFrom(providerDarkColorHex(details))) background_ = *dark;
  if (const auto theme = colorFrom(providerThemeColorHex(details))) accent_ = *theme;
  // A code that looks like a server address gets no logo, whatever the details hold.
  providerLogo_ = looksLikeServerAddress(code) ? QString() : detailsIcon(details);
  backgroundWidget_->setLogoUrl(providerLogo_);
  refresh();
}

// Texts change at once, while the read waits for the event loop. Several calls in a row queue one
// check, which sees the last locale and loads only if its tag differs from the one last used.
void MetadataBrowseScreen::retranslate() {
  refresh();
  // Coalesced: a screen placed in the routed area changes locale right after it is made.
  if (loadQueued_) return;
  loadQueued_ = true;
  // With this screen as the context object, Qt drops the queued call if the screen is destroyed
  // first.
  QMetaObject::invokeMethod(
      this,
      [this] {
        loadQueued_ = false;
        const QString tag = locale().bcp47Name();
        if (tag == localeTag_) return;
        localeTag_ = tag;
        startDetached(load(), "browse load");
      },
      Qt::QueuedConnection);
}

void MetadataBrowseScreen::resizeEvent(QResizeEvent* event) {
  Screen::resizeEvent(event);
  const int columns = columnsForWidth(bodyWidth());
  // A resize that keeps the column count keeps the present cards; making them again at each step
  // of a window drag would be costly.
  if (columns != columns_) {
    columns_ = columns;
    rebuildGrid();
  }
}

int MetadataBrowseScreen::bodyWidth() const {
  // The screen's width less a vertical scroll bar: the scroll area's viewport is laid out only
  // after this screen's resize event.
  return std::max(0, width() - scroll_->verticalScrollBar()->sizeHint().width());
}

QPushButton* MetadataBrowseScreen::chip(std::optional<MetadataType> type) const {
  if (!type) return chips_[0];
  return *type == MetadataType::movie ? chips_[1] : chips_[2];
}

void MetadataBrowseScreen::rebuildGrid() {
  for (QAbstractButton* card : cards_) {
    grid_->removeWidget(card);
    card->hide();
    // Deferred, because a rebuild can be reached from a card's own click through
    // openMatchedTitle() and refresh().
    card->deleteLater();
  }
  cards_.clear();
  const QList<CatalogueMatch> shown = shownResults();
  const int width = bodyWidth();
  // The margins and the 16-pixel gaps are taken off before dividing. A width of 900 with 4 columns
  // leaves 900 - 48 - 48 = 804, so cells of 201 and, at the ratio of 0.59, a height of 340.
  const int cellWidth = std::max(80, (width - 48 - 16 * (columns_ - 1)) / columns_);
  for (int i = 0; i < shown.size(); ++i) {
    auto* card = new ResultCard(links_.services.images, shown[i]);
    card->setObjectName(QStringLiteral("BrowseResult"));
    card->setFixedSize(cellWidth, int(cellWidth / 0.59));
    // The click handler outlives this function and keeps its own copy rather than an index, which
    // would go wrong when results_ changes.
    const CatalogueMatch match = shown[i];
    connect(card, &QAbstractButton::clicked, this,
            [this, match] { startDetached(openMatchedTitle(match), "browse open title"); });
    // Fills row by row: with 4 columns, item 5 goes to row 1, column 1.
    grid_->addWidget(card, i / columns_, i % columns_, Qt::AlignLeft | Qt::AlignTop);
    cards_ << card;
  }
}

// Brings the whole screen in line with the state fields and changes none of them, so callers set
// isLoading_, hasError_, the filter or the results first.
void MetadataBrowseScreen::refresh() {
  const bool arabic = isArabic();
  title_->setText(titleText());
  personHeader_->setVisible(isPersonMode());
  if (isPersonMode()) {
    personName_->setText(titleText());
    const Json& source = personDetails_ ? *personDetails_ : *options_.person;
    const QString birthday =
        personDetails_ ? jsonText(*personDetails_, "birthday").value_or(QString()) : QString();
    personBirthday_->setText(birthday);
    personBirthday_->setVisible(!birthday.isEmpty());
    const QString bio =
        personDetails_ ? jsonText(*personDetails_, "biography").value_or(QString()) : QString();
    personBio_->setText(bio);
    personBio_->setVisible(!bio.isEmpty());
    Json path = source.is_object() && source.contains("profile_path") ? source["profile_path"] : Json();
    // Loaded details may lack a photo path; the person given at opening may still have one. If
    // neither does, the address is empty and the icon stays.
    if (path.is_null() && options_.person->is_object() && options_.person->contains("profile_path"))
      path = (*options_.person)["profile_path"];
    const QString origin = links_.client ? links_.client->imageOrigin() : QString();
    personPhoto_->setUrl(metadataImageUrl(path, u"w185", origin).value_or(QString()));
  }
  sectionTitle_->setText(panelText(arabic, "Available in your subscription", "الأعمال الموجودة في اشتراكك"));
  chips_[0]->setText(panelText(arabic, "All", "الكل"));
  chips_[1]->setText(panelText(arabic, "Movies", "أفلام"));
  chips_[2]->setText(panelText(arabic, "Series", "مسلسلات"));
  chips_[0]->setStyleSheet(chipStyle(accent_, !typeFilter_));
  // An empty filter compares unequal to either type, so exactly one of the three chips looks
  // selected.
  chips_[1]->setStyleSheet(chipStyle(accent_, typeFilter_ == MetadataType::movie));
  chips_[2]->setStyleSheet(chipStyle(accent_, typeFilter_ == MetadataType::series));
  backgroundWidget_->setThemeColor(background_);
  spinner_->setColor(accent_);
  spinner_->setVisible(isLoading_);
  const bool none = shownResults().isEmpty();
  QString message;
  // A message stands in for an empty list. If a later pass fails while results are on screen, no
  // message appears and the button's "Retry" is the sign of it.
  if (!isLoading_ && none) {
    if (hasError_) {
      message = panelText(arabic, "Unable to load data", "تعذّر تحميل البيانات");
    } else if (!isPersonMode() && hasMorePages()) {
      message = panelText(arabic, "No matches in the pages checked yet; load more",
                          "لا توجد مطابقات في الصفحات الحالية؛ حمّل المزيد");
    } else {
      message =
          panelText(arabic, "No matching titles in your subscription", "لا توجد أعمال مطابقة في اشتراكك");
    }
  }
  footerMessage_->setText(message);
  footerMessage_->setVisible(!message.isEmpty());
  // A person has no further pages, so there the button appears just after an error.
  const bool button = !isLoading_ && (hasError_ || (!isPersonMode() && hasMorePages()));
  footerButton_->setText(hasError_ ? panelText(arabic, "Retry", "إعادة المحاولة")
                                   : panelText(arabic, "Load more", "تحميل المزيد"));
  footerButton_->setVisible(button);
  rebuildGrid();
}

}  // namespace torvane
