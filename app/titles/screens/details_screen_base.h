#pragma once

#include <QColor>
#include <QCoroTask>
#include <QImage>
#include <QPixmap>
#include <tuple>
#include <QPointer>
#include <QString>
#include <functional>
#include <memory>
#include <optional>

#include "accounts/account_store.h"
#include "core/widgets/screen.h"
#include "platform/cancel_token.h"
#include "platform/http_client.h"
#include "titles/screens/metadata_panels.h"
#include "titles/screens/title_screen_services.h"

class QPainter;
class QBoxLayout;
class QFrame;
class QLabel;
class QSpacerItem;
class QPushButton;
class QScrollArea;
class QVBoxLayout;

namespace torvane {

class CatalogueDatabase;
class DetailsFavouriteButton;
class KeyedSlot;
class MetadataClient;
class MetadataDetails;
class MetadataInfoPanel;
class NetworkImage;
class TitleLogo;
struct DetailsPageSizes;

// Where the details pages' player-API request goes and what playback uses.
struct DetailsAccess {
  QString apiUrl;  // the stored player-API address (empty when none)
  QString server;  // stream server: the active host, else the player-API address, normalised
  QString userName;
  QString password;
};

// A details panel's look over `area` (in the backdrop's device-independent pixels): the backdrop
// under it seen through black at 0.42, a 1 px white border at 0.10, corners of 26 px.
// `plainRows`: each row of the backdrop is one colour (no picture, no logo), so each run of a row
// is mapped once and filled; the first paint of every page has such a backdrop.
QPixmap detailsPanelLook(const QPixmap& backdrop, const QRect& area, bool plainRows = false);

// A scroll area that shows what lies under it: no frame, no fill, no sideways scrolling; its
// content widget is set with DetailsScreenBase::setScrollContent.
QScrollArea* transparentScrollArea(const QString& objectName);

// What the movie and series pages share: the account and theme step, their own HTTP client
// (closed with force when the page goes), the handle and metadata client they use and hand on,
// the background (colour, backdrop or poster at 0.68, gradient, faint logo) and the header.
class DetailsScreenBase : public Screen {
  Q_OBJECT

 public:
  DetailsScreenBase(TitleScreenServices services, std::shared_ptr<CatalogueDatabase> database,
                    MetadataClient* client, QWidget* parent = nullptr);
  // Cancels the page's requests; a handle the page made itself is closed once its statements ended.
  ~DetailsScreenBase() override;

  QColor accentColor() const { return accent_; }
  QColor backgroundColor() const { return background_; }
  const DetailsAccess& access() const { return access_; }
  const std::shared_ptr<CatalogueDatabase>& database() const { return database_; }
  MetadataClient* metadataClient() const { return client_; }
  std::optional<QString> languageTag() const { return languageTag_; }
  QPushButton* backButton() const { return back_; }
  bool isFavourite() const { return isFavourite_; }
  DetailsFavouriteButton* favouriteButton() const { return favourite_; }

 protected:
  // Marks the page gone and cancels its requests. The leaf's destructor calls it first: a cancelled
  // request resumes its coroutine at once, which must find the page disposed, not half destroyed.
  void dispose();
  bool isDisposed() const { return disposed_; }

  // Reads the account, theme and access (no await); applies colours and logo.
  void applyAccountStep();
  // GET on the player API with `action` and the id parameter; the body as a JSON value (read off
  // the UI thread), none when it is not JSON. Throws HttpException for failures without an answer.
  QCoro::Task<std::optional<Json>> fetchPlayerApi(QString action, QString idName, QString id, int timeoutMs);
  // The same request's body as sent.
  QCoro::Task<QByteArray> fetchPlayerApiBody(QString action, QString idName, QString id, int timeoutMs);
  MetadataLinks links() const;
  // Hides the snack bar shown and shows `text`.
  void replaceSnack(const QString& text);
  // The backdrop (else poster) address drawn behind the page.
  void setBackdropUrl(const QString& url);
  QWidget* makeHeader(const QString& objectName);
  void setHeaderTitle(const QString& text, double size);

