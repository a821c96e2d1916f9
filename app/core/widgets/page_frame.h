#pragma once

#include <QColor>
#include <QGradientStops>
#include <QStackedWidget>
#include <QWidget>

class QImage;
class QLabel;
class QPainter;
class QPushButton;
class QScrollArea;

namespace torvane {

class ProgressSpinner;

// The header row of a page: the round back button, which closes the page, the title (with a
// subtitle under it where the page asks for one) and what the page adds at the trailing end.
class PageHeader : public QWidget {
 public:
  // The back button and the title are named `<name>Back` and `<name>Title`.
  explicit PageHeader(const QString& name, QWidget* parent = nullptr);

  QPushButton* backButton() const { return back_; }
  QLabel* title() const { return title_; }
  // The muted line under the title, made on the first call.
  QLabel* subtitle();
  void addTrailing(QWidget* widget);

 private:
  QPushButton* back_;
  QLabel* title_;
  QLabel* subtitle_ = nullptr;
};

// The body of a page under its header: a centred spinner while the page loads (the first page of
// the stack), then the page's own views as further pages.
class PageBody : public QStackedWidget {
 public:
  PageBody(int spinnerExtent, const QColor& spinnerColor, QWidget* parent = nullptr);

  ProgressSpinner* spinner() const { return spinner_; }
  QWidget* spinnerPage() const { return widget(0); }
  void showSpinner() { setCurrentIndex(0); }

 private:
  ProgressSpinner* spinner_;
};

// A frameless scroll area that scrolls only up and down, transparent together with its content
// widget, which is to be named `contentName`.
QScrollArea* makePageScrollArea(const QString& contentName);

// The pages' backdrop: `base` under a top-to-bottom gradient through `stops`.
void paintPageBackdrop(QPainter& p, const QRect& rect, const QColor& base, const QGradientStops& stops);
// The provider's logo, faint, fitted into `box` at the centre of `rect`.
void paintPageLogo(QPainter& p, const QRect& rect, const QImage& logo, const QSize& box, double opacity);

}  // namespace torvane
