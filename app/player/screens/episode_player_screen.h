/*
 * Declares the screen that plays a series one episode at a time. The base class supplies seeking,
 * volume, sheets and retries, which the inline methods pass on under episode names; the protected
 * overrides plug in what is particular to episodes, such as opening, saving, refreshing and what
 * follows progress or the end of a file. switchEpisode replaces the current episode, and the
 * inherited openRequestId_ ties late work to the open it belongs to.
 */
#pragma once

#include "catalogue/sery.h"
#include "player/player_routes.h"
#include "player/screens/on_demand_player_screen.h"

namespace torvane {

class EpisodeListPanel;
class OnDemandControls;
class OnDemandTopBar;

// Plays the episodes of one series: one episode at a time, previous and next across seasons,
// the episodes panel, auto-next (on by default, `series_auto_play_next`), each episode's position
// and the series' last episode and season in the preferences, the series marked watched. Pops
// with true when left by back or Esc.
class EpisodePlayerScreen : public OnDemandPlayerScreen {
  Q_OBJECT

 public:
  EpisodePlayerScreen(EpisodePlayerRequest request, OnDemandPlayerServices services,
                      OnDemandPlayerConfig config = {}, QWidget* parent = nullptr);
  ~EpisodePlayerScreen() override;

  const EpisodePlayerRequest& request() const { return request_; }
  // The reference follows the screen: after the next switch it reads as the new episode.
  const EpisodePlaylistEntry& currentEpisode() const { return current_; }
  QString panelSeason() const { return panelSeason_; }
  bool episodesPanelOpen() const { return panelOpen_; }
  bool autoPlayNextEnabled() const { return autoPlayNext_; }
  OnDemandTopBar* topBar() const { return topBar_; }
  OnDemandControls* controls() const { return controls_; }
  EpisodeListPanel* episodeListPanel() const { return panel_; }

  // resume counts only when there is no played position to return to.
  QCoro::Task<> openEpisode(bool resume);
  void saveEpisodeProgress();
  QCoro::Task<> switchEpisode(EpisodePlaylistEntry entry, bool resume = true);
  // Empty when the playlist has no entry after the current one; the next button and auto-next then
  // do not switch.
  std::optional<EpisodePlaylistEntry> nextEpisodeEntry() const;
  std::optional<EpisodePlaylistEntry> previousEpisodeEntry() const;
  void autoPlayNext();
  void toggleAutoPlayNext();
  void loadAutoPlayNext();
  void playNextEpisode();
  void playPreviousEpisode();
  QCoro::Task<> closeEpisodePlayer();
  void toggleEpisodeList();
  void selectPanelSeason(const QString& key);
  QString episodeResolutionText() const;
  QString episodeFpsText() const;

  void seekEpisodeBy(double offsetSeconds) { seekBy(offsetSeconds); }
  void seekEpisodeToFraction(double fraction) { seekToFraction(fraction); }
  void toggleEpisodePlayPause() { togglePlayPause(); }
  void handleEpisodeDoubleTap() { handleDoubleTap(); }
  void showEpisodeControls() { showControls(); }
  void restartEpisodeHideTimer() { restartHideTimer(); }
  void toggleEpisodeControls() { toggleControls(); }
  void showEpisodeSeekBadge(int seconds, double target) { showSeekBadge(seconds, target); }
  void setEpisodeVolume(double value) { setPlayerVolume(value); }
  void commitEpisodeVolume(double value) { commitPlayerVolume(value); }
  void toggleEpisodeMute() { toggleMute(); }
  void toggleEpisodeFullscreen() { toggleFullscreen(); }
  void retryEpisodePlayback() { retryPlayback(); }
  void scheduleEpisodeReconnect() { scheduleReconnectAttempt(); }
  QCoro::Task<> showEpisodeAspectPicker() { return pickAspectMode(); }
  QCoro::Task<> showEpisodeSpeedPicker() { return pickPlaybackSpeed(); }
  QCoro::Task<> showEpisodeSubtitleSettings() { return editSubtitleStyle(); }
  QCoro::Task<> showEpisodeQualityPicker() { return pickTrack(TrackKind::video); }
  QCoro::Task<> showEpisodeAudioPicker() { return pickTrack(TrackKind::audio); }
  QCoro::Task<> showEpisodeSubtitlePicker() { return pickTrack(TrackKind::subtitle); }
  QCoro::Task<> showEpisodeShortcutsHelp() { return showKeyboardHelp(); }
  QCoro::Task<> showEpisodeInfo();

 protected:
  QCoro::Task<> openContent(bool resume) override;
  PlayerKind playerKind() const override { return PlayerKind::episode; }
  // One key per series, so the track choice saved under it applies to each of its episodes.
  QString trackContentKey() const override { return seriesContentKey(request_.series.seriesId); }
  bool resumeAtStart() const override { return request_.resume; }
  bool resumeOnRetry() const override { return true; }
  void logEngineError() override;
  void showHelp() override;
  void exitPlayer() override;
  void periodicSave() override;
  void refreshContent() override;
  void onControlsHidden() override;
  void afterProgressReport() override;
  void afterEndOfFile() override;
  void placeExtraLayers(const QRect& area) override;
  // The action holds a plain this and must not be called after the screen is gone.
  std::function<void()> previousAction() override {
    return [this] { playPreviousEpisode(); };
  }
  std::function<void()> nextAction() override {
    return [this] { playNextEpisode(); };
  }
  void retranslate() override;

 private:
  void evaluateAutoNext();
  // Reads members, so a coroutine must know the screen is alive before it asks.
  bool isCurrentOpen(int id) const { return openRequestId_ == id && !isDisposed(); }

  EpisodePlayerRequest request_;
  // Set by the constructor and then only by switchEpisode, which saves the old entry's progress
  // first.
  EpisodePlaylistEntry current_;
  // May differ from current_.seasonKey while the viewer browses another season; a switch brings
  // them together.
  QString panelSeason_;
  // Only the wish: the panel shows when the controls are visible too.
  bool panelOpen_ = false;
  // The constructor overwrites this with the stored preference.
  bool autoPlayNext_ = true;
  int engineOpenedFor_ = 0;  // the open whose stream the engine now plays
  int autoNextRanFor_ = 0;   // the open for which auto-next already ran
  OnDemandTopBar* topBar_ = nullptr;
  OnDemandControls* controls_ = nullptr;
  EpisodeListPanel* panel_ = nullptr;
};

}  // namespace torvane