  // The page: the header, then a scrolling body whose row starts with the poster column (the
  // poster, whose placeholder shows `icon` in the accent; the leaf's `action` button with 12 px
  // under it; the favourite button). The leaf adds its panels to bodyLayout_. `name` ("Movie",
  // "Series") names the header and the favourite button. Returns the box of the action button and
  // its space, which come and go together.
  QWidget* buildBody(const QString& name, std::function<QPixmap(int size, const QColor& color)> icon,
                     QWidget* action);
  // The page's margins, the poster column and the body as a row (wide) or a column (narrow) for
  // `sizes`; the leaf sizes its own panels. Its action buttons are sized first.
  void applyBodyLayout(const DetailsPageSizes& sizes, bool wide);
  // Everything the page shows, brought up to date in place.
  virtual void refresh() = 0;
  // Writes the favourite flag of the page's title.
  virtual QCoro::Task<> storeFavourite(CatalogueDatabase& database, bool wanted) = 0;
  // Asks for the metadata record in the page's language once its locale settles (a page placed
  // in the routed area changes locale right after it is made) and whenever it changes.
  void queueMetadataLoad(std::function<void(const QString& languageTag)> load);
  // The playback block's check; its notice waits behind a bar already shown.
  bool playbackAllowed();
  // Takes the play guard until the returned value goes (or the page does).
  struct PlayGuard {
    QPointer<DetailsScreenBase> screen;
    ~PlayGuard();
  };
  PlayGuard takePlayGuard();
  // A rounded, translucent panel of the body, painted as a copy of a picture made once for its
  // place and the page's backdrop.
  QFrame* makePanel(const QString& objectName);
  // The info panel (made with makePanel) starts with the title's logo, then the chips; the leaf
  // fills chipsSlot_ and adds the rest to infoColumn_.
  void buildInfoHead();
  // The info panel's margins and gaps for `sizes`, and the logo of `title` (made again only when
  // it changed: then `*logo` is the new one).
  void updateInfoHead(const DetailsPageSizes& sizes, const QString& title,
                      const std::optional<MetadataDetails>& metadata, TitleLogo** logo = nullptr);
  // The plot's text style for `sizes`.
  static void stylePlot(QLabel* plot, const DetailsPageSizes& sizes);
  // The credits under the plot: the metadata panel, else the director and cast lines.
  void showCredits(KeyedSlot* slot, const std::optional<MetadataDetails>& metadata, int metadataRevision,
                   const QString& director, const QString& cast, MetadataInfoPanel** panel = nullptr);
  // What a failed request or write was, for the log.
  static QString currentErrorKind();

  void paintEvent(QPaintEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  // The page's background (colour, backdrop or poster at 0.68, gradient, faint logo) at its size.
  QImage paintBackdrop(qreal ratio) const;
  // The page's backdrop at its size, painted again only when its size or picture changed.
  const QPixmap& backdropPixmap();
  // The backdrop is the background and its shade alone: each of its rows is one colour.
  bool hasPlainBackdrop() const { return backdrop_.isNull() && logo_.isNull(); }
  // Puts `content` in `area`, both transparent over the panel under them.
  static void setScrollContent(QScrollArea* area, QWidget* content);

  TitleScreenServices services_;
  std::shared_ptr<CatalogueDatabase> database_;
  bool ownsDatabase_ = false;
  MetadataClient* client_;
  AccountStore store_;
  HttpClient http_;
  CancelToken cancel_;
  DetailsAccess access_;
  QColor background_{21, 21, 37};
  QColor accent_{205, 174, 80};
  QString logoUrl_;
  QImage logo_;
  QString backdropUrl_;
  QImage backdrop_;
  // The page's backdrop as last painted, and what it was painted from.
  QPixmap painted_;
  std::tuple<QSize, qreal, QRgb, qint64, qint64> paintedFrom_;
  std::optional<QString> languageTag_;
  bool metadataQueued_ = false;
  // Taken by a play sequence; taps while one runs are ignored.
  bool playing_ = false;
  bool disposed_ = false;
  bool isFavourite_ = false;

  QScrollArea* bodyScroll_ = nullptr;
  QWidget* bodyContent_ = nullptr;
  QBoxLayout* bodyLayout_ = nullptr;
  QScrollArea* posterScroll_ = nullptr;
  QWidget* posterColumn_ = nullptr;
  NetworkImage* poster_ = nullptr;
  DetailsFavouriteButton* favourite_ = nullptr;
  QFrame* infoPanel_ = nullptr;
  QVBoxLayout* infoColumn_ = nullptr;
  KeyedSlot* logoSlot_ = nullptr;
  QSpacerItem* logoGap_ = nullptr;
  KeyedSlot* chipsSlot_ = nullptr;
  QSpacerItem* chipsGap_ = nullptr;

 private:
  class Panel;

  // In the wide layout the body is as tall as its viewport.
  void fitBodyToViewport();
  bool bodyFitsViewport_ = false;

  QPushButton* back_ = nullptr;
  QLabel* headerTitle_ = nullptr;

  QCoro::Task<> toggleFavourite();
};

}  // namespace torvane
