#pragma once

#include <QAbstractListModel>
#include <QList>

#include "catalogue/channel.h"
#include "library/search/channel_search.h"

namespace torvane {

// The channels of the catch-up list (the search-filtered ones), one row each.
class ReplayChannelModel : public QAbstractListModel {
  Q_OBJECT

 public:
  using QAbstractListModel::QAbstractListModel;

  void setChannels(ChannelListView channels);
  const ChannelListView& channels() const { return channels_; }
  const Channel& channelAt(int row) const { return channels_.at(row); }

  int rowCount(const QModelIndex& parent = {}) const override;
  QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;

 private:
  ChannelListView channels_;
};

}  // namespace torvane
