/*
 * Builds the parts that pages share: a header row, a loading stack, a scroll area and two painting
 * helpers. The header's back button goes through closeCurrentScreen(), so it acts on the navigator
 * found above it at the time of the click and does nothing on the last screen.
 */
#include "core/widgets/page_frame.h"

#include <QBoxLayout>
#include <QImage>
#include <QLabel>
#include <QLinearGradient>
#include <QPainter>
#include <QPushButton>
#include <QScrollArea>

#include "core/screens/progress_spinner.h"
#include "core/screens/round_back_button.h"
#include "core/widgets/navigator.h"

namespace torvane {

PageHeader::PageHeader(const QString& name, QWidget* parent) : QWidget(parent) {
  auto* row = new QHBoxLayout(this);
  row->setContentsMargins(0, 0, 0, 0);
  row->setSpacing(14);
  back_ = makeRoundBackButton(name + QStringLiteral("Back"));
  connect(back_, &QPushButton::clicked, this, [this] { closeCurrentScreen(this); });
  row->addWidget(back_);
  auto* titles = new QVBoxLayout;
  titles->setSpacing(2);
  title_ = new QLabel;
  title_->setObjectName(name + QStringLiteral("Title"));
  // Ignored lets a long title shrink to the space left instead of widening the page.
  title_->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
  titles->addWidget(title_);
  row->addLayout(titles, 1);
}

QLabel* PageHeader::subtitle() {
  if (!subtitle_) {
    subtitle_ = new QLabel;
    subtitle_->setStyleSheet(QStringLiteral("color: rgba(255,255,255,0.6); font-size: 14px;"));
    subtitle_->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    // Item 1 is the titles column the constructor added after the back button; trailing widgets
    // are appended behind it, so the index holds.
    static_cast<QBoxLayout*>(layout()->itemAt(1)->layout())->addWidget(subtitle_);
  }
  return subtitle_;
}

void PageHeader::addTrailing(QWidget* widget) {
  layout()->addWidget(widget);
}

PageBody::PageBody(int spinnerExtent, const QColor& spinnerColor, QWidget* parent) : QStackedWidget(parent) {
  auto* page = new QWidget;
  auto* centre = new QVBoxLayout(page);
  spinner_ = new ProgressSpinner(spinnerExtent, 3, spinnerColor);
  centre->addWidget(spinner_, 0, Qt::AlignCenter);
  // Must stay the first page, as showSpinner() and spinnerPage() address it by index 0.
  addWidget(page);
}

QScrollArea* makePageScrollArea(const QString& contentName) {
  auto* scroll = new QScrollArea;
  scroll->setWidgetResizable(true);
  scroll->setFrameShape(QFrame::NoFrame);
  scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  scroll->setStyleSheet(QStringLiteral("QScrollArea, #%1 { background: transparent; }").arg(contentName));
  return scroll;
}

void paintPageBackdrop(QPainter& p, const QRect& rect, const QColor& base, const QGradientStops& stops) {
  p.fillRect(rect, base);
  QLinearGradient shade(0, 0, 0, rect.height());
  shade.setStops(stops);
  p.fillRect(rect, shade);
}

void paintPageLogo(QPainter& p, const QRect& rect, const QImage& logo, const QSize& box, double opacity) {
  if (logo.isNull()) return;
  // A 400x200 logo in a 300x300 box becomes 300x150 and, in a 1000x800 rect, lands at (350, 325);
  // smaller logos are scaled up too.
  const QSize fitted = logo.size().scaled(box, Qt::KeepAspectRatio);
  p.save();
  p.setOpacity(opacity);
  p.drawImage(
      QRect(QPoint((rect.width() - fitted.width()) / 2, (rect.height() - fitted.height()) / 2), fitted),
      logo);
  p.restore();
}

}  // namespace torvane
