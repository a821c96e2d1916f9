#pragma once

#include <QColor>
#include <QString>
#include <QWidget>
#include <optional>

#include "catalogue/channel.h"

class QAbstractButton;
class QLabel;

namespace torvane {

class LiveTvFavouriteButton;
class LiveTvPreviewCard;

// The live TV page's preview pane: the 16:9 preview card (the video, or a live-TV icon without a
// channel; a click opens the full-screen player) and the info card with the channel's name, its
// category, the favourite button and the hint.
class LiveTvPreviewPane : public QWidget {
  Q_OBJECT

 public:
  struct Texts {
    QString preview;
    QString selectAChannel;
    QString noCategory;
    QString hint;
  };

  // `video` (may be null) is shown in the card; the pane takes it as a child.
  explicit LiveTvPreviewPane(QWidget* video, QWidget* parent = nullptr);

  void setTexts(const Texts& texts);
  void setThemeColour(const QColor& colour);
  void setChannel(const std::optional<Channel>& channel, bool isFavourite);

  QWidget* card() const;
  QAbstractButton* favouriteButton() const;
  QString shownName() const;
  QString shownCategory() const;

 Q_SIGNALS:
  void openRequested();
  void favouriteRequested();

 protected:
  void resizeEvent(QResizeEvent* event) override;
  void paintEvent(QPaintEvent* event) override;

 private:
  void refreshTexts();

  LiveTvPreviewCard* card_;
  QLabel* name_;
  QLabel* category_;
  QLabel* hint_;
  LiveTvFavouriteButton* favourite_;
  QWidget* info_;
  std::optional<Channel> channel_;
  Texts texts_;
  QColor theme_ = QColor(205, 174, 80);
};

}  // namespace torvane
