#pragma once

#include <QCoroTask>
#include <memory>
#include <optional>

#include "accounts/account_record.h"
#include "accounts/account_store.h"
#include "catalogue/catalogue_database.h"
#include "core/widgets/screen.h"

class QLabel;
class QPushButton;

namespace torvane {

struct AccountPlaybackState;
class AppServices;

// The catalogue's size as the home screen shows it.
struct CatalogueCounts {
  qint64 live = 0;
  qint64 movies = 0;
  qint64 series = 0;
  bool operator==(const CatalogueCounts&) const = default;
};

// The library's home screen. This first form shows the current account and the size of its
// catalogue, offers the catalogue refresh, and runs the auto-refresh reminder once after it opens.
// It loads everything by itself (its own account store and database handle, closed with it) and
// reloads whenever a screen it pushed returns.
class HomeScreen : public Screen {
  Q_OBJECT

 public:
  // `services` outlives the screen.
  explicit HomeScreen(AppServices& services, QWidget* parent = nullptr);
  ~HomeScreen() override;

  // Reloads the account header and the counts; an earlier reload still running is dropped.
  void reload();
  // Runs once per home screen after it opens: offers a refresh when the reminder is due.
  void checkAutoRefresh();
  // Pushes the catalogue refresh, awaits it and reloads.
  void openRefresh();

  std::optional<AccountRecord> account() const { return account_; }
  std::optional<CatalogueCounts> counts() const { return counts_; }
  bool isLoaded() const { return loaded_; }
  QLabel* accountLabel() const { return accountName_; }
  QLabel* countsLabel() const { return countsText_; }
  QPushButton* refreshButton() const { return refresh_; }
  QPushButton* accountButton() const { return accountButton_; }
  QPushButton* settingsButton() const { return settings_; }
  QPushButton* playlistsButton() const { return playlists_; }

  static QCoro::Task<CatalogueCounts> readCatalogueCounts(CatalogueDatabase& database);

 Q_SIGNALS:
  void reloaded();

 protected:
  void retranslate() override;
  void showEvent(QShowEvent* event) override;
  void paintEvent(QPaintEvent* event) override;

 private:
  QCoro::Task<> runReload(quint64 request);
  QCoro::Task<> runAutoRefresh();
  QCoro::Task<> runRefresh();
  // Pushes `screen` and reloads once it returns.
  QCoro::Task<> runPushed(QWidget* screen);
  void render();
  void applyBlockState(const AccountPlaybackState& value);

  AppServices& services_;
  AccountStore store_;
  std::shared_ptr<CatalogueDatabase> database_;
  std::optional<AccountRecord> account_;
  std::optional<CatalogueCounts> counts_;
  quint64 reloadRequest_ = 0;
  bool loaded_ = false;
  bool opened_ = false;
  bool refreshing_ = false;

  QLabel* greeting_;
  QLabel* accountName_;
  QLabel* serverLine_;
  QLabel* countsText_;
  QList<QLabel*> tileValues_;
  QList<QLabel*> tileLabels_;
  QLabel* playbackNote_;
  QPushButton* refresh_;
  QPushButton* accountButton_;
  QPushButton* settings_;
  QPushButton* playlists_;
};

}  // namespace torvane
