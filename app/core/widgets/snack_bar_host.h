#pragma once

#include <QLabel>
#include <QPointer>
#include <QQueue>
#include <QTimer>
#include <QWidget>

namespace torvane {

enum class SnackBarBehavior {
  replaceCurrent,  // the bar shown now is hidden and this one follows at once
  waitBehind,      // this bar waits until the bars before it have had their time
};

// How a snack bar looks and where it sits.
enum class SnackBarStyle {
  floating,      // the app's default: a light rounded bar floating above the bottom edge
  floatingDark,  // floating, white semi-bold text on near black
  edgeBar,       // a plain bar across the whole bottom edge, white text on #2B2B2B, square corners
};

// Snack bars at the bottom of the routed area, one at a time, each for 4 s.
//
//   showSnackBar(this, texts().watchHistoryDeleted());
class SnackBarHost : public QWidget {
  Q_OBJECT

 public:
  static constexpr int kDurationMs = 4000;

  // Covers `area` (kept on top of it and sized with it); only the bar itself takes input.
  explicit SnackBarHost(QWidget* area);

  // The host of the routed area `widget` lives in (null outside one).
  static SnackBarHost* of(const QWidget* widget);

  void show(const QString& text, SnackBarBehavior behavior = SnackBarBehavior::replaceCurrent,
            int durationMs = kDurationMs, SnackBarStyle style = SnackBarStyle::floating);
  void hideCurrent();

  bool isShowingBar() const { return bar_->isVisible(); }
  QString currentText() const;
  int waitingCount() const { return int(queue_.size()); }
  SnackBarStyle currentStyle() const { return style_; }
  // The bar (a sibling of the host over the routed area), for its geometry and colours.
  QWidget* bar() const { return bar_; }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  struct Pending {
    QString text;
    int durationMs;
    SnackBarStyle style;
  };
  void applyStyle(SnackBarStyle style);
  void showNext();
  void placeBar();

  QWidget* area_;
  QWidget* bar_ = nullptr;
  QLabel* label_ = nullptr;
  SnackBarStyle style_ = SnackBarStyle::floating;
  QTimer timer_;
  QQueue<Pending> queue_;
};

// Shows `text` in the snack bar host of `context`.
void showSnackBar(const QWidget* context, const QString& text,
                  SnackBarBehavior behavior = SnackBarBehavior::replaceCurrent);

}  // namespace torvane
