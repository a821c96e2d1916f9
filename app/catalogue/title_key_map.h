#pragma once

#include <QtGlobal>
#include <deque>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace torvane {

// The titles of one read: gives each distinct title key a number (0, 1, ...) in order of first
// sight. A row's key is its title id, or "row:" + its row id when the title id is empty, so rows
// without a title id are never folded together. Open addressing over a flat table of 8-byte slots:
// a node-based set costs an allocation and a cache miss per title. Title ids are not copied: they
// must outlive the map.
class TitleKeyMap {
 public:
  explicit TitleKeyMap(size_t expectedTitles);

  // The number of the row's title and whether the title is new.
  std::pair<quint32, bool> titleOf(std::string_view titleId, qint64 rowId);
  quint32 size() const { return quint32(keys_.size()); }

 private:
  struct Slot {
    quint32 hash = 0;  // 0: empty
    quint32 title = 0;
  };

  void grow();

  std::vector<Slot> slots_;
  std::vector<std::string_view> keys_;  // by title number
  std::deque<std::string> rowKeys_;     // "row:<id>" keys (stable addresses)
};

}  // namespace torvane
