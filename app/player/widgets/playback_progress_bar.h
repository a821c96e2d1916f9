#pragma once

#include <QLabel>
#include <QSlider>
#include <QWidget>
#include <functional>

namespace torvane {

// Elapsed time (70 px), a 0..1 slider showing the clamped fraction, total time (70 px,
// right-aligned). Every change while dragging is reported; there is no separate end report.
class PlaybackProgressBar : public QWidget {
  Q_OBJECT

 public:
  static constexpr int kSteps = 10000;
  explicit PlaybackProgressBar(std::function<void(double)> onChanged, QWidget* parent = nullptr);

  // Positions in milliseconds.
  void setProgress(double fraction, qint64 positionMs, qint64 durationMs);
  QString elapsedText() const { return elapsed_->text(); }
  QString totalText() const { return total_->text(); }
  double fraction() const { return double(slider_->value()) / kSteps; }
  QSlider* slider() const { return slider_; }

 private:
  std::function<void(double)> onChanged_;
  QLabel* elapsed_;
  QSlider* slider_;
  QLabel* total_;
};

}  // namespace torvane
