#pragma once

#include <QColor>
#include <QCoroTask>
#include <array>
#include <memory>
#include <optional>

#include "accounts/account_record.h"
#include "accounts/account_store.h"
#include "catalogue/catalogue_database.h"
#include "catalogue/screens/catalogue_load_step_row.h"
#include "catalogue/sync/catalogue_refresh.h"
#include "core/screens/screen_routes.h"
#include "core/widgets/screen.h"
#include "platform/cancel_token.h"
#include "platform/json.h"

class QLabel;
class QPushButton;

namespace torvane {

class ArtworkImageCache;

// Runs a catalogue load or refresh after its first frame and shows its progress per section.
// On success it leaves for the home screen as its options say (replace it, clear the stack down to
// it, or close with true); "Retry" after a failure; the exit button (when not locked) cancels,
// signs out on a first load, and closes with false.
class CatalogueLoadingScreen : public Screen {
  Q_OBJECT

 public:
  static constexpr quint32 kDefaultAccent = 0xFF6D0B07;

  // What the screen works with; all of it outlives the screen.
  struct Services {
    AccountServices accounts;
    ScreenRoutes* routes = nullptr;
    ArtworkImageCache* images = nullptr;
    AsyncMutex* loadLock = nullptr;  // the app's loads run one at a time
  };

  CatalogueLoadingScreen(CatalogueLoadingOptions options, Services services, QWidget* parent = nullptr);
  ~CatalogueLoadingScreen() override;

  // A run of the load; does nothing while one runs.
  void loadCatalogue();
  void retryCatalogueLoad();
  void cancelCatalogueLoad();

  void updateLoadStep(int index, int percent, std::optional<qint64> count = std::nullopt,
                      std::optional<bool> inProgress = std::nullopt, std::optional<bool> done = std::nullopt);
  void resetLoadSteps();
  void markLoadFailed();
  void markLoadCancelled();
  void applyServerBranding(const AccountRecord& account, const std::optional<QString>& icon,
                           const QColor& accent);

  // The details' "Colors" (else "colors") object's "Theme" (else "theme") colour; the default
  // accent when there is none or it does not parse.
  static QColor serverAccentColour(const Json& serverDetails);
  // Window width ÷ 1440, clamped to 1.0-1.5.
  static double scaleForWidth(int width);

  const CatalogueLoadingOptions& options() const { return options_; }
  const std::array<CatalogueLoadStep, 3>& steps() const { return steps_; }
  bool isFailed() const { return failed_; }
  bool isCancelled() const { return cancelled_; }
  bool isLoading() const { return loading_; }
  bool isMissingUserData() const { return missingUserData_; }
  QColor accentColor() const { return accent_; }
  bool providerCodeLooksLikeAddress() const { return providerCodeIsAddress_; }
  std::optional<QString> serverIconUrl() const { return serverIcon_; }
  bool showsProviderLogo() const { return showsProviderLogo_; }
  double scale() const { return scale_; }

  QLabel* titleLabel() const { return title_; }
  QLabel* failedLabel() const { return failedText_; }
  QPushButton* retryButton() const { return retry_; }
  QPushButton* exitButton() const { return exit_; }
  QPushButton* loginButton() const { return toLogin_; }
  // The section rows in screen order: live, movies, series.
  QList<CatalogueLoadStepRow*> rows() const { return {rows_[2], rows_[0], rows_[1]}; }

 protected:
  void retranslate() override;
  void showEvent(QShowEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void paintEvent(QPaintEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;

 private:
  QCoro::Task<> runLoad();
  QCoro::Task<> runCancel();
  void leaveForHome();
  void openLogin();
  void showLoadingMessage(const QString& text);
  void refreshState();
  void refreshLogo();
  void applyScale();
  std::shared_ptr<CatalogueDatabase> database();

  CatalogueLoadingOptions options_;
  Services services_;
  std::shared_ptr<CatalogueDatabase> database_;
  std::shared_ptr<CatalogueRefresh> refresh_;
  CancelToken cancelToken_;
  bool failed_ = false;
  bool cancelled_ = false;
  bool loading_ = false;
  bool missingUserData_ = false;
  bool started_ = false;
  std::optional<QString> serverIcon_;
  bool providerCodeIsAddress_ = true;
  bool showsProviderLogo_ = false;
  QColor accent_ = QColor::fromRgba(kDefaultAccent);
  double scale_ = 1.0;
  std::array<CatalogueLoadStep, 3> steps_;

  QWidget* column_;
  QLabel* failedText_;
  QPushButton* retry_;
  QWidget* failedBox_;
  QLabel* logo_;
  QLabel* title_;
  std::array<CatalogueLoadStepRow*, 3> rows_;
  QPushButton* exit_;
  QPushButton* toLogin_;
};

}  // namespace torvane
