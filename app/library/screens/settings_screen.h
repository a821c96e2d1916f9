/*
 * Keeps the value in use for each setting in a member, next to the chip row that shows it.
 * loadSettings fills the members and buildSections makes the rows from them, so the values come
 * first and the widgets follow. The setters are public, and a tap on a chip takes the same path
 * through them as any other caller.
 */
#pragma once

#include <QColor>
#include <QCoroTask>
#include <QImage>
#include <QStringList>
#include <memory>

#include "accounts/account_store.h"
#include "core/widgets/page_frame.h"
#include "core/widgets/screen.h"
#include "player/player_preferences.h"

class QDialog;
class QLabel;
class QPushButton;
class QScrollArea;

namespace torvane {

class ArtworkImageCache;
class CatalogueDatabase;
class ChoiceChipRow;
class ScreenRoutes;
class SettingsSectionCard;

// The settings page: language, auto-refresh reminder, player type, live stream format, deleting
// the watch history and changing the playlist. Every choice is stored at once.
class SettingsScreen : public Screen {
  Q_OBJECT

 public:
  SettingsScreen(AccountServices services, ScreenRoutes& routes, ArtworkImageCache& images,
                 QWidget* parent = nullptr);
  ~SettingsScreen() override;

  // Can be called again: it reads all values anew and rebuilds the sections. Colours the account
  // does not provide keep their current value and do not go back to the defaults.
  void loadSettings();
  void setLanguage(const QString& code);
  void setAutoRefresh(const QString& value);
  void setPlayerType(const QString& value);
  void setLiveStreamType(const QString& value);
  void deleteWatchHistory();
  void openSavedPlaylists();
  void showAboutDialog();

  static QString languageDisplayName(const QString& code);
  static QString streamFormatLabel(const QString& format);
  static QString aboutText(bool arabic);

  // Rows and section buttons are made again by each retranslate after loading, so fetch them anew
  // instead of keeping the pointer.
  ChoiceChipRow* languageRow() const { return languageRow_; }
  ChoiceChipRow* refreshRow() const { return refreshRow_; }
  ChoiceChipRow* playerRow() const { return playerRow_; }
  ChoiceChipRow* formatRow() const { return formatRow_; }
  QPushButton* deleteHistoryButton() const { return deleteButton_; }
  QPushButton* changePlaylistButton() const { return playlistButton_; }
  QPushButton* aboutButton() const { return aboutButton_; }
  QPushButton* backButton() const { return header_->backButton(); }
  QLabel* titleLabel() const { return header_->title(); }
  QColor accentColor() const { return accent_; }
  QColor backgroundColor() const { return background_; }
  bool isLoading() const { return loading_; }

 protected:
  void retranslate() override;
  void paintEvent(QPaintEvent* event) override;

 private:
  QCoro::Task<> runDeleteWatchHistory();
  static void clearSeriesProgressPrefs(PreferencesStore& prefs);
  // A choice whose write failed: the row shows `stored` again and the page says it was not saved.
  void keepUnsavedChoice(ChoiceChipRow* row, const QString& stored);
  void buildSections();
  void showMessage(const QString& text);

  AccountServices services_;
  // Held by reference, like images_: both must outlive the page.
  ScreenRoutes& routes_;
  ArtworkImageCache& images_;
  AccountStore store_;
  // Shared so that a running deletion can hold a copy while the destructor moves this one into the
  // closing task.
  std::shared_ptr<CatalogueDatabase> database_;
  PlayerPreferences playerPreferences_;

  // This and accent_ are the defaults for an account without colours of its own.
  QColor background_{0x15, 0x15, 0x25};
  QColor accent_{0xCD, 0xAE, 0x50};
  QString logoUrl_;
  QImage logo_;
  QString language_ = QStringLiteral("en");
  QString autoRefresh_ = QStringLiteral("disabled");
  QString playerType_ = QStringLiteral("auto");
  QString liveStreamType_ = QStringLiteral("ts");
  QStringList formats_{QStringLiteral("ts"), QStringLiteral("m3u8"), QStringLiteral("rtmp")};
  // True until loadSettings has filled the members above; retranslate builds no sections before
  // that.
  bool loading_ = true;

  PageHeader* header_;
  QPushButton* aboutButton_;
  PageBody* body_;
  QScrollArea* scroll_;
  QList<SettingsSectionCard*> cards_;
  ChoiceChipRow* languageRow_ = nullptr;
  ChoiceChipRow* refreshRow_ = nullptr;
  ChoiceChipRow* playerRow_ = nullptr;
  ChoiceChipRow* formatRow_ = nullptr;
  QPushButton* deleteButton_ = nullptr;
  QPushButton* playlistButton_ = nullptr;
};

}  // namespace torvane
