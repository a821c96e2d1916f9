#include "player/widgets/on_demand_controls.h"

#include <QEvent>
#include <QHBoxLayout>
#include <cmath>

#include "core/translations.h"
#include "core/widgets/scroll_rail.h"
#include "player/player_controls_logic.h"
#include "player/widgets/player_chip_rail.h"
#include "player/widgets/vod_player_buttons.h"
#include "player/widgets/volume_control.h"

namespace torvane {

using vod::VodIcon;

OnDemandControls::OnDemandControls(OnDemandControlsActions actions, QWidget* parent) : QWidget(parent) {
  const Translations texts = Translations::of(locale());
  auto* row = new QHBoxLayout(this);
  row->setContentsMargins(0, 0, 0, 0);
  row->setSpacing(0);
  const bool episodes = bool(actions.previous);
  if (episodes) {
    previous_ = new vod::PlayerRoundButton(VodIcon::skipPrevious, actions.previous, 48, 26, this);
    row->addWidget(previous_);
    row->addSpacing(12);
  }
  rewind_ = new vod::PlayerRoundButton(VodIcon::replay10, actions.rewind, 48, 26, this);
  row->addWidget(rewind_);
  row->addSpacing(14);
  playPause_ = new vod::PlayerRoundButton(VodIcon::pause, actions.playPause, 68, 40, this);
  row->addWidget(playPause_);
  row->addSpacing(14);
  forward_ = new vod::PlayerRoundButton(VodIcon::forward10, actions.forward, 48, 26, this);
  row->addWidget(forward_);
  row->addSpacing(12);
  if (episodes) {
    next_ = new vod::PlayerRoundButton(VodIcon::skipNext, actions.next, 48, 26, this);
    row->addWidget(next_);
    row->addSpacing(12);
  }
  volume_ = new VolumeControl(texts.mute(), texts.unmute(), actions.toggleMute, actions.volumeChanged,
                              actions.volumeChangeEnded, this);
  row->addWidget(volume_);
  row->addSpacing(24);

  auto* strip = new QWidget;
  auto* chips = new QHBoxLayout(strip);
  chips->setContentsMargins(0, 0, 0, 0);
  chips->setSpacing(12);
  if (episodes) {
    episodes_ = addChip(chips, QStringLiteral("episodes"), int(VodIcon::list), actions.episodes);
    autoNext_ =
        addChip(chips, QStringLiteral("autoNext"), int(VodIcon::playCircleFilled), actions.toggleAutoNext);
  }
  addChip(chips, QStringLiteral("audio"), int(VodIcon::audio), actions.audio);
  addChip(chips, QStringLiteral("subtitle"), int(VodIcon::subtitles), actions.subtitle);
  addChip(chips, QStringLiteral("subtitleSettings"), int(VodIcon::closedCaption), actions.subtitleSettings);
  addChip(chips, QStringLiteral("quality"), int(VodIcon::highQuality), actions.quality);
  speed_ = addChip(chips, QStringLiteral("speed"), int(VodIcon::speed), actions.speed);
  addChip(chips, QStringLiteral("aspect"), int(VodIcon::aspectRatio), actions.aspect);
  addChip(chips, QStringLiteral("info"), int(VodIcon::info), actions.info);
  if (episodes) {
    resolution_ = new vod::PlayerInfoChip(strip);
    fps_ = new vod::PlayerInfoChip(strip);
    chips->addWidget(resolution_);
    chips->addSpacing(8 - 12);
    chips->addWidget(fps_);
  }
  chips->addStretch(1);
  rail_ = makePlayerChipRail(strip, this);
  row->addWidget(rail_, 1);
  setState(state_);
  retranslate();
}

vod::PlayerActionChip* OnDemandControls::addChip(QHBoxLayout* row, const QString& name, int icon,
                                                 std::function<void()> action) {
  auto* chip = new vod::PlayerActionChip(VodIcon(icon), QString(), std::move(action), row->parentWidget());
  chip->setObjectName(name);
  row->addWidget(chip);
  chips_ << chip;
  return chip;
}

vod::PlayerActionChip* OnDemandControls::chip(const QString& name) const {
  for (auto* c : chips_) {
    if (c->objectName() == name) return c;
  }
  return nullptr;
}

QString OnDemandControls::speedText(double rate) {
  const double whole = std::round(rate);
  const QString number = rate == whole ? QString::number(qint64(whole)) : QString::number(rate, 'g', 15);
  return number + QStringLiteral("×");
}

void OnDemandControls::setState(const OnDemandControlsState& state) {
  state_ = state;
  playPause_->setIconKind(state.playing ? VodIcon::pause : VodIcon::play);
  volume_->setVolume(state.volume);
  if (previous_) previous_->setActive(state.hasPrevious);
  if (next_) next_->setActive(state.hasNext);
  speed_->setLabel(speedText(state.playbackRate));
  retranslate();
}

void OnDemandControls::retranslate() {
  const Translations texts = Translations::of(locale());
  const auto label = [this](const QString& name, const QString& text) {
    if (auto* c = chip(name)) c->setLabel(text);
  };
  label(QStringLiteral("episodes"), texts.episodes());
  label(QStringLiteral("audio"), texts.audio());
  label(QStringLiteral("subtitle"), texts.subtitle());
  label(QStringLiteral("subtitleSettings"), texts.subtitleSettings());
  label(QStringLiteral("quality"), texts.quality());
  label(QStringLiteral("aspect"), texts.aspectRatio());
  label(QStringLiteral("info"), texts.info());
  if (autoNext_) {
    autoNext_->setLabel(state_.autoPlayNext ? texts.autoNextOn() : texts.autoNextOff());
    autoNext_->setIconKind(state_.autoPlayNext ? VodIcon::playCircleFilled : VodIcon::playCircleOutline);
  }
  if (resolution_) resolution_->setText(qualityLabel(state_.resolutionText));
  if (fps_) fps_->setText(texts.fpsValue(state_.fpsText));
}

void OnDemandControls::changeEvent(QEvent* event) {
  QWidget::changeEvent(event);
  if (event->type() == QEvent::LocaleChange) retranslate();
}

}  // namespace torvane
