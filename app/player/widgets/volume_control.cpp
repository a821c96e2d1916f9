#include "player/widgets/volume_control.h"

#include <QHBoxLayout>
#include <QSignalBlocker>
#include <QToolTip>
#include <algorithm>
#include <cmath>

#include "player/widgets/player_icons.h"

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
  slider_ = new QSlider(Qt::Horizontal, this);
  slider_->setRange(0, 100);
  slider_->setSingleStep(5);
  slider_->setPageStep(5);
  slider_->setTickInterval(5);
  row->addWidget(button_);
  row->addWidget(slider_, 1);
  connect(button_, &QToolButton::clicked, this, [onToggleMute = std::move(onToggleMute)] {
    if (onToggleMute) onToggleMute();
  });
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
  });
  connect(slider_, &QSlider::sliderReleased, this, [this] {
    QToolTip::hideText();
    if (onChangeEnd_) onChangeEnd_(volume_);
  });
  refresh();
}

void VolumeControl::setVolume(double volume) {
  volume_ = std::isfinite(volume) ? std::clamp(volume, 0.0, 100.0) : 100.0;
  const QSignalBlocker quiet(slider_);
  slider_->setValue(int(std::lround(volume_)));
  refresh();
}

QString VolumeControl::iconName() const {
  if (isMuted()) return QStringLiteral("off");
  return volume_ >= 50 ? QStringLiteral("up") : QStringLiteral("down");
}

void VolumeControl::refresh() {
  const PlayerIcon icon = isMuted()       ? PlayerIcon::volumeOff
                          : volume_ >= 50 ? PlayerIcon::volumeUp
                                          : PlayerIcon::volumeDown;
  button_->setIcon(playerIcon(icon, 24, Qt::white));
  button_->setIconSize(QSize(24, 24));
  button_->setProperty("volumeIcon", iconName());
  button_->setToolTip(isMuted() ? unmuteLabel_ : muteLabel_);
}

}  // namespace torvane
