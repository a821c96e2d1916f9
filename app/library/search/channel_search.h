#pragma once

#include <QList>
#include <QString>
#include <memory>

#include "catalogue/channel.h"
#include "core/folded_name_index.h"

namespace torvane {

// The channels a search lets through, as a view over the whole list: the list is shared, never
// copied, and only the positions of the matches are kept. Copying a view is cheap.
class ChannelListView {
 public:
  ChannelListView() = default;
  explicit ChannelListView(QList<Channel> rows) : rows_(std::move(rows)) {}
  ChannelListView(QList<Channel> rows, QList<qsizetype> positions)
      : rows_(std::move(rows)), positions_(std::make_shared<const QList<qsizetype>>(std::move(positions))) {}

  qsizetype size() const { return positions_ ? positions_->size() : rows_.size(); }
  bool isEmpty() const { return size() == 0; }
  const Channel& at(qsizetype i) const { return positions_ ? rows_.at(positions_->at(i)) : rows_.at(i); }
  const Channel& operator[](qsizetype i) const { return at(i); }
  // Where the i-th shown channel is in the whole list.
  qsizetype positionAt(qsizetype i) const { return positions_ ? positions_->at(i) : i; }
  // The position of the first channel with this stream id, -1 when there is none.
  qsizetype indexOfStreamId(const QString& streamId) const;
  // The channels as a list of their own (for a hand-off that keeps them).
  QList<Channel> toList() const;
  // Whether both show the same list through the same positions, without comparing channels.
  bool isSameView(const ChannelListView& other) const;

 private:
  QList<Channel> rows_;
  std::shared_ptr<const QList<qsizetype>> positions_;  // null: every row, in order
};

// A list of channels with their names folded once, filtered by a search text: the channels whose
// folded name holds the folded, trimmed text, in list order. The last filter is kept, so asking
// again for the same text gives the same view.
class ChannelSearch {
 public:
  void setChannels(const QList<Channel>& channels);
  ChannelListView filter(const QString& searchText) const;

 private:
  QList<Channel> channels_;
  FoldedNameIndex names_;
  mutable QString lastQuery_;
  mutable ChannelListView last_;
};

}  // namespace torvane
