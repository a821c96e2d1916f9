/*
 * Declares a catch-up screen that holds a list of archive channels, one optional selection with
 * its preview player, and programme lists stored by string key. The public part takes user actions
 * and exposes the state through read-only accessors, while the private coroutines cover loading,
 * archive reading, preview start and opening the full-screen player. The widgets, the two timers
 * and the cached account details are members, so these operations share them rather than passing
 * them around.
 */
#pragma once

#include <QColor>
#include <QCoroTask>
#include <QDateTime>
#include <QHash>
#include <QPointer>
#include <QSet>
#include <QTimer>
#include <functional>
#include <memory>
#include <optional>

#include "accounts/account_services.h"
#include "accounts/account_store.h"
#include "accounts/playback_block_state.h"
#include "catalogue/catalogue_database.h"
#include "core/widgets/screen.h"
#include "library/preview/preview_player_factory.h"
#include "library/replay/archive_programme.h"
#include "library/search/channel_search.h"
#include "platform/http_client.h"
#include "player/player_preferences.h"

class QLineEdit;
class QListView;

namespace torvane {

class ArtworkImageCache;
class ChannelPreview;
class PageBody;
class PlayerRoutes;
class ReplayChannelModel;
class ReplayChannelRowDelegate;
class ReplayEmptyView;
class ReplayHeader;
class ReplayHourRuler;
class ReplayPreviewPanel;
class VideoPlayer;
class VideoView;

// What the catch-up screen works with; everything outlives the screen (composition root).
struct ReplayScreenContext {
  AccountServices accounts;
  // Borrowed pointers that default to null. The screen stores a copy of this struct, so changing
  // the caller's struct after construction does not reach it.
  ArtworkImageCache* images = nullptr;
  PlayerRoutes* players = nullptr;
  // Makes the preview player and its view; tests use PreviewPlayerFactory::headless().
  PreviewPlayerFactory previewPlayers = PreviewPlayerFactory::headless();
};

// The catch-up screen: the channels with a TV archive, the selected channel's live preview and
// the beginning of its archive table; a second click on the selected channel (or a click on the
// preview) opens the full-screen live player. No archive stream is played.
class ReplayScreen : public Screen {
  Q_OBJECT

 public:
  static constexpr int kDebounceMs = 450;
  static constexpr int kHandOffPauseMs = 300;

  explicit ReplayScreen(ReplayScreenContext context, QWidget* parent = nullptr);
  // Declared here and defined elsewhere because VideoPlayer is only forward-declared in this
  // header. Destroying the unique_ptr needs the complete type, so a defaulted inline destructor
  // would not compile.
  ~ReplayScreen() override;

  // Exactly 1 counts as having an archive; a value such as 0 or 2 does not.
  static bool hasTvArchive(const Channel& channel) { return channel.tvArchive == 1; }

  QList<Channel> filteredChannels() const;
  void setSearchText(const QString& text);
  void onChannelTap(const Channel& channel);
  void openSelectedFullScreen();
  void onLifecycleChange(Qt::ApplicationState state);
  // Runs the loader again after a failure.
  void retry();

  bool isLoading() const { return loading_; }
  bool loadFailed() const { return failed_; }
  const QList<Channel>& archiveChannels() const { return archiveChannels_; }
  // Returns a copy, and an empty optional when no channel is selected, so callers must test it
  // before use.
  std::optional<Channel> selectedChannel() const { return selected_; }
  // This accessor and its neighbours that return containers by reference expose the live members.
  // Copy the result if it has to outlast a change to the screen or the screen itself.
  const QHash<QString, QList<ArchiveProgramme>>& shownArchive() const { return shownArchive_; }
  const QHash<QString, QList<ArchiveProgramme>>& archiveCache() const { return archiveCache_; }
  const QSet<QString>& archiveLoading() const { return archiveLoading_; }
  QString serverAddress() const { return serverAddress_; }
  QString streamFormat() const { return streamFormat_; }
  QColor themeColour() const { return themeColour_; }
  QColor darkColour() const { return darkColour_; }
  bool fullScreenOpen() const { return fullScreenOpen_; }
  bool appPaused() const { return appPaused_; }
  QDateTime clockNow() const { return clockNow_; }
  // The screen keeps ownership. The pointer is null while no player is held and dangles once
  // player_ is reset or replaced.
  VideoPlayer* previewPlayer() const { return player_.get(); }

