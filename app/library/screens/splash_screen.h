#pragma once

#include <QCoroTask>
#include <QPixmap>
#include <memory>
#include <optional>

#include "accounts/account_access_checker.h"
#include "accounts/account_record.h"
#include "accounts/account_store.h"
#include "core/widgets/screen.h"

class QLabel;
class QPushButton;

namespace torvane {

class AppServices;
class HighlightPanel;
class ProgressSpinner;

// The first screen of every run. After its first frame it lifts a pending backend retry block
// and checks the stored account: no account opens the login screen; this account's stored
// catalogue opens the library shell at once (which re-checks in the background); otherwise the
// account check decides between the catalogue loading screen, the library shell offline and a
// message with "Retry" on the splash.
class SplashScreen : public Screen {
  Q_OBJECT

 public:
  // `services` outlives the screen.
  explicit SplashScreen(AppServices& services, QWidget* parent = nullptr);
  ~SplashScreen() override;

  // The start-up check, also the action of "Retry". A check already running is superseded.
  void checkAccount();

  bool isChecking() const { return checking_; }
  bool isStatusShown() const { return showStatus_; }
  std::optional<SavedAccess> lastAccess() const { return lastAccess_; }
  QString statusText() const;
  QPushButton* retryButton() const { return retry_; }
  HighlightPanel* statusPanel() const { return panel_; }

  // The status text for a state (English, or Arabic when `arabic`).
  static QString splashStatusText(bool checking, std::optional<SavedAccess> lastAccess, bool arabic);

 protected:
  void retranslate() override;
  void showEvent(QShowEvent* event) override;
  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;

 private:
  QCoro::Task<> startSplashCheck();
  QCoro::Task<> runAccountCheck(quint64 request);
  void openLibraryShell(const AccountRecord& account, bool allowRefresh = false, bool recheckOnOpen = true);
  void openLogin();
  std::shared_ptr<AccountAccessChecker> checker();
  void refreshStatus();
  void placePanel();

  AppServices& services_;
  AccountStore store_;
  std::shared_ptr<AccountAccessChecker> checker_;
  bool checking_ = true;
  bool showStatus_ = false;
  bool firstCheck_ = true;
  bool started_ = false;
  quint64 checkRequest_ = 0;
  std::optional<SavedAccess> lastAccess_;

  QPixmap background_;
  HighlightPanel* panel_;
  ProgressSpinner* spinner_;
  QWidget* spinnerGap_;
  QLabel* status_;
  QWidget* retryGap_;
  QPushButton* retry_;
};

}  // namespace torvane
