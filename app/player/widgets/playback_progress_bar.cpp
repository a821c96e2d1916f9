/*
 * Shows playback progress and reports the user's slider changes as fractions. Both directions use
 * the same slider, so setProgress silences its signal while it writes.
 */
#include "player/widgets/playback_progress_bar.h"

#include <QHBoxLayout>
#include <QSignalBlocker>
#include <algorithm>
#include <cmath>

#include "player/player_controls_logic.h"
#include "player/widgets/point_click_slider.h"

namespace torvane {

PlaybackProgressBar::PlaybackProgressBar(std::function<void(double)> onChanged, QWidget* parent)
    : QWidget(parent), onChanged_(std::move(onChanged)) {
  auto* row = new QHBoxLayout(this);
  row->setContentsMargins(0, 0, 0, 0);
  elapsed_ = new QLabel(formatPlaybackTime(0), this);
  elapsed_->setFixedWidth(70);
  slider_ = new PointClickSlider(Qt::Horizontal, this);
  slider_->setRange(0, kSteps);
  slider_->setStyleSheet(QStringLiteral(
      "QSlider::groove:horizontal{height:4px;background:rgba(255,255,255,70);border-radius:2px;}"
      "QSlider::sub-page:horizontal{background:white;border-radius:2px;}"
      "QSlider::handle:horizontal{background:white;width:12px;margin:-4px 0;border-radius:6px;}"));
  total_ = new QLabel(formatPlaybackTime(0), this);
  total_->setFixedWidth(70);
  total_->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  for (QLabel* label : {elapsed_, total_}) label->setStyleSheet(QStringLiteral("color:white;"));
  row->addWidget(elapsed_);
  row->addWidget(slider_, 1);
  row->addWidget(total_);
  connect(slider_, &QSlider::valueChanged, this, [this](int value) {
    // Slider steps become a fraction: 2500 of 10000 is reported as 0.25.
    if (onChanged_) onChanged_(double(value) / kSteps);
  });
}

void PlaybackProgressBar::setProgress(double fraction, qint64 positionMs, qint64 durationMs) {
  // The times are updated even during a drag; only the handle is left alone.
  elapsed_->setText(formatPlaybackTime(positionMs));
  total_->setText(formatPlaybackTime(durationMs));
  if (slider_->isSliderDown()) return;  // the user's drag wins
  // A fraction that is not finite, such as 0 / 0 with no duration, counts as 0, because clamp
  // would let NaN through to the rounding.
  const double f = std::isfinite(fraction) ? std::clamp(fraction, 0.0, 1.0) : 0.0;
  // Without this block each playback update would come back through onChanged_ as if the user had
  // moved the slider.
  const QSignalBlocker quiet(slider_);
  slider_->setValue(int(std::lround(f * kSteps)));
}

}  // namespace torvane
