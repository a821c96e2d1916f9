#pragma once

#include <QColor>
#include <QCoroTask>
#include <QImage>

#include "accounts/account_store.h"
#include "accounts/screens/account_details_panel.h"
#include "core/widgets/screen.h"
#include "platform/cancel_token.h"
#include "platform/http_client.h"

class QScrollArea;

namespace torvane {

class ArtworkImageCache;
class PageBody;
class PageHeader;

// The signed-in account as the service reports it now: user name, status, creation date,
// connections, expiry and trial. Fetches user_info afresh on every opening and stores nothing.
class AccountInfoScreen : public Screen {
  Q_OBJECT

 public:
  AccountInfoScreen(AccountServices services, ArtworkImageCache& images, QWidget* parent = nullptr);
  // Aborts a fetch still running.
  ~AccountInfoScreen() override;

  bool isLoading() const { return loading_; }
  const AccountDetails& details() const { return details_; }
  AccountDetailsPanel* panel() const { return panel_; }
  QColor themeColor() const { return themeColor_; }
  QColor darkColor() const { return darkColor_; }

 protected:
  void retranslate() override;
  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;

 private:
  QCoro::Task<> loadAccountInfo();
  void refresh();

  AccountStore store_;
  ArtworkImageCache& images_;
  HttpClient http_;
  CancelToken cancel_;
  QColor darkColor_{0x15, 0x15, 0x25};
  QColor themeColor_{0xCD, 0xAE, 0x50};
  QString logoUrl_;
  QImage logo_;
  bool loading_ = true;
  AccountDetails details_;

  PageHeader* header_;
  PageBody* body_;
  QScrollArea* scroll_;
  AccountDetailsPanel* panel_;
};

}  // namespace torvane
