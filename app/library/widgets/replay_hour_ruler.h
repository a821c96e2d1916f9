#pragma once

#include <QColor>
#include <QDateTime>
#include <QLocale>
#include <QWidget>

namespace torvane {

// The 34 px ruler above the channel rows: an empty channel column, then five hour cells from the
// current hour on, the time pill and the now line.
class ReplayHourRuler : public QWidget {
  Q_OBJECT

 public:
  explicit ReplayHourRuler(QWidget* parent = nullptr);

  void setState(const QColor& theme, const QDateTime& clockNow, double fraction, double columnWidth,
                const QLocale& locale, bool use24Hour);
  // The five labels, current hour first.
  QStringList hourLabels() const;
  QString pillText() const;

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  QColor theme_;
  QDateTime clockNow_;
  double fraction_ = 0;
  double columnWidth_ = 270;
  QLocale locale_;
  bool use24Hour_ = true;
};

}  // namespace torvane
