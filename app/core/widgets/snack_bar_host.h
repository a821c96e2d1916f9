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

// Floating snack bars at the bottom of the routed area, one at a time, each for 4 s.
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
            int durationMs = kDurationMs);
  void hideCurrent();

  bool isShowingBar() const { return bar_->isVisible(); }
  QString currentText() const;
  int waitingCount() const { return int(queue_.size()); }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  struct Pending {
    QString text;
    int durationMs;
  };
  void showNext();
  void placeBar();

  QWidget* area_;
  QWidget* bar_ = nullptr;
  QLabel* label_ = nullptr;
  QTimer timer_;
  QQueue<Pending> queue_;
};

// Shows `text` in the snack bar host of `context`.
void showSnackBar(const QWidget* context, const QString& text,
                  SnackBarBehavior behavior = SnackBarBehavior::replaceCurrent);

}  // namespace torvane
