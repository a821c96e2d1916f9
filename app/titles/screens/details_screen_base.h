#pragma once

#include <QColor>
#include <QCoroTask>
#include <QImage>
#include <QString>
#include <memory>
#include <optional>

#include "accounts/account_store.h"
#include "core/widgets/screen.h"
#include "platform/cancel_token.h"
#include "platform/http_client.h"
#include "titles/screens/metadata_panels.h"
#include "titles/screens/title_screen_services.h"

class QLabel;
class QPushButton;

namespace torvane {

class CatalogueDatabase;
class MetadataClient;

// Where the details pages' player-API request goes and what playback uses.
struct DetailsAccess {
  QString apiUrl;  // the stored player-API address (empty when none)
  QString server;  // stream server: the active host, else the player-API address, normalised
  QString userName;
  QString password;
};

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

  void paintEvent(QPaintEvent* event) override;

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
  std::optional<QString> languageTag_;
  bool metadataQueued_ = false;
  // Taken by a play sequence; taps while one runs are ignored.
  bool playing_ = false;
  bool disposed_ = false;

 private:
  QPushButton* back_ = nullptr;
  QLabel* headerTitle_ = nullptr;
};

}  // namespace torvane
