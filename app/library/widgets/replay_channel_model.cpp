/*
 * Serves the channel list as a flat, read-only model; replacing the list resets it, so attached
 * views discard their old indexes.
 */
#include "library/widgets/replay_channel_model.h"

namespace torvane {

void ReplayChannelModel::setChannels(ChannelListView channels) {
  beginResetModel();
  channels_ = std::move(channels);
  endResetModel();
}

int ReplayChannelModel::rowCount(const QModelIndex& parent) const {
  // Rows have no children, so a valid parent reports none.
  return parent.isValid() ? 0 : int(channels_.size());
}

QVariant ReplayChannelModel::data(const QModelIndex& index, int role) const {
  if (!index.isValid() || index.row() >= channels_.size()) return {};
  if (role == Qt::DisplayRole || role == Qt::AccessibleTextRole) return channels_.at(index.row()).name;
  return {};
}

}  // namespace torvane
