/*
 * Draws one section's line in the loading list: an icon, a label, and a thin bar with a percent
 * beside it. setStep hands the clamped percent to the bar as a target, the bar's animation moves
 * shown_ towards it, and each move emits shownChanged, from which the row writes its percent text.
 * The text therefore follows the animation, not the step. Icon changes are not animated: a new
 * step, accent or scale goes straight to refreshIcon.
 */
#include "catalogue/screens/catalogue_load_step_row.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QVBoxLayout>
#include <algorithm>

#include "core/widgets/icons.h"

namespace torvane {

namespace {
const QColor kIdleGrey(0x8E, 0x8E, 0x8E);

Icon iconOf(LoadSectionType section) {
  switch (section) {
    case LoadSectionType::live:
      return Icon::liveTv;
    case LoadSectionType::series:
      return Icon::videoCollection;
    case LoadSectionType::movies:
      break;
  }
  return Icon::movie;
}
}  // namespace

LoadProgressBar::LoadProgressBar(QWidget* parent) : QWidget(parent), color_(0x6D, 0x0B, 0x07) {
  setFixedHeight(6);
  setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
  animation_.setDuration(kAnimationMs);
  animation_.setEasingCurve(QEasingCurve::Linear);
  connect(&animation_, &QVariantAnimation::valueChanged, this, [this](const QVariant& value) {
    shown_ = value.toDouble();
    update();
    emit shownChanged(shown_);
  });
}

// Clamping comes before the comparison, so 1.3 on a full bar changes nothing and does not restart
// the animation. A new target restarts it from shown_: a bar passing 0.2 on its way to 0.5 that is
// told 0.8 runs from 0.2 to 0.8 without a jump.
void LoadProgressBar::setTarget(double value) {
  value = std::clamp(value, 0.0, 1.0);
  if (value == target_) return;
  target_ = value;
  animation_.stop();
  animation_.setStartValue(shown_);
  animation_.setEndValue(value);
  animation_.start();
}

void LoadProgressBar::setColor(const QColor& color) {
  color_ = color;
  update();
}

void LoadProgressBar::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  p.setPen(Qt::NoPen);
  const QRectF track(rect());
  const double radius = track.height() / 2;
  p.setBrush(QColor(255, 255, 255, 28));
  p.drawRoundedRect(track, radius, radius);
  if (shown_ <= 0) return;
  QRectF fill = track;
  // At 0.25 a 200 px track gets a 50 px fill; in a right-to-left layout it then covers 150 to 200.
  fill.setWidth(track.width() * shown_);
  // Fills from the reading start: the right edge in a right-to-left layout.
  if (layoutDirection() == Qt::RightToLeft) fill.moveRight(track.right());
  p.setBrush(color_);
  p.drawRoundedRect(fill, radius, radius);
}

CatalogueLoadStepRow::CatalogueLoadStepRow(LoadSectionType section, QWidget* parent)
    : QWidget(parent), section_(section), accent_(0x6D, 0x0B, 0x07) {
  step_.section = section;
  auto* row = new QHBoxLayout(this);
  row->setContentsMargins(0, 8, 0, 8);
  row->setSpacing(16);
  icon_ = new QLabel;
  row->addWidget(icon_, 0, Qt::AlignVCenter);
  auto* middle = new QVBoxLayout;
  middle->setSpacing(8);
  label_ = new QLabel;
  label_->setStyleSheet(QStringLiteral("color: white; font-weight: 700; font-size: 15px;"));
  middle->addWidget(label_);
  bar_ = new LoadProgressBar;
  middle->addWidget(bar_);
  connect(bar_, &LoadProgressBar::shownChanged, this, [this](double shown) {
    percent_->setText(QString::number(qRound(shown * 100)) + QLatin1Char('%'));
  });
  row->addLayout(middle, 1);
  percent_ = new QLabel;
  percent_->setObjectName(QStringLiteral("StepPercent"));
  percent_->setMinimumWidth(52);
  percent_->setAlignment(Qt::AlignVCenter | Qt::AlignTrailing);
  percent_->setStyleSheet(QStringLiteral("color: #D0D0D0; font-size: 15px; font-weight: 600;"));
  // Set by hand because the setStep below asks for target 0, which the bar already has, so no
  // shownChanged arrives to fill the label.
  percent_->setText(QStringLiteral("0%"));
  row->addWidget(percent_, 0, Qt::AlignVCenter);
  setStep(step_);
}

void CatalogueLoadStepRow::setStep(const CatalogueLoadStep& step) {
  step_ = step;
  // The row keeps the section it was built with, whatever the incoming step says. step_ keeps the
  // raw percent: 130 fills the bar to 1.0 but step() still returns 130.
  step_.section = section_;
  bar_->setTarget(std::clamp(step.percent, 0, 100) / 100.0);
  refreshIcon();
}

QString CatalogueLoadStepRow::shownPercentText() const {
  return percent_->text();
}

QString CatalogueLoadStepRow::percentText() const {
  return QString::number(std::clamp(step_.percent, 0, 100)) + QLatin1Char('%');
}

void CatalogueLoadStepRow::setLabel(const QString& label) {
  label_->setText(label);
}

QString CatalogueLoadStepRow::labelText() const {
  return label_->text();
}

void CatalogueLoadStepRow::setAccent(const QColor& accent) {
  accent_ = accent;
  bar_->setColor(accent);
  refreshIcon();
}

void CatalogueLoadStepRow::setScale(double scale) {
  scale_ = scale;
  refreshIcon();
}

void CatalogueLoadStepRow::refreshIcon() {
  // The scale multiplies a 28 px base, so 1.25 gives 35 px.
  const int extent = int(28 * scale_);
  icon_->setPixmap(iconPixmap(iconOf(section_), extent, step_.done ? accent_ : kIdleGrey));
  icon_->setFixedSize(extent, extent);
}

}  // namespace torvane
