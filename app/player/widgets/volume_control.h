#pragma once

#include <QSlider>
#include <QToolButton>
#include <QWidget>
#include <functional>

namespace torvane {

// A 150 x 48 row: a round mute button and a 0..100 slider in steps of 5. Muted at 0.
class VolumeControl : public QWidget {
  Q_OBJECT

 public:
  VolumeControl(QString muteLabel, QString unmuteLabel, std::function<void()> onToggleMute,
                std::function<void(double)> onChanged, std::function<void(double)> onChangeEnd,
                QWidget* parent = nullptr);

  void setVolume(double volume);
  // The tooltips of the button (muted: unmute).
  void setLabels(QString muteLabel, QString unmuteLabel);
  double volume() const { return volume_; }
  bool isMuted() const { return volume_ <= 0; }
  QToolButton* button() const { return button_; }
  QSlider* slider() const { return slider_; }
  // "off", "up" (50 and more) or "down": which icon the button shows.
  QString iconName() const;

 private:
  void refresh();
  QString muteLabel_, unmuteLabel_;
  std::function<void(double)> onChanged_, onChangeEnd_;
  QToolButton* button_;
  QSlider* slider_;
  double volume_ = 100;
};

}  // namespace torvane
