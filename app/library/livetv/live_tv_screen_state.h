#pragma once

#include <QDateTime>
#include <QHash>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QTimer>
#include <functional>
#include <memory>
#include <optional>

#include <QCoroTask>

#include "accounts/account_services.h"
#include "accounts/account_store.h"
#include "catalogue/catalogue_database.h"
#include "catalogue/channel.h"
#include "catalogue/channel_category.h"
#include "library/livetv/short_epg_client.h"
#include "library/search/channel_search.h"
#include "platform/cancel_token.h"
#include "platform/http_client.h"
#include "player/player_routes.h"

namespace torvane {

class ChannelPreview;
class PlaybackBlockState;
class VideoPlayer;

// The state and behaviour of the live TV screen: the live categories and the channels of the
// current choice, the selected channel with its preview and short guide, the favourite flag, the
// search text, the clock, the full-screen hand-off and the pause while the app is in the
// background. `changed()` asks the view to redraw from the fields; the view calls the operations.
//
// The screen owns the preview player and the database handle and hands them in; it also supplies
// the two UI steps: asking whether playback is allowed (it shows the block's notice) and pushing
// the live player (completing when that closes). UI thread only.
class LiveTvScreenState : public QObject {
  Q_OBJECT

 public:
  struct Dependencies {
    AccountServices accounts;  // prefs and playbackBlock are used; both outlive the state
    std::shared_ptr<CatalogueDatabase> database;
    VideoPlayer* previewPlayer = nullptr;
    std::function<bool()> ensurePlaybackAllowed;
    std::function<QCoro::Task<>(LivePlayerRequest)> pushLivePlayer;
  };

  // The step that failed and is run again by retry().
  enum class FailedStep { none, load, category, favourites };

  static constexpr quint32 kDefaultDarkColour = 0xFF151525;
  static constexpr quint32 kDefaultThemeColour = 0xFFCDAE50;
  static constexpr int kClockIntervalMs = 60000;
  static constexpr int kEpgDebounceMs = 450;

  explicit LiveTvScreenState(Dependencies dependencies, QObject* parent = nullptr);
  ~LiveTvScreenState() override;

  // Starts the loader and the clock.
  void init();
  void dispose();
  bool isMounted() const { return !disposed_; }

  // Operations (the async ones may be started without waiting for them).
  QCoro::Task<> load();
  QCoro::Task<> selectCategory(std::optional<ChannelCategory> category);
  QCoro::Task<> showFavourites();
  QCoro::Task<> toggleFavourite();
  QCoro::Task<> onChannelTap(Channel channel);
  QCoro::Task<> openFullScreen(Channel channel);
  LivePlayerRequest buildPlayerRequest(const Channel& channel) const;
  void onLifecycleChange(Qt::ApplicationState state);
  void setSearchText(const QString& text);
  // The live player's titles without a category and in favourites mode (interface texts).
  void setPlayerTitles(const QString& allChannels, const QString& favourite);
  // Runs the failed step again.
  QCoro::Task<> retry();

  // Short guide.
  QCoro::Task<> selectEpgChannel(Channel channel, bool debounce = false);
  void cancelEpgRequests(bool clearShown = true);
  QCoro::Task<QList<ShortEpgEntry>> loadPlayerShortEpg(QString streamId);
  // The loader handed to the live player: it holds this state weakly and gives an empty list once
  // the state is gone.
  ShortEpgLoader playerEpgLoader();

  // The channels the guide lists: `channels` whose folded name holds the folded, trimmed search text.
  QList<Channel> filteredChannels() const;
  // The same channels as a view over `channels` (nothing copied); the same view until the list or
  // the search changes.
  ChannelListView shownChannels() const;

  // Fields the view reads.
  quint32 darkColour() const { return darkColour_; }
  quint32 themeColour() const { return themeColour_; }
  QString providerLogoUrl() const { return providerLogoUrl_; }
  const QList<ChannelCategory>& categories() const { return categories_; }
  const QList<Channel>& channels() const { return channels_; }
  const std::optional<ChannelCategory>& selectedCategory() const { return selectedCategory_; }
  bool favouritesMode() const { return favouritesMode_; }
  const std::optional<Channel>& selectedChannel() const { return selectedChannel_; }
  bool selectedIsFavourite() const { return selectedIsFavourite_; }
  const ShortEpgByStreamId& shownEpg() const { return shownEpg_; }
  const ShortEpgByStreamId& epgCache() const { return epgCache_; }
  QDateTime clockNow() const { return clockNow_; }
  QString streamFormat() const { return streamFormat_; }
  QString serverAddress() const { return serverAddress_; }
  bool isLoading() const { return loading_; }
  FailedStep failedStep() const { return failedStep_; }
  QString searchText() const { return searchText_; }
  bool isFullScreenOpen() const;
  bool isAppPaused() const;
  ChannelPreview& preview() const { return *preview_; }

  // Renews the clock now (the 60-second tick).
  void tickClock();

 Q_SIGNALS:
  // Redraw from the fields.
  void changed();

 private:
  struct ChannelListing {
    QList<Channel> channels;
    std::optional<Channel> first;
    bool firstIsFavourite = false;
  };
  static QCoro::Task<ChannelListing> readListing(std::shared_ptr<CatalogueDatabase> database,
                                                 QCoro::Task<QList<Channel>> reading);
  static QCoro::Task<QList<ShortEpgEntry>> loadWeakly(QPointer<LiveTvScreenState> state, QString streamId);
  // After a list was applied: the first channel's guide and preview, or both cleared.
  QCoro::Task<> followSelection();
  QString selectedStreamId() const;
  ShortEpgAccess epgAccess() const;
  void fail(FailedStep step, const char* what);

  Dependencies deps_;
  AccountStore accountStore_;
  HttpClient httpClient_;
  ChannelPreview* preview_;
  QTimer clock_;
  bool disposed_ = false;

  quint32 darkColour_ = kDefaultDarkColour;
  quint32 themeColour_ = kDefaultThemeColour;
  QString providerLogoUrl_;
  QList<ChannelCategory> categories_;
  QList<Channel> channels_;
  ChannelSearch search_;  // channels_ with their names folded once per list
  std::optional<ChannelCategory> selectedCategory_;
  bool favouritesMode_ = false;
  std::optional<Channel> selectedChannel_;
  bool selectedIsFavourite_ = false;
  quint64 channelTapSerial_ = 0;
  QDateTime clockNow_;
  QString playerApiAddress_;
  QString accountUser_;
  QString accountPassword_;
  QString serverAddress_;
  QString streamFormat_ = QStringLiteral("ts");
  bool loading_ = true;
  QString searchText_;
  QString allChannelsTitle_;
  QString favouriteTitle_;
  FailedStep failedStep_ = FailedStep::none;
  std::optional<ChannelCategory> failedCategory_;

  // Short guide.
  ShortEpgByStreamId shownEpg_;
  ShortEpgByStreamId epgCache_;
  std::optional<CancelToken> epgRequestToken_;
  quint64 epgRequestSerial_ = 0;
  std::optional<CancelToken> playerEpgRequestToken_;
  quint64 playerEpgRequestSerial_ = 0;
  quint64 epgGeneration_ = 0;
};

}  // namespace torvane
