/*
 * Shows queued messages one at a time in a bar at the bottom of an area. show() adds to the queue,
 * showNext() takes the oldest entry, styles, places and shows it and starts the timer, and
 * hideCurrent(), on timeout or by call, hides it and moves on until the queue is empty. Whether
 * the bar is visible serves as the busy state, and an event filter on the area keeps the bar in
 * place and on top.
 */
#include "core/widgets/snack_bar_host.h"

#include <QEvent>
#include <QHBoxLayout>

#include "core/widgets/theme.h"

namespace torvane {

namespace {
constexpr int kMargin = 16;
constexpr int kMaxWidth = 640;
}  // namespace

SnackBarHost::SnackBarHost(QWidget* area) : QWidget(area), area_(area) {
  setObjectName(QStringLiteral("SnackBarHost"));
  setAttribute(Qt::WA_TransparentForMouseEvents);  // the host never blocks the screen below
  setGeometry(area->rect());

  bar_ = new QWidget(area);  // a sibling on top, so that only the bar takes input
  bar_->setObjectName(QStringLiteral("SnackBar"));
  bar_->setAttribute(Qt::WA_StyledBackground);
  label_ = new QLabel(bar_);
  label_->setWordWrap(true);
  label_->setTextFormat(Qt::PlainText);
  auto* layout = new QHBoxLayout(bar_);
  layout->setContentsMargins(16, 14, 16, 14);
  layout->addWidget(label_);
  applyStyle(SnackBarStyle::floating);
  bar_->hide();

  timer_.setSingleShot(true);
  connect(&timer_, &QTimer::timeout, this, &SnackBarHost::hideCurrent);
  area->installEventFilter(this);
}

SnackBarHost* SnackBarHost::of(const QWidget* widget) {
  for (const QWidget* w = widget; w; w = w->parentWidget()) {
    // Only direct children count, since a host is a child of its area; a deeper search could find
    // the host of some nested area that does not contain the widget.
    if (auto* host = w->findChild<SnackBarHost*>(QString(), Qt::FindDirectChildrenOnly)) return host;
  }
  return nullptr;
}

QString SnackBarHost::currentText() const {
  // The label keeps its last text after hiding, so visibility decides.
  return bar_->isVisible() ? label_->text() : QString();
}

void SnackBarHost::show(const QString& text, SnackBarBehavior behavior, int durationMs, SnackBarStyle style) {
  // Queued before anything is hidden, because hideCurrent() goes straight on to showNext(), which
  // takes from the queue.
  queue_.enqueue({text, durationMs, style});
  if (behavior == SnackBarBehavior::replaceCurrent && bar_->isVisible()) {
    hideCurrent();
  } else if (!bar_->isVisible()) {
    showNext();
  }
}

void SnackBarHost::hideCurrent() {
  timer_.stop();
  bar_->hide();
  showNext();
}

void SnackBarHost::showNext() {
  if (queue_.isEmpty()) return;
  const Pending next = queue_.dequeue();
  label_->setText(next.text);
  applyStyle(next.style);
  // Comes after the text and the style, as the height depends on the wrapped text and the position
  // on style_.
  placeBar();
  bar_->show();
  bar_->raise();
  // Starting the timer anew gives each bar its full duration.
  timer_.start(next.durationMs);
}

void SnackBarHost::applyStyle(SnackBarStyle style) {
  style_ = style;
  const ThemeColors& c = Theme::current().colors();
  QColor fill = c.inverseSurface;
  QColor ink = c.onInverseSurface;
  int radius = 4;
  const char* weight = "normal";
  switch (style) {
    case SnackBarStyle::floating:
      break;
    case SnackBarStyle::floatingDark:
      fill = QColor(0x1B, 0x1B, 0x1B);
      ink = Qt::white;
      radius = 10;
      weight = "600";
      break;
    case SnackBarStyle::edgeBar:
      fill = QColor(0x2B, 0x2B, 0x2B);
      ink = Qt::white;
      radius = 0;
      break;
  }
  // The selector relies on the object name set in the constructor, and a plain QWidget paints this
  // background only with WA_StyledBackground.
  bar_->setStyleSheet(QStringLiteral("#SnackBar { background-color: %1; border-radius: %2px; }")
                          .arg(fill.name())
                          .arg(radius));
  label_->setStyleSheet(QStringLiteral("color: %1; background: transparent; font-weight: %2;")
                            .arg(ink.name(), QLatin1String(weight)));
}

void SnackBarHost::placeBar() {
  const bool edge = style_ == SnackBarStyle::edgeBar;
  // A floating bar in a 1000 px area is 640 wide at x 180; in a 400 px area it is 368 wide at x
  // 16. The lower bound of 0 covers areas narrower than both margins.
  const int width = edge ? area_->width() : std::min(kMaxWidth, std::max(0, area_->width() - 2 * kMargin));
  bar_->setFixedWidth(width);
  const int height = bar_->layout()->heightForWidth(width) > 0 ? bar_->layout()->heightForWidth(width)
                                                               : bar_->sizeHint().height();
  bar_->setFixedHeight(height);
  // In an area 600 high, a bar of 48 sits at y 536 when floating and at 552 as an edge bar.
  bar_->move((area_->width() - width) / 2, area_->height() - (edge ? 0 : kMargin) - height);
}

bool SnackBarHost::eventFilter(QObject* watched, QEvent* event) {
  if (watched == area_ && (event->type() == QEvent::Resize || event->type() == QEvent::LayoutRequest)) {
    setGeometry(area_->rect());
    if (bar_->isVisible()) placeBar();
  } else if (watched == area_ && event->type() == QEvent::ChildAdded && bar_->isVisible()) {
    // A new child, such as a pushed screen, is stacked above the bar. The raise waits until the
    // child has been added, and is dropped if the bar is gone by then.
    QTimer::singleShot(0, bar_, [bar = bar_] { bar->raise(); });
  }
  return QWidget::eventFilter(watched, event);
}

void showSnackBar(const QWidget* context, const QString& text, SnackBarBehavior behavior) {
  // Without a host above the context the message is dropped silently.
  if (SnackBarHost* host = SnackBarHost::of(context)) host->show(text, behavior);
}

}  // namespace torvane
