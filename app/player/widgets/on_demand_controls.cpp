/*
 * Builds the control row once and later changes only its texts, icons and flags. The constructor
 * decides from one callback whether the episode-only widgets exist; otherwise their pointers stay
 * null, and later code tests them before use. setState stores the whole state, pushes it into the
 * widgets and ends in retranslate, which writes the language-dependent texts. A locale change runs
 * retranslate alone, so it has to find everything it needs in the stored state.
 */
#include "player/widgets/on_demand_controls.h"

#include <QEvent>
#include <QHBoxLayout>
#include <cmath>

#include "core/translations.h"
#include "core/widgets/scroll_rail.h"
#include "player/player_controls_logic.h"
#include "player/widgets/player_chip_rail.h"
#include "player/widgets/player_chips.h"
#include "player/widgets/player_round_button.h"
#include "player/widgets/volume_control.h"

namespace torvane {

OnDemandControls::OnDemandControls(OnDemandControlsActions actions, QWidget* parent) : QWidget(parent) {
  const Translations texts = Translations::of(locale());
  auto* row = new QHBoxLayout(this);
  row->setContentsMargins(0, 0, 0, 0);
  row->setSpacing(0);
  // The previous callback alone decides for all the episode-only controls, so a caller should fill
  // previous, next, episodes and toggleAutoNext together or leave all four empty.
  const bool episodes = bool(actions.previous);
  if (episodes) {
    previous_ = new PlayerRoundButton(Icon::vodSkipPrevious, actions.previous, 48, 26, this);
    row->addWidget(previous_);
    row->addSpacing(12);
  }
  rewind_ = new PlayerRoundButton(Icon::replay10, actions.rewind, 48, 26, this);
  row->addWidget(rewind_);
  row->addSpacing(14);
  playPause_ = new PlayerRoundButton(Icon::vodPause, actions.playPause, 68, 40, this);
  row->addWidget(playPause_);
  row->addSpacing(14);
  forward_ = new PlayerRoundButton(Icon::forward10, actions.forward, 48, 26, this);
  row->addWidget(forward_);
  row->addSpacing(12);
  if (episodes) {
    next_ = new PlayerRoundButton(Icon::vodSkipNext, actions.next, 48, 26, this);
    row->addWidget(next_);
    row->addSpacing(12);
  }
  volume_ = new VolumeControl(texts.mute(), texts.unmute(), actions.toggleMute, actions.volumeChanged,
                              actions.volumeChangeEnded, this);
  row->addWidget(volume_);
  row->addSpacing(24);

  auto* strip = new QWidget;
  // Installing the layout on the strip first lets addChip find the strip through the layout and
  // make it the parent of each chip.
  auto* chips = new QHBoxLayout(strip);
  chips->setContentsMargins(0, 0, 0, 0);
  chips->setSpacing(12);
  if (episodes) {
    episodes_ = addChip(chips, QStringLiteral("episodes"), Icon::vodList, actions.episodes);
    autoNext_ = addChip(chips, QStringLiteral("autoNext"), Icon::playCircleFilled, actions.toggleAutoNext);
  }
  addChip(chips, QStringLiteral("audio"), Icon::vodAudio, actions.audio);
  addChip(chips, QStringLiteral("subtitle"), Icon::vodSubtitles, actions.subtitle);
  addChip(chips, QStringLiteral("subtitleSettings"), Icon::vodClosedCaption, actions.subtitleSettings);
  addChip(chips, QStringLiteral("quality"), Icon::vodHighQuality, actions.quality);
  speed_ = addChip(chips, QStringLiteral("speed"), Icon::vodSpeed, actions.speed);
  addChip(chips, QStringLiteral("aspect"), Icon::vodAspectRatio, actions.aspect);
  addChip(chips, QStringLiteral("info"), Icon::vodInfo, actions.info);
  if (episodes) {
    resolution_ = new PlayerInfoChip(strip);
    fps_ = new PlayerInfoChip(strip);
    chips->addWidget(resolution_);
    // The layout already puts 12 px between neighbours, so a spacer of 8 - 12 = -4 brings these
    // two chips to 8 px apart.
    chips->addSpacing(8 - 12);
    chips->addWidget(fps_);
  }
  chips->addStretch(1);
  rail_ = makePlayerChipRail(strip, this);
  // The stretch of 1 gives the rail all the width the transport group leaves over.
  row->addWidget(rail_, 1);
  // Shows the default state until the first real one arrives. It must come after the widgets are
  // built, because setState uses the play, volume and speed controls without a null test.
  setState(state_);
  retranslate();
}

// The name becomes the object name that chip() searches for, so it must be unique and match the
// keys in retranslate. The chip gets no label here; setState and retranslate supply it.
PlayerActionChip* OnDemandControls::addChip(QHBoxLayout* row, const QString& name, Icon icon,
                                            std::function<void()> action) {
  auto* chip = new PlayerActionChip(icon, PlayerChipLook::pill, std::move(action), row->parentWidget());
  chip->setObjectName(name);
  row->addWidget(chip);
  chips_ << chip;
  return chip;
}

// Returns null for a name that was not added, such as "episodes" in a row built without the
// episode controls.
PlayerActionChip* OnDemandControls::chip(const QString& name) const {
  for (auto* c : chips_) {
    if (c->objectName() == name) return c;
  }
  return nullptr;
}

QString OnDemandControls::speedText(double rate) {
  const double whole = std::round(rate);
  // The integer branch avoids exponent notation for large whole rates. With 15 significant digits
  // binary rounding noise disappears: 0.1 + 0.2 gives "0.3", and 1.25 stays "1.25".
  const QString number = rate == whole ? QString::number(qint64(whole)) : QString::number(rate, 'g', 15);
  return number + QStringLiteral("×");
}

void OnDemandControls::setState(const OnDemandControlsState& state) {
  // Stored before anything else because retranslate reads the auto-next, resolution and frame rate
  // values from it.
  state_ = state;
  playPause_->setPlayerIcon(state.playing ? Icon::vodPause : Icon::vodPlay);
  volume_->setVolume(state.volume);
  if (previous_) previous_->setActive(state.hasPrevious);
  if (next_) next_->setActive(state.hasNext);
  speed_->setLabel(speedText(state.playbackRate));
  retranslate();
}

void OnDemandControls::retranslate() {
  const Translations texts = Translations::of(locale());
  const auto label = [this](const QString& name, const QString& text) {
    // A missing chip is skipped, so one list of labels serves both kinds of row. The speed chip is
    // not in it, as its text is the same in every language.
    if (auto* c = chip(name)) c->setLabel(text);
  };
  label(QStringLiteral("episodes"), texts.episodes());
  label(QStringLiteral("audio"), texts.audio());
  label(QStringLiteral("subtitle"), texts.subtitle());
  label(QStringLiteral("subtitleSettings"), texts.subtitleSettings());
  label(QStringLiteral("quality"), texts.quality());
  label(QStringLiteral("aspect"), texts.aspectRatio());
  label(QStringLiteral("info"), texts.info());
  // Label and icon change together here, so setState needs no auto-next code of its own.
  if (autoNext_) {
    autoNext_->setLabel(state_.autoPlayNext ? texts.autoNextOn() : texts.autoNextOff());
    autoNext_->setPlayerIcon(state_.autoPlayNext ? Icon::playCircleFilled : Icon::playCircleOutline);
  }
  if (resolution_) resolution_->setText(qualityLabel(state_.resolutionText));
  if (fps_) fps_->setText(texts.fpsValue(state_.fpsText));
}

void OnDemandControls::changeEvent(QEvent* event) {
  QWidget::changeEvent(event);
  if (event->type() == QEvent::LocaleChange) retranslate();
}

}  // namespace torvane