  ReplayHeader* header() const { return header_; }
  ReplayPreviewPanel* previewPanel() const { return previewPanel_; }
  ReplayHourRuler* ruler() const { return ruler_; }
  QListView* channelList() const { return list_; }
  ReplayChannelModel* channelModel() const { return model_; }
  ReplayChannelRowDelegate* rowDelegate() const { return delegate_; }
  ReplayEmptyView* emptyView() const { return empty_; }
  QWidget* currentBody() const;
  QWidget* retryButton() const { return retryButton_; }

 Q_SIGNALS:
  void loaded();
  void redrawn();

 protected:
  void retranslate() override;
  void resizeEvent(QResizeEvent* event) override;
  void paintEvent(QPaintEvent* event) override;

 private:
  QCoro::Task<> load();
  // The channel is taken by value so that the coroutine frame holds its own copy. A reference
  // could dangle after the first suspension, for example when the selection changes.
  QCoro::Task<> loadArchive(Channel channel, bool debounce);
  void cancelArchive();
  QCoro::Task<> startPreview(Channel channel, bool debounce);
  QCoro::Task<> openFullScreen(Channel channel);
  bool playbackAllowed();
  bool isSelected(const QString& streamId) const;
  void closePendingClient();
  void redraw();
  void tick();

  ReplayScreenContext context_;
  AccountStore accountStore_;
  PlayerPreferences playerPreferences_;
  std::shared_ptr<CatalogueDatabase> database_;
  std::unique_ptr<VideoPlayer> player_;
  QWidget* previewVideo_ = nullptr;
  ChannelPreview* preview_ = nullptr;
  QTimer clock_;
  QTimer spin_;
  int spinnerAngle_ = 0;

  // Starts true, so isLoading() already answers true before a load has run.
  bool loading_ = true;
  bool failed_ = false;
  quint64 loadRun_ = 0;
  QString searchText_;
  QColor themeColour_ = QColor(205, 174, 80);
  QColor darkColour_ = QColor(16, 16, 16);
  QList<Channel> archiveChannels_;
  // Derived from archiveChannels_, so both must be replaced together; otherwise searches would run
  // over the names of an earlier list.
  ChannelSearch search_;  // archiveChannels_ with their names folded once per load
  std::optional<Channel> selected_;
  QHash<QString, QList<ArchiveProgramme>> shownArchive_;
  QHash<QString, QList<ArchiveProgramme>> archiveCache_;
  QSet<QString> archiveLoading_;
  // Shared ownership: resetting this handle does not destroy the client while another holder still
  // has it.
  std::shared_ptr<HttpClient> pendingArchiveClient_;
  quint64 archiveGeneration_ = 0;
  // A default QDateTime is invalid, so clockNow() gives an invalid time until this is first
  // assigned.
  QDateTime clockNow_;
  QString serverAddress_;
  QString accountUser_;
  QString accountPassword_;
  QString streamFormat_ = QStringLiteral("ts");
  bool fullScreenOpen_ = false;
  bool appPaused_ = false;

  // The widget pointers from here on have no initialiser. The constructor must set them before an
  // event handler or accessor reads them.
  ReplayHeader* header_;
  PageBody* body_;
  QWidget* failurePage_;
  QWidget* retryButton_;
  QWidget* layoutPage_;
  ReplayPreviewPanel* previewPanel_;
  ReplayHourRuler* ruler_;
  QListView* list_;
  ReplayChannelModel* model_;
  ReplayChannelRowDelegate* delegate_;
  ReplayEmptyView* empty_;
};

}  // namespace torvane
