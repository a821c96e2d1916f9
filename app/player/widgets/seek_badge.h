#pragma once

#include <QPointer>
#include <QWidget>
#include <optional>

#include "player/player_records.h"

namespace torvane {

class SeekBadgeCircle;

// The movie and episode players' seek feedback: a layer over the player that shows nothing
// without a state, else a dark translucent 104 px circle with a replay or forward icon and
// "-10" or "+10", left of the centre for a backward seek and right of it for a forward one. A
// new serial replaces the badge with a fresh one that fades in while growing from 82 % over
// 180 ms; the old one fades out over 240 ms. Takes no pointer input; follows its parent's size.
class SeekBadge : public QWidget {
  Q_OBJECT

 public:
  static constexpr int kDiameter = 104;
  static constexpr int kEnterMs = 180;
  static constexpr int kExitMs = 240;
  static constexpr double kHorizontalAlignment = 0.48;

  explicit SeekBadge(QWidget* parent = nullptr);

  void setState(const std::optional<SeekBadgeState>& state);
  const std::optional<SeekBadgeState>& state() const { return state_; }

  // The badge of the current state (not the ones fading out), or none.
  SeekBadgeCircle* currentBadge() const { return current_; }
  // Badges still on screen, the fading ones included.
  int badgeCount() const;

  // "-10" for a backward seek, "+10" otherwise, whatever the offset.
  static QString badgeText(int offsetSeconds);

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void place(SeekBadgeCircle* badge) const;
  std::optional<SeekBadgeState> state_;
  QPointer<SeekBadgeCircle> current_;
};

// One badge: paints itself at its current opacity and scale.
class SeekBadgeCircle : public QWidget {
  Q_OBJECT
  Q_PROPERTY(double opacity READ opacity WRITE setOpacity)
  Q_PROPERTY(double scale READ scale WRITE setScale)

 public:
  SeekBadgeCircle(bool forward, QWidget* parent);

  bool isForward() const { return forward_; }
  QString text() const { return SeekBadge::badgeText(forward_ ? 1 : -1); }
  double opacity() const { return opacity_; }
  void setOpacity(double opacity);
  double scale() const { return scale_; }
  void setScale(double scale);
  bool isLeaving() const { return leaving_; }
  // Fades out, then deletes itself.
  void leave();

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  bool forward_;
  double opacity_ = 0;
  double scale_ = 0.82;
  bool leaving_ = false;
};

}  // namespace torvane
