#pragma once

#include <QColor>
#include <QCoroTask>
#include <QList>
#include <memory>

#include "accounts/account_access_checker.h"
#include "accounts/account_auth_client.h"
#include "accounts/account_store.h"
#include "accounts/saved_playlist_entry.h"
#include "core/widgets/page_frame.h"
#include "core/widgets/screen.h"

class QGridLayout;
class QLabel;
class QPushButton;
class QScrollArea;

namespace torvane {

class ArtworkImageCache;
class PlaylistCard;
class ScreenRoutes;

// "Change Playlist": the saved playlists as cards; a card's menu switches to its account (an
// account check, then the catalogue load of that account), shows its details or deletes it.
class SavedPlaylistsScreen : public Screen {
  Q_OBJECT

 public:
  SavedPlaylistsScreen(AccountServices services, ScreenRoutes& routes, ArtworkImageCache& images,
                       QWidget* parent = nullptr);

  // Reads the saved playlists and the page colours again and rebuilds the grid.
  void loadSavedPlaylists();
  // The card menu and what it leads to; ignored while a switch runs.
  void onPlaylistCardTap(const SavedPlaylistEntry& entry);
  void switchToSavedPlaylist(const SavedPlaylistEntry& entry);
  void addPlaylistFromSavedList();

  const QList<SavedPlaylistEntry>& entries() const { return entries_; }
  QList<PlaylistCard*> cards() const { return cards_; }
  QString selectedKey() const { return selectedKey_; }
  QString switchingKey() const { return switchingKey_; }
  QColor themeColor() const { return themeColor_; }
  QColor darkColor() const { return darkColor_; }
  bool showsEmptyState() const;
  QPushButton* addButton() const { return addButton_; }
  QPushButton* backButton() const { return header_->backButton(); }
  QLabel* titleLabel() const { return header_->title(); }
  QLabel* emptyIcon() const { return emptyIcon_; }
  int columnCount() const { return columns_; }
  // The columns of a grid `width` wide: one for every started 376 px (a 360 px tile and its gap).
  static int columnsForWidth(int width);

 protected:
  void retranslate() override;
  void paintEvent(QPaintEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  QCoro::Task<> runCardMenu(SavedPlaylistEntry entry);
  QCoro::Task<> runDelete(SavedPlaylistEntry entry);
  QCoro::Task<> runDetails(SavedPlaylistEntry entry);
  QCoro::Task<> runSwitch(SavedPlaylistEntry entry);
  QCoro::Task<> runAdd();
  QCoro::Task<SavedAccess> validateSavedPlaylist(SavedPlaylistEntry entry);
  // False when nothing could be written (the list and the selection stay as they were).
  bool removeEntriesWithKey(const QString& key);
  void rebuildGrid();
  void placeCards();
  void applyColors();
  void showSwitchFailure(SavedAccess access);
  // The page's snack bar: the plain bar along the bottom edge.
  void showPageMessage(const QString& text);
  std::shared_ptr<AccountAuthClient> authClient();

  AccountServices services_;
  ScreenRoutes& routes_;
  ArtworkImageCache& images_;
  AccountStore store_;
  std::shared_ptr<AccountAuthClient> authClient_;
  bool loading_ = true;
  QColor themeColor_{0x6D, 0x0B, 0x07};
  QColor darkColor_{0x0C, 0x0C, 0x0C};
  QString selectedKey_;
  QString switchingKey_;
  QList<SavedPlaylistEntry> entries_;
  QList<PlaylistCard*> cards_;
  int columns_ = 0;

  PageHeader* header_;
  QPushButton* addButton_;
  PageBody* body_;
  QWidget* empty_;
  QLabel* emptyIcon_;
  QLabel* emptyTitle_;
  QLabel* emptyText_;
  QScrollArea* scroll_;
  QWidget* grid_;
  QGridLayout* gridLayout_;
};

}  // namespace torvane
