/*
 * Builds the controls drawn over live video and keeps them in step with snapshots of the player's
 * state. The constructor creates the widgets once, binds the buttons to the callbacks in actions_
 * and fills in the first texts. After that, data comes in through setView, which stores the
 * snapshot in view_ and pushes it to the widgets, while clicks and volume changes go out through
 * the callbacks. A locale change takes its own path and rebuilds the translated texts, using the
 * stored view_ for the two value chips.
 */
#include "player/screens/live_player_overlay.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QVBoxLayout>

#include "core/translations.h"
#include "core/widgets/text_direction.h"
#include "core/widgets/scroll_rail.h"
#include "player/player_controls_logic.h"
#include "player/screens/live_now_next_panel.h"
#include "player/widgets/player_chip_rail.h"
#include "player/widgets/player_chips.h"
#include "player/widgets/player_round_button.h"
#include "player/widgets/player_scrim.h"
#include "player/widgets/volume_control.h"

namespace torvane {
namespace {

// The action is copied into the connection, so a later change to the source would not reach the
// button. An action left unset makes the click do nothing, where calling an empty std::function
// would throw. The connection ends with context.
template <typename F>
void connectAction(QAbstractButton* button, QObject* context, const F& action) {
  QObject::connect(button, &QAbstractButton::clicked, context, [action] {
    if (action) action();
  });
}

}  // namespace

LivePlayerOverlay::LivePlayerOverlay(Actions actions, QWidget* parent)
    : QWidget(parent), actions_(std::move(actions)) {
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(20, 14, 20, 18);
  column->setSpacing(0);

  // Top bar.
  auto* top = new QHBoxLayout;
  top->setSpacing(0);
  back_ = new PlayerRoundButton(Icon::back, 48, 26, this);
  name_ = new QLabel(this);
  name_->setWordWrap(true);
  name_->setMaximumHeight(64);
  name_->setStyleSheet(QStringLiteral("color:white;font-size:24px;font-weight:900;background:transparent;"));
  keepAtPageStart(name_);
  clock_ = new QLabel(this);
  clock_->setStyleSheet(
      QStringLiteral("color:rgba(255,255,255,179);font-size:18px;font-weight:700;background:transparent;"));
  help_ = new PlayerRoundButton(Icon::keyboard, 48, 26, this);
  top->addWidget(back_);
  top->addSpacing(14);
  top->addWidget(name_, 1);
  top->addSpacing(12);
  top->addWidget(clock_);
  top->addSpacing(12);
  top->addWidget(help_);
  column->addLayout(top);
  // This stretch takes the spare height, which holds the top bar at the top and the guide and
  // transport rows at the bottom.
  column->addStretch(1);

  // Guide box, on the side where the text starts.
  nowNextRow_ = new QWidget(this);
  auto* guideRow = new QHBoxLayout(nowNextRow_);
  // The 12 px gap below the guide belongs to the row widget, so hiding nowNextRow_ removes the gap
  // along with the panel.
  guideRow->setContentsMargins(0, 0, 0, 12);
  nowNext_ = new LiveNowNextPanel(nowNextRow_);
  guideRow->addWidget(nowNext_, 1);
  guideRow->addStretch(0);
  column->addWidget(nowNextRow_);

  // Transport row and quick actions.
  auto* controls = new QHBoxLayout;
  controls->setSpacing(14);
  previous_ = new PlayerRoundButton(Icon::skipPrevious, 48, 26, this);
  play_ = new PlayerRoundButton(Icon::pause, 68, 40, this);
  next_ = new PlayerRoundButton(Icon::skipNext, 48, 26, this);
  // The two labels start empty and are filled by retranslate(). These callbacks look up actions_
  // when they run, unlike the copies made by connectAction.
  volume_ = new VolumeControl(
      QString(), QString(),
      [this] {
        if (actions_.toggleMute) actions_.toggleMute();
      },
      [this](double v) {
        if (actions_.volumeChanged) actions_.volumeChanged(v);
      },
      [this](double v) {
        if (actions_.volumeCommitted) actions_.volumeCommitted(v);
      },
      this);
  favourite_ = new PlayerRoundButton(Icon::heartOutline, 48, 26, this);
  for (QWidget* w : std::initializer_list<QWidget*>{previous_, play_, next_, volume_, favourite_})
    controls->addWidget(w, 0, Qt::AlignVCenter);
  // The layout still adds its own 14 px between the neighbours, so a spacer of 10 px gives 24 px
  // in total.
  controls->addSpacing(24 - 14);

  auto* chips = new QWidget;
  auto* chipRow = new QHBoxLayout(chips);
  chipRow->setContentsMargins(0, 0, 0, 0);
  chipRow->setSpacing(12);
  channels_ = new PlayerActionChip(Icon::list, chips);
  resolution_ = new PlayerInfoChip(chips);
  fps_ = new PlayerInfoChip(chips);
  audio_ = new PlayerActionChip(Icon::audio, chips);
  subtitle_ = new PlayerActionChip(Icon::subtitles, chips);
  subtitleSettings_ = new PlayerActionChip(Icon::closedCaption, chips);
  quality_ = new PlayerActionChip(Icon::highQuality, chips);
  aspect_ = new PlayerActionChip(Icon::aspectRatio, chips);
  info_ = new PlayerActionChip(Icon::info, chips);
  chipRow->addWidget(channels_);
  chipRow->addWidget(resolution_);
  chipRow->addSpacing(8 - 12);
  chipRow->addWidget(fps_);
  for (QWidget* w :
       std::initializer_list<QWidget*>{audio_, subtitle_, subtitleSettings_, quality_, aspect_, info_})
    chipRow->addWidget(w);
  chipRow->addStretch(1);
  ScrollRail* rail = makePlayerChipRail(chips, this);
  // The height is taken once, from the chips' size hint at construction plus 4 px; later text
  // changes do not recompute it.
  rail->content()->setFixedHeight(chips->sizeHint().height() + 4);
  controls->addWidget(rail, 1, Qt::AlignVCenter);
  column->addLayout(controls);

  // Bind from the member: the actions parameter was moved from in the initializer list.
  connectAction(back_, this, actions_.close);
  connectAction(help_, this, actions_.help);
  connectAction(previous_, this, actions_.previous);
  connectAction(play_, this, actions_.playPause);
  connectAction(next_, this, actions_.next);
  connectAction(favourite_, this, actions_.favourite);
  connectAction(channels_, this, actions_.channels);
  connectAction(audio_, this, actions_.audio);
  connectAction(subtitle_, this, actions_.subtitle);
  connectAction(subtitleSettings_, this, actions_.subtitleSettings);
  connectAction(quality_, this, actions_.quality);
  connectAction(aspect_, this, actions_.aspect);
  connectAction(info_, this, actions_.info);
  // Both calls are needed. setView(view_) compares the view with itself and so finds no changed
  // chips; their first texts come from retranslate().
  retranslate();
  setView(view_);
}

// Runs on every change of the player's state (a zap makes several): only what changed is set.
void LivePlayerOverlay::setView(const LiveOverlayView& view) {
  // The comparisons must come before view_ is overwritten, since they need the previous snapshot.
  const bool chipsChanged = view.resolutionLabel != view_.resolutionLabel || view.fpsLabel != view_.fpsLabel;
  const bool guideChanged = view.now != view_.now || view.next != view_.next;
  view_ = view;
  name_->setText(view.channelName);
  clock_->setText(view.clockText);
  play_->setPlayerIcon(view.isPlaying ? Icon::pause : Icon::play);
  // Compared with the widget's own value, not the previous view, so a level the control already
  // has is not set again.
  if (volume_->volume() != view.volume) volume_->setVolume(view.volume);
  favourite_->setPlayerIcon(view.isFavourite ? Icon::heart : Icon::heartOutline);
  // A first view without programmes equals the default view_, so guideChanged is false.
  // guideShown_ forces one pass anyway; otherwise the empty row would stay visible.
  if (guideChanged || !guideShown_) {
    guideShown_ = true;
    nowNext_->setProgrammes(view.now, view.next);
    nowNextRow_->setVisible(nowNext_->hasProgrammes());
  }
  if (chipsChanged) retranslateChips(Translations::of(locale()));
}

QString LivePlayerOverlay::resolutionChipText() const {
  return resolution_->text();
}

QString LivePlayerOverlay::fpsChipText() const {
  return fps_->text();
}

void LivePlayerOverlay::retranslate() {
  const Translations t = Translations::of(locale());
  help_->setToolTip(t.translate(QStringLiteral("keyboard_shortcuts")));
  channels_->setText(t.translate(QStringLiteral("channels")));
  audio_->setText(t.translate(QStringLiteral("audio")));
  subtitle_->setText(t.translate(QStringLiteral("subtitle")));
  subtitleSettings_->setText(t.translate(QStringLiteral("subtitle_settings")));
  quality_->setText(t.translate(QStringLiteral("quality")));
  aspect_->setText(t.translate(QStringLiteral("aspect_ratio")));
  info_->setText(t.translate(QStringLiteral("info")));
  volume_->setLabels(t.translate(QStringLiteral("mute")), t.translate(QStringLiteral("unmute")));
  retranslateChips(t);
}

// Needs view_ to be current already, which is why setView stores the snapshot before calling this.
// "auto" in any letter case is replaced by its translation, while a label such as "1080p" is shown
// as it is.
void LivePlayerOverlay::retranslateChips(const Translations& t) {
  resolution_->setText(view_.resolutionLabel.compare(QLatin1String("auto"), Qt::CaseInsensitive) == 0
                           ? t.translate(QStringLiteral("auto"))
                           : view_.resolutionLabel);
  // The translation supplies the word order: with the text "{value} FPS", a label of "50" becomes
  // "50 FPS".
  fps_->setText(t.translate(QStringLiteral("fps_value")).replace(QStringLiteral("{value}"), view_.fpsLabel));
}

void LivePlayerOverlay::changeEvent(QEvent* event) {
  // Qt also sends this event when the locale is inherited from a parent, so the overlay follows
  // the application without being told.
  if (event->type() == QEvent::LocaleChange) retranslate();
  QWidget::changeEvent(event);
}

// Painted by the overlay itself, so the scrim lies beneath the child controls and fades together
// with them.
void LivePlayerOverlay::paintEvent(QPaintEvent*) {
  paintPlayerScrim(this, 209, 0.45, 224);
}

}  // namespace torvane
