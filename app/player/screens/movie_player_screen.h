#pragma once

#include "catalogue/movy.h"
#include "player/movie_player_logic.h"
#include "player/player_routes.h"
#include "player/screens/on_demand_player_screen.h"

namespace torvane {

class OnDemandControls;
class OnDemandTopBar;

// Plays one movie of the catalogue full screen: resumes from the row's resume point when asked,
// stores the point every 10 s and when it closes, seeks by 10 s, reconnects up to 5 times
// (2, 4, 8, 16, 30 s). Pops with true when left by back or Esc.
class MoviePlayerScreen : public OnDemandPlayerScreen {
  Q_OBJECT

 public:
  MoviePlayerScreen(MoviePlayerRequest request, OnDemandPlayerServices services,
                    OnDemandPlayerConfig config = {}, QWidget* parent = nullptr);
  ~MoviePlayerScreen() override;

  const MoviePlayerRequest& request() const { return request_; }
  OnDemandTopBar* topBar() const { return topBar_; }
  OnDemandControls* controls() const { return controls_; }

  // The operations under the names the players use.
  // `resume`: continue from the row's resume point (the screen's flag at the first open).
  QCoro::Task<> openMovie(bool resume);
  QCoro::Task<> saveMovieProgress();
  QCoro::Task<> closeMoviePlayer();
  void seekMovieBy(double offsetSeconds) { seekBy(offsetSeconds); }
  void seekMovieToFraction(double fraction) { seekToFraction(fraction); }
  void toggleMoviePlayPause() { togglePlayPause(); }
  void handleMovieDoubleTap() { handleDoubleTap(); }
  void showMovieControls() { showControls(); }
  void restartMovieHideTimer() { restartHideTimer(); }
  void showMovieSeekBadge(int offsetSeconds, double position) { showSeekBadge(offsetSeconds, position); }
  void setMovieVolume(double value) { setPlayerVolume(value); }
  void commitMovieVolume(double value) { commitPlayerVolume(value); }
  void toggleMovieMute() { toggleMute(); }
  void toggleMovieFullscreen() { toggleFullscreen(); }
  void retryMoviePlayback() { retryPlayback(); }
  void scheduleMovieReconnect() { scheduleReconnectAttempt(); }
  QCoro::Task<> showMovieAspectPicker() { return pickAspectMode(); }
  QCoro::Task<> showMovieSpeedPicker() { return pickPlaybackSpeed(); }
  QCoro::Task<> showMovieSubtitleSettings() { return editSubtitleStyle(); }
  QCoro::Task<> showMovieQualityPicker() { return pickTrack(TrackKind::video); }
  QCoro::Task<> showMovieAudioPicker() { return pickTrack(TrackKind::audio); }
  QCoro::Task<> showMovieSubtitlePicker() { return pickTrack(TrackKind::subtitle); }
  QCoro::Task<> showMovieShortcutsHelp() { return showKeyboardHelp(); }
  QCoro::Task<> showMovieInfo();

 protected:
  QCoro::Task<> openContent(bool resume) override;
  PlayerKind playerKind() const override { return PlayerKind::movie; }
  QString trackContentKey() const override { return movieContentKey(request_.movie.streamId); }
  bool resumeAtStart() const override { return request_.resume; }
  bool resumeOnRetry() const override { return request_.resume; }
  void logEngineError() override;
  void showHelp() override;
  void exitPlayer() override;
  void periodicSave() override;
  void refreshContent() override;
  void retranslate() override;

 private:
  static QCoro::Task<> writeProgress(std::shared_ptr<VodDatabaseLease> lease, QString streamId,
                                     ResumePoint point);

  MoviePlayerRequest request_;
  OnDemandTopBar* topBar_ = nullptr;
  OnDemandControls* controls_ = nullptr;
};

}  // namespace torvane
