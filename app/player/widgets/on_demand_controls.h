#pragma once

#include <QWidget>
#include <functional>

#include "core/widgets/icons.h"

class QHBoxLayout;

namespace torvane {

class ScrollRail;
class VolumeControl;

class PlayerActionChip;
class PlayerInfoChip;
class PlayerRoundButton;

// The callbacks of the movie and episode players' control row. The episode player gives
// previous/next, episodes and toggleAutoNext; the movie player leaves them empty and gets no
// such controls.
struct OnDemandControlsActions {
  std::function<void()> previous, next;
  std::function<void()> rewind, playPause, forward, toggleMute;
  std::function<void(double)> volumeChanged, volumeChangeEnded;
  std::function<void()> episodes, toggleAutoNext;
  std::function<void()> audio, subtitle, subtitleSettings, quality, speed, aspect, info;
};

struct OnDemandControlsState {
  bool playing = true;
  double volume = 100;
  double playbackRate = 1.0;
  bool autoPlayNext = true;
  bool hasPrevious = false;
  bool hasNext = false;
  QString resolutionText = QStringLiteral("auto");
  QString fpsText = QStringLiteral("--");
};

// One row: the transport group (previous, rewind 10, play/pause 68 px, forward 10, next, volume),
// 24 px, then the quick-action chips in a sideways scrolling rail.
class OnDemandControls : public QWidget {
  Q_OBJECT

 public:
  explicit OnDemandControls(OnDemandControlsActions actions, QWidget* parent = nullptr);

  void setState(const OnDemandControlsState& state);
  const OnDemandControlsState& state() const { return state_; }

  PlayerRoundButton* previousButton() const { return previous_; }
  PlayerRoundButton* nextButton() const { return next_; }
  PlayerRoundButton* rewindButton() const { return rewind_; }
  PlayerRoundButton* forwardButton() const { return forward_; }
  PlayerRoundButton* playPauseButton() const { return playPause_; }
  VolumeControl* volumeControl() const { return volume_; }
  PlayerActionChip* episodesChip() const { return episodes_; }
  PlayerActionChip* autoNextChip() const { return autoNext_; }
  PlayerActionChip* speedChip() const { return speed_; }
  PlayerActionChip* chip(const QString& name) const;
  PlayerInfoChip* resolutionChip() const { return resolution_; }
  PlayerInfoChip* fpsChip() const { return fps_; }

  // The speed chip's text: the rate as a whole number when it is one ("1", "2"), else in its
  // shortest decimal form ("0.5", "1.25"), followed by "×".
  static QString speedText(double rate);

 protected:
  void changeEvent(QEvent* event) override;

 private:
  void retranslate();
  PlayerActionChip* addChip(QHBoxLayout* row, const QString& name, Icon icon, std::function<void()> action);

  OnDemandControlsState state_;
  PlayerRoundButton* previous_ = nullptr;
  PlayerRoundButton* next_ = nullptr;
  PlayerRoundButton* rewind_ = nullptr;
  PlayerRoundButton* forward_ = nullptr;
  PlayerRoundButton* playPause_ = nullptr;
  VolumeControl* volume_ = nullptr;
  PlayerActionChip* episodes_ = nullptr;
  PlayerActionChip* autoNext_ = nullptr;
  PlayerActionChip* speed_ = nullptr;
  PlayerInfoChip* resolution_ = nullptr;
  PlayerInfoChip* fps_ = nullptr;
  QList<PlayerActionChip*> chips_;
  ScrollRail* rail_ = nullptr;
};

}  // namespace torvane
