#pragma once

#include <QCoroTask>
#include <memory>

#include "accounts/account_auth_client.h"
#include "accounts/account_store.h"
#include "accounts/backend/provider_api_client.h"
#include "core/widgets/screen.h"

class QBoxLayout;
class QLabel;
class QPushButton;
class QScrollArea;

namespace torvane {

class LoginTextField;
class ScreenRoutes;
class ProgressSpinner;

// Adds an IPTV account ("playlist"): a playlist name, a server address or provider code, a user
// name and a password. An address signs in directly; a code is resolved by the backend into the
// provider's hosts, tried one after another. A success is saved as the current account and a
// saved playlist, and the screen is replaced by the catalogue loading screen for a first load.
class LoginScreen : public Screen {
  Q_OBJECT

 public:
  // `routes` opens the loading screen after a sign-in; it and the services outlive the screen.
  LoginScreen(AccountServices services, ScreenRoutes& routes, QWidget* parent = nullptr);
  ~LoginScreen() override;

  // The sign-in flow (the Login button, Enter in the password field). Ignored while busy.
  void submitLogin();

  // True for an address ("://", ".", ":" or "/" in it), false for a provider code.
  static bool isDirectHostInput(const QString& text);

  bool isBusy() const { return busy_; }
  int savedUserCount() const { return savedUserCount_; }
  LoginTextField* playlistNameField() const { return nameField_; }
  LoginTextField* serverField() const { return serverField_; }
  LoginTextField* usernameField() const { return userField_; }
  LoginTextField* passwordField() const { return passwordField_; }
  QPushButton* loginButton() const { return loginButton_; }
  QPushButton* backButton() const { return backButton_; }
  QLabel* headerLabel() const { return header_; }
  QLabel* taglineLabel() const { return tagline_; }
  QWidget* formCard() const { return card_; }
  QWidget* branding() const { return branding_; }
  // Branding and form side by side (layout width of at least 1000).
  bool isWideLayout() const { return wide_; }
  double scaleFactor() const { return scale_; }

  // The texts of a fixed English/Arabic pair.
  static QString loginButtonText(bool arabic);
  static QString taglineText(bool arabic);
  static QString serviceUnreachableText(bool arabic);

 protected:
  void retranslate() override;
  void resizeEvent(QResizeEvent* event) override;
  void showEvent(QShowEvent* event) override;
  void paintEvent(QPaintEvent* event) override;
  void changeEvent(QEvent* event) override;

 private:
  QCoro::Task<> runLogin(QString name, QString server, QString username, QString password);
  void loadSavedUserCount();
  void showLoginMessage(const QString& text);
  void setBusy(bool busy);
  void applyLayout();
  std::shared_ptr<AccountAuthClient> authClient();

  ScreenRoutes& routes_;
  ProviderApiClient providerClient_;
  std::shared_ptr<AccountAuthClient> authClient_;
  AccountStore store_;
  bool busy_ = false;
  int savedUserCount_ = 0;
  bool focused_ = false;
  bool wide_ = true;
  double scale_ = 1.0;

  QScrollArea* scroll_;
  QWidget* content_;
  QBoxLayout* row_;
  QWidget* branding_;
  QLabel* logo_;
  QLabel* productName_;
  QLabel* tagline_;
  QWidget* accentBar_;
  QWidget* card_;
  QLabel* header_;
  LoginTextField* nameField_;
  LoginTextField* serverField_;
  LoginTextField* userField_;
  LoginTextField* passwordField_;
  QPushButton* loginButton_;
  ProgressSpinner* loginSpinner_;
  QPushButton* backButton_;
};

}  // namespace torvane
