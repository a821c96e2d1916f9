#pragma once

#include <QLabel>
#include <QWidget>
#include <functional>
#include <optional>

#include "core/translations.h"
#include "player/player_records.h"

namespace torvane {

class LiveNowNextPanel;
class PlayerActionChip;
class PlayerInfoChip;
class PlayerRoundButton;
class VolumeControl;

// What the live overlay shows; rebuilt from the player's state on every change.
struct LiveOverlayView {
  QString channelName;
  QString clockText;
  bool isPlaying = true;
  double volume = 100;
  bool isFavourite = false;
  QString resolutionLabel = QStringLiteral("auto");
  QString fpsLabel = QStringLiteral("--");
  std::optional<ShortEpgEntry> now;
  std::optional<ShortEpgEntry> next;
};

// The fading controls of the live player over a top-to-bottom scrim: the top bar (back, the
// channel's name, the clock, help), the now/next guide box when there is a programme, and the
// transport row (previous, play/pause, next, volume, favourite) with the quick-action chips.
class LivePlayerOverlay : public QWidget {
  Q_OBJECT

 public:
  struct Actions {
    std::function<void()> close, help, previous, playPause, next, toggleMute, favourite, channels, audio,
        subtitle, subtitleSettings, quality, aspect, info;
    std::function<void(double)> volumeChanged, volumeCommitted;
  };

  explicit LivePlayerOverlay(Actions actions, QWidget* parent = nullptr);
  void setView(const LiveOverlayView& view);

  LiveNowNextPanel* nowNextPanel() const { return nowNext_; }
  PlayerRoundButton* backButton() const { return back_; }
  QLabel* nameLabel() const { return name_; }
  PlayerRoundButton* helpButton() const { return help_; }
  PlayerRoundButton* previousButton() const { return previous_; }
  PlayerRoundButton* playButton() const { return play_; }
  PlayerRoundButton* nextButton() const { return next_; }
  PlayerRoundButton* favouriteButton() const { return favourite_; }
  VolumeControl* volumeControl() const { return volume_; }
  PlayerActionChip* channelsChip() const { return channels_; }
  PlayerActionChip* audioChip() const { return audio_; }
  PlayerActionChip* subtitleChip() const { return subtitle_; }
  PlayerActionChip* subtitleSettingsChip() const { return subtitleSettings_; }
  PlayerActionChip* qualityChip() const { return quality_; }
  PlayerActionChip* aspectChip() const { return aspect_; }
  PlayerActionChip* infoChip() const { return info_; }
  QString resolutionChipText() const;
  QString fpsChipText() const;
  QString channelNameText() const { return name_->text(); }
  QString clockText() const { return clock_->text(); }

 protected:
  void paintEvent(QPaintEvent* event) override;
  void changeEvent(QEvent* event) override;

 private:
  void retranslate();
  void retranslateChips(const Translations& t);
  Actions actions_;
  LiveOverlayView view_;
  bool guideShown_ = false;
  QLabel* name_;
  QLabel* clock_;
  LiveNowNextPanel* nowNext_;
  QWidget* nowNextRow_;
  PlayerRoundButton *back_, *help_, *previous_, *play_, *next_, *favourite_;
  VolumeControl* volume_;
  PlayerActionChip *channels_, *audio_, *subtitle_, *subtitleSettings_, *quality_, *aspect_, *info_;
  PlayerInfoChip *resolution_, *fps_;
};

}  // namespace torvane
