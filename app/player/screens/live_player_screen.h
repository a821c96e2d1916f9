#pragma once

#include <QDateTime>
#include <QPointer>
#include <QTimer>
#include <chrono>
#include <functional>
#include <memory>
#include <optional>

#include "core/widgets/screen.h"
#include "platform/completion.h"
#include "player/playback_options_store.h"
#include "player/player_routes.h"
#include "player/reconnect_policy.h"
#include "player/video_player.h"

class QGraphicsOpacityEffect;
class QPropertyAnimation;

namespace torvane {

class ArtworkImageCache;
class CatalogueDatabase;
class LiveChannelListPanel;
class LivePlayerErrorCard;
class LivePlayerOverlay;
class PlaybackBlockState;
class PlayerControlsVisibility;
class PlayerShortcuts;
class PlayerVideoSurface;
class PreferencesStore;
class ProgressSpinner;
class ReconnectBanner;

// The live player's waits (tests shorten them).
struct LivePlayerTimings {
  int openDebounceMs = 500;
  int epgDebounceMs = 450;
  int clockRefreshMs = 60'000;
  int stablePlayMs = 8000;
  int hideControlsMs = 5000;
  int ignoreErrorsMs = 750;
  std::chrono::milliseconds openTimeout{10'000};
};

// What the live player uses of the app (all outlive the screen).
struct LivePlayerServices {
  PreferencesStore& preferences;
  PlaybackBlockState& playbackBlock;
  ArtworkImageCache* artwork = nullptr;  // channel logos; none: the live TV mark
  // Makes the player's own catalogue handle (default: createScreenDatabase).
  std::function<std::shared_ptr<CatalogueDatabase>()> openDatabase;
  VideoPlayer::Config engine;  // "null" video output for a headless player
  LivePlayerTimings timings;
};

// The state the live overlay is built from.
struct LivePlayerScreenState {
  bool controlsVisible = true;
  bool isPlaying = true;
  bool isBuffering = true;
  bool hasError = false;
  Channel currentChannel;
  int currentIndex = 0;
  bool isFavourite = false;
  bool channelListOpen = false;
  bool isOpening = false;
  QString urlType;
  double volume = 100;
  double lastAudibleVolume = 100;
  std::optional<ReconnectAttempt> reconnectBanner;
  int openRequestId = 0;
  int zapId = 0;
  int epgRequestId = 0;
  int lastFailedRequestId = -1;
  qint64 ignoreErrorsUntilMs = 0;  // Clock::current() time
  ShortEpgByStreamId epgCache;
  PlayerAspectMode aspectMode = PlayerAspectMode::fit;
  SubtitleStyle subtitleStyle;
  QDateTime clock;
};

// Plays one live channel full screen and zaps through a list of channels, with the current and
// next programme, volume, tracks, subtitles, picture fit and the channel's favourite mark.
// Leaves without a result (back, Esc).
//
// Opens are serialised: each waits for the one before it, and runs only while its request is
// the newest, so a burst of zaps opens only the channel reached last. The catalogue handle is
// made for a favourite read or write and closed once no such call is pending.
class LivePlayerScreen : public Screen {
  Q_OBJECT

 public:
  LivePlayerScreen(LivePlayerRequest request, LivePlayerServices services, QWidget* parent = nullptr);
  ~LivePlayerScreen() override;

  const LivePlayerScreenState& state() const { return state_; }
  VideoPlayer* engine() const { return player_.get(); }
  LivePlayerOverlay* overlay() const { return overlay_; }
  LiveChannelListPanel* channelListPanel() const { return channelPanel_; }
  LivePlayerErrorCard* errorCard() const { return errorCard_; }
  ReconnectBanner* reconnectBanner() const { return banner_; }
  ProgressSpinner* spinner() const { return spinner_; }
  PlayerVideoSurface* surface() const { return surface_; }
  bool channelListShown() const;

  // Operations (the overlay, the keys and the gestures call these).
  void nextLiveChannel();
  void previousLiveChannel();
  void switchLiveChannel(int index);
  void toggleLivePlayPause();
  void toggleLiveMute();
  void setLiveVolume(double value);
  void commitLiveVolume(double value);
  void toggleLiveFavourite();
  void toggleChannelList();
  void toggleLiveFullscreen();
  void retryLivePlayback();
  void closeLivePlayer();
  void showLiveAudioPicker();
  void showLiveSubtitlePicker();
  void showLiveQualityPicker();
  void showLiveSubtitleSettings();
  void showLiveAspectPicker();
  void showStreamInfo();
  void showLiveShortcutsHelp();
  void showLiveControls();
  void toggleLiveControls();

  std::optional<ShortEpgEntry> currentProgramme() const;
  std::optional<ShortEpgEntry> nextProgramme() const;
  QString liveResolutionLabel() const;
  QString liveFpsLabel() const;

 Q_SIGNALS:
  void stateChanged();

 protected:
  void retranslate() override;
  void resizeEvent(QResizeEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  struct DatabaseLease;
  QCoro::Task<> requestLiveOpen(bool debounce);
  QCoro::Task<> runOpen(int id, Channel channel, Completion<bool> previous, Completion<bool> done);
  QCoro::Task<> openLiveChannel(Channel channel, int id);
  QCoro::Task<> loadChannelEpg(bool debounce);
  QCoro::Task<> readFavourite(int zapId, QString streamId);
  QCoro::Task<> writeFavourite(QString streamId, bool value);
  QCoro::Task<> followZap(int zapId);
  QCoro::Task<> pickTrack(TrackKind kind);
  void loadLivePlayerSettings();
  void failOpen(int id);
  void onEngineError();
  void handleLiveStreamError(int id);
  void onPlaying(bool playing);
  void scheduleLiveReconnect();
  void disposeLivePlayer();
  void refresh();
  void layoutLayers();
  void stackLayers();
  void setControlsVisible(bool visible);
  void finishControlsFade();

  LivePlayerRequest request_;
  LivePlayerServices services_;
  LivePlayerScreenState state_;
  std::unique_ptr<VideoPlayer> player_;
  std::unique_ptr<ReconnectPolicy> policy_;
  std::shared_ptr<DatabaseLease> database_;
  std::function<void()> detachGuard_;
  Completion<bool> openChain_;
  PlayerControlsVisibility* controls_;
  QTimer clockTimer_;
  QTimer stableTimer_;
  QTimer tapTimer_;
  int stableForId_ = 0;
  bool disposed_ = false;

  PlayerShortcuts* shortcuts_;
  QWidget* body_;
  PlayerVideoSurface* surface_;
  ProgressSpinner* spinner_;
  LivePlayerErrorCard* errorCard_;
  ReconnectBanner* banner_;
  LivePlayerOverlay* overlay_;
  QGraphicsOpacityEffect* overlayOpacity_;
  QPropertyAnimation* overlayFade_;
  LiveChannelListPanel* channelPanel_ = nullptr;
};

}  // namespace torvane
