#pragma once

#include <QCoroTask>
#include <memory>

#include "accounts/account_access_checker.h"
#include "accounts/account_record.h"
#include "accounts/playback_block_state.h"
#include "core/widgets/screen.h"

class QLabel;
class QPushButton;

namespace torvane {

class AppServices;

// The library as the splash opens it: the one home screen, kept for the shell's life, under a
// banner shown while the current account's playback is blocked or its server unreachable. It
// re-checks the account in the background after opening (when asked to) and on the banner's
// "Retry".
class LibraryShell : public Screen {
  Q_OBJECT

 public:
  // `services` outlives the shell; `checker` is shared with the splash that opened it.
  LibraryShell(AppServices& services, AccountRecord account, std::shared_ptr<AccountAccessChecker> checker,
               bool allowRefresh = false, bool recheckOnOpen = true, QWidget* parent = nullptr);
  ~LibraryShell() override;

  // Re-checks the account; does nothing while a check runs or once the shell is no longer current.
  void recheckAccount(bool allowRefresh = false);
  // Mounted, and no newer playback generation than the one seen at the first re-check.
  bool isCurrent();

  const AccountRecord& account() const { return account_; }
  bool isChecking() const { return checking_; }
  QWidget* home() const { return home_; }
  QWidget* banner() const { return banner_; }
  QLabel* bannerText() const { return bannerText_; }
  QPushButton* retryButton() const { return retry_; }

  static QString bannerMessage(bool blocked, bool arabic);

 protected:
  void retranslate() override;
  void showEvent(QShowEvent* event) override;

 private:
  QCoro::Task<> runRecheck(bool allowRefresh);
  void applyBlockState(const AccountPlaybackState& value);

  AppServices& services_;
  AccountRecord account_;
  std::shared_ptr<AccountAccessChecker> checker_;
  bool allowRefresh_;
  bool recheckOnOpen_;
  bool started_ = false;
  bool checking_ = false;
  std::optional<quint64> generation_;

  QWidget* banner_;
  QLabel* bannerIcon_;
  QLabel* bannerText_;
  QPushButton* retry_;
  QWidget* home_;
};

}  // namespace torvane
