#pragma once

#include <QColor>
#include <QVariantAnimation>
#include <QWidget>

class QLabel;

namespace torvane {

// The sections of a catalogue load, as the loading screen lists its steps.
enum class LoadSectionType { movies, series, live };

// One section's progress (replaced whole on every change).
struct CatalogueLoadStep {
  LoadSectionType section = LoadSectionType::movies;
  qint64 count = 0;
  int percent = 0;
  bool inProgress = false;
  bool done = false;
  bool operator==(const CatalogueLoadStep&) const = default;
};

// A thin rounded bar whose fill animates linearly over 400 ms to each new value.
class LoadProgressBar : public QWidget {
  Q_OBJECT

 public:
  static constexpr int kAnimationMs = 400;

  explicit LoadProgressBar(QWidget* parent = nullptr);
  // 0..1; animates from where the bar is now.
  void setTarget(double value);
  double target() const { return target_; }
  double shownValue() const { return shown_; }
  void setColor(const QColor& color);
  QSize sizeHint() const override { return {200, 6}; }

 signals:
  // The fill moved (every animation frame).
  void shownChanged(double shown);

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  QVariantAnimation animation_;
  double target_ = 0;
  double shown_ = 0;
  QColor color_;
};

// A section row: its icon (accent colour once done, grey before), its label above the bar, and
// the percent clamped to 0-100, counting along with the bar's fill so that the two never disagree.
// The count is not shown.
class CatalogueLoadStepRow : public QWidget {
  Q_OBJECT

 public:
  explicit CatalogueLoadStepRow(LoadSectionType section, QWidget* parent = nullptr);

  void setStep(const CatalogueLoadStep& step);
  void setLabel(const QString& label);
  void setAccent(const QColor& accent);
  void setScale(double scale);

  LoadSectionType section() const { return section_; }
  const CatalogueLoadStep& step() const { return step_; }
  // The step's percent, clamped (where the bar is heading).
  QString percentText() const;
  // The percent shown now: where the bar's fill is.
  QString shownPercentText() const;
  QString labelText() const;
  LoadProgressBar* bar() const { return bar_; }
  bool iconLit() const { return step_.done; }

 private:
  void refreshIcon();

  LoadSectionType section_;
  CatalogueLoadStep step_;
  QColor accent_;
  double scale_ = 1.0;
  QLabel* icon_;
  QLabel* label_;
  LoadProgressBar* bar_;
  QLabel* percent_;
};

}  // namespace torvane
