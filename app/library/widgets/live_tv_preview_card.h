#pragma once

#include <QColor>
#include <QWidget>

class QLabel;

namespace torvane {

// The 16:9 card of the live TV preview: black, with the video view fitted inside while a channel
// is selected (the view ignores the pointer: a click anywhere on the card opens the full-screen
// player), the "preview" badge at the bottom left and an open-in-full mark at the bottom right.
// Without a channel it shows a live-TV icon in the theme colour.
class LiveTvPreviewCard : public QWidget {
  Q_OBJECT

 public:
  explicit LiveTvPreviewCard(QWidget* video, QWidget* parent = nullptr);

  void setHasChannel(bool hasChannel);
  void setBadgeText(const QString& text);
  void setThemeColour(const QColor& colour);
  QWidget* video() const { return video_; }

 Q_SIGNALS:
  void clicked();

 protected:
  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;

 private:
  QWidget* video_;
  QLabel* placeholder_;
  QLabel* badge_;
  QWidget* openMark_;
  bool hasChannel_ = false;
  QColor theme_ = QColor(205, 174, 80);
};

}  // namespace torvane
