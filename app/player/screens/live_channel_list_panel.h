#pragma once

#include <QAbstractListModel>
#include <QFrame>
#include <QLabel>
#include <QListView>
#include <QSet>
#include <functional>

#include "catalogue/channel.h"

namespace torvane {

class ArtworkImageCache;

// The zap list as a model: one row per channel, the current one flagged.
class LiveChannelListModel : public QAbstractListModel {
  Q_OBJECT

 public:
  enum Role { ChannelNameRole = Qt::UserRole + 1, StreamIconRole, IsCurrentRole };

  explicit LiveChannelListModel(QList<Channel> channels, QObject* parent = nullptr);
  int rowCount(const QModelIndex& parent = {}) const override;
  QVariant data(const QModelIndex& index, int role) const override;
  void setCurrentIndex(int index);
  int currentIndex() const { return current_; }
  // Repaints the rows that show this logo.
  void logoArrived(const QString& url);

 private:
  QList<Channel> channels_;
  int current_ = -1;
};

// The live player's channel list: a header ("Channels" and the list's title) over a list of
// every channel with its logo and name, the current one highlighted with a play mark. The rows
// are painted by a delegate and sized uniformly, so lists of tens of thousands of channels open
// at once. A tap on a row calls the select action with its position. The list does not scroll
// to the current channel by itself.
class LiveChannelListPanel : public QFrame {
  Q_OBJECT

 public:
  static constexpr int kWidth = 360;
  static constexpr int kRowHeight = 62;

  LiveChannelListPanel(QString title, QList<Channel> channels, ArtworkImageCache* artwork,
                       std::function<void(int)> onSelect, QWidget* parent = nullptr);

  void setCurrentIndex(int index);
  QString headingText() const { return heading_->text(); }
  QListView* list() const { return list_; }
  LiveChannelListModel* model() const { return model_; }

 protected:
  void changeEvent(QEvent* event) override;

 private:
  void retranslate();
  QString title_;
  QLabel* small_;
  QLabel* heading_;
  QListView* list_;
  LiveChannelListModel* model_;
};

}  // namespace torvane
