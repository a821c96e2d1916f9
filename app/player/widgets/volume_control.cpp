/*
 * Joins a mute button and a volume slider from 0 to 100 that moves in steps of 5. User changes
 * arrive through the slider's valueChanged, which updates volume_ and the icon and then reports to
 * the callbacks; setVolume() takes the outside value the other way and reports nothing. All
 * callbacks may be empty.
 */
#include "player/widgets/volume_control.h"

#include <QHBoxLayout>
#include <QSignalBlocker>
#include <QToolTip>
#include <algorithm>
#include <cmath>

#include "core/widgets/icons.h"
#include "player/widgets/point_click_slider.h"

namespace torvane {

VolumeControl::VolumeControl(QString muteLabel, QString unmuteLabel, std::function<void()> onToggleMute,
                             std::function<void(double)> onChanged, std::function<void(double)> onChangeEnd,
                             QWidget* parent)
    : QWidget(parent),
      muteLabel_(std::move(muteLabel)),
      unmuteLabel_(std::move(unmuteLabel)),
      onChanged_(std::move(onChanged)),
      onChangeEnd_(std::move(onChangeEnd)) {
  setFixedSize(150, 48);
  auto* row = new QHBoxLayout(this);
  row->setContentsMargins(0, 0, 0, 0);
  button_ = new QToolButton(this);
  button_->setFixedSize(40, 40);
  button_->setAutoRaise(true);
  button_->setStyleSheet(QStringLiteral("QToolButton{border-radius:20px;}"));
  slider_ = new PointClickSlider(Qt::Horizontal, this);
  slider_->setRange(0, 100);
  slider_->setSingleStep(5);
  slider_->setPageStep(5);
  slider_->setTickInterval(5);
  // Set before valueChanged is connected, so construction calls no callback.
  slider_->setValue(int(volume_));  // the callers set only a volume that differs from this one
  row->addWidget(button_);
  row->addWidget(slider_, 1);
  connect(button_, &QToolButton::clicked, this, [onToggleMute = std::move(onToggleMute)] {
    if (onToggleMute) onToggleMute();
  });
  // Snaps to the nearest 5: 63 / 5 = 12.6 rounds to 13, giving 65. setValue() then re-enters this
  // handler with 65, which does the reporting, so the outer call must return.
  connect(slider_, &QSlider::valueChanged, this, [this](int value) {
    const int stepped = int(std::lround(value / 5.0) * 5);
    if (stepped != value) {
      slider_->setValue(stepped);
      return;
    }
    volume_ = stepped;
    refresh();
    if (slider_->isSliderDown())
      QToolTip::showText(mapToGlobal(slider_->geometry().topRight()), QString::number(stepped), this);
    if (onChanged_) onChanged_(stepped);
    // A drag is stored on release; a click on the track or the wheel is stored at once.
    if (!slider_->isSliderDown() && onChangeEnd_) onChangeEnd_(stepped);
  });
  connect(slider_, &QSlider::sliderReleased, this, [this] {
    QToolTip::hideText();
    if (onChangeEnd_) onChangeEnd_(volume_);
  });
  refresh();
}

// NaN would pass through clamp, so a value that is not finite becomes 100 first. Blocking the
// signals prevents an echo to the callbacks and also skips the snapping: 63 stays 63. volume_
// keeps its fraction.
void VolumeControl::setVolume(double volume) {
  volume_ = std::isfinite(volume) ? std::clamp(volume, 0.0, 100.0) : 100.0;
  const QSignalBlocker quiet(slider_);
  slider_->setValue(int(std::lround(volume_)));
  refresh();
}

void VolumeControl::setLabels(QString muteLabel, QString unmuteLabel) {
  muteLabel_ = std::move(muteLabel);
  unmuteLabel_ = std::move(unmuteLabel);
  refresh();
}

QString VolumeControl::iconName() const {
  if (isMuted()) return QStringLiteral("off");
  return volume_ >= 50 ? QStringLiteral("up") : QStringLiteral("down");
}

// Runs on every change of the player's state: the icon is painted again only when it changes.
void VolumeControl::refresh() {
  // The property remembers the icon last set. It is unset at first, so the first call always sets
  // one.
  const QString name = iconName();
  if (button_->property("volumeIcon").toString() != name) {
    // These conditions must match iconName(), whose result decides whether this runs.
    const Icon icon = isMuted() ? Icon::volumeOff : volume_ >= 50 ? Icon::volumeUp : Icon::volumeDown;
    button_->setIcon(iconSet(icon, 24, Qt::white));
    button_->setIconSize(QSize(24, 24));
    button_->setProperty("volumeIcon", name);
  }
  // The tip names what a click will do, not the present state.
  const QString tip = isMuted() ? unmuteLabel_ : muteLabel_;
  if (button_->toolTip() != tip) button_->setToolTip(tip);
}

}  // namespace torvane
