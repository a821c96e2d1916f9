#pragma once

#include <QByteArray>
#include <QString>
#include <deque>
#include <vector>

#include <mpv/client.h>

namespace torvane {

// Builds a flat libmpv node (an array of strings or a map of strings) that stays valid while
// the builder lives; libmpv copies it during the call that receives it.
class MpvNodeBuilder {
 public:
  static MpvNodeBuilder array() { return MpvNodeBuilder(MPV_FORMAT_NODE_ARRAY); }
  static MpvNodeBuilder map() { return MpvNodeBuilder(MPV_FORMAT_NODE_MAP); }

  MpvNodeBuilder& add(const QString& value) { return add(QString(), value); }
  MpvNodeBuilder& add(const QString& key, const QString& value) {
    text_.push_back(value.toUtf8());
    mpv_node v{};
    v.format = MPV_FORMAT_STRING;
    v.u.string = text_.back().data();
    values_.push_back(v);
    if (format_ == MPV_FORMAT_NODE_MAP) {
      text_.push_back(key.toUtf8());
      keys_.push_back(text_.back().data());
    }
    return *this;
  }

  mpv_node* node() {
    list_.num = int(values_.size());
    list_.values = values_.data();
    list_.keys = format_ == MPV_FORMAT_NODE_MAP ? keys_.data() : nullptr;
    node_.format = format_;
    node_.u.list = &list_;
    return &node_;
  }

 private:
  explicit MpvNodeBuilder(mpv_format format) : format_(format) {}
  mpv_format format_;
  std::deque<QByteArray> text_;  // stable addresses
  std::vector<mpv_node> values_;
  std::vector<char*> keys_;
  mpv_node_list list_{};
  mpv_node node_{};
};

}  // namespace torvane
