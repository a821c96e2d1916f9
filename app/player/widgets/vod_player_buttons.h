#pragma once

#include <QAbstractButton>
#include <QLabel>
#include <QPixmap>
#include <functional>

// The small building blocks of the movie and episode players' overlays.
namespace torvane::vod {

enum class VodIcon {
  back,
  keyboard,
  replay10,
  forward10,
  play,
  pause,
  skipPrevious,
  skipNext,
  list,
  playCircleFilled,
  playCircleOutline,
  audio,
  subtitles,
  closedCaption,
  highQuality,
  speed,
  aspectRatio,
  info,
  error,
  refresh,
  tv,
};

// A white line pictogram painted at `extent` logical pixels.
QPixmap vodIconPixmap(VodIcon icon, int extent, const QColor& color = Qt::white);

// A circle of `diameter` with a faint white fill (14 %) and border (18 %) around a white icon,
// drawn at `opacity`; a click runs the action. An inert button (setInert) ignores clicks.
class PlayerRoundButton : public QAbstractButton {
  Q_OBJECT

 public:
  PlayerRoundButton(VodIcon icon, std::function<void()> action, int diameter, int iconSize,
                    QWidget* parent = nullptr);

  void setIconKind(VodIcon icon);
  VodIcon iconKind() const { return icon_; }
  // Enabled buttons are drawn at 1, disabled ones at 0.38 and take no clicks.
  void setActive(bool active);
  bool isActive() const { return active_; }
  double drawOpacity() const { return active_ ? 1.0 : 0.38; }

 protected:
  void paintEvent(QPaintEvent* event) override;
  bool hitButton(const QPoint& pos) const override;

 private:
  VodIcon icon_;
  int iconSize_;
  bool active_ = true;
};

// A pill with a faint white fill (12 %) and border (16 %): a 20 px white icon, 8 px, the bold
// white label; a click runs the action.
class PlayerActionChip : public QAbstractButton {
  Q_OBJECT

 public:
  PlayerActionChip(VodIcon icon, QString label, std::function<void()> action, QWidget* parent = nullptr);

  void setIconKind(VodIcon icon);
  VodIcon iconKind() const { return icon_; }
  void setLabel(const QString& label);
  QString label() const { return text(); }
  QSize sizeHint() const override;

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  VodIcon icon_;
};

// A small pill (fill 10 %, border 14 %) holding bold white text of size 12; no action.
class PlayerInfoChip : public QLabel {
  Q_OBJECT

 public:
  explicit PlayerInfoChip(QWidget* parent = nullptr);
};

}  // namespace torvane::vod
