/*
 * Narrows a channel list by typed text and answers with views that share the list and hold just
 * the positions of the matches. ChannelSearch folds the names once in setChannels(), and filter()
 * folds each query the same way before comparing. The last query and its view are kept as a pair,
 * so typing on searches the previous matches instead of the whole list.
 */
#include "library/search/channel_search.h"

#include <utility>

#include "core/search_text.h"

namespace torvane {

qsizetype ChannelListView::indexOfStreamId(const QString& streamId) const {
  for (qsizetype i = 0; i < size(); ++i) {
    if (at(i).streamId == streamId) return i;
  }
  return -1;
}

QList<Channel> ChannelListView::toList() const {
  if (!positions_) return rows_;
  QList<Channel> list;
  list.reserve(positions_->size());
  for (qsizetype p : *positions_) list << rows_.at(p);
  return list;
}

// Compares identity, not content: the position lists must be the same shared object and the rows
// the same buffer, so two separate filters that find the same channels count as different views.
bool ChannelListView::isSameView(const ChannelListView& other) const {
  if (positions_ != other.positions_ || rows_.size() != other.rows_.size()) return false;
  return rows_.isEmpty() || rows_.constData() == other.rows_.constData();
}

// The i-th folded name must belong to the i-th channel, because filter() uses name positions as
// row positions. The kept query and view are reset together, otherwise the next filter() could
// answer from the old list.
void ChannelSearch::setChannels(const QList<Channel>& channels) {
  channels_ = channels;
  names_.clear();
  names_.reserve(channels_.size(), channels_.size() * 24);
  for (const Channel& channel : std::as_const(channels_)) names_.append(channel.name);
  lastQuery_.clear();
  last_ = ChannelListView(channels_);
}

ChannelListView ChannelSearch::filter(const QString& searchText) const {
  const QString query = searchFold(searchText.trimmed());
  // Right after setChannels() the kept query is empty and the kept view is the whole list, so an
  // empty search returns here without a scan.
  if (query == lastQuery_) return last_;
  if (query.isEmpty()) {
    last_ = ChannelListView(channels_);
  } else if (!lastQuery_.isEmpty() && query.contains(lastQuery_)) {
    // A longer query only narrows the last matches.
    QList<qsizetype> positions;
    for (qsizetype i = 0; i < last_.size(); ++i) {
      // Positions stay relative to the whole list. With "ne" matching rows 3 and 8, a following
      // "new" tests names 3 and 8 only; a name without "ne" cannot hold "new". Going back to "ne"
      // takes the full scan below, since the shorter text may match more.
      const qsizetype p = last_.positionAt(i);
      if (names_.nameAt(p).contains(query)) positions << p;
    }
    last_ = ChannelListView(channels_, std::move(positions));
  } else {
    last_ = ChannelListView(channels_, names_.allMatches(query));
  }
  lastQuery_ = query;
  return last_;
}

}  // namespace torvane
