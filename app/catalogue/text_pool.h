#pragma once

#include <QString>
#include <string>
#include <string_view>
#include <unordered_map>

namespace torvane {

// Hands out one shared QString per distinct text of a result column. A catalogue column such as
// `category_id` or `rating` repeats a few hundred texts over thousands of rows; copies of a QString
// share its buffer, so pooling them saves an allocation and a UTF-8 decode per row. A column whose
// texts turn out mostly distinct (names, ids, URLs) stops being pooled after a few rows.
class TextPool {
 public:
  // The text of `utf8` as QString::fromUtf8 gives it.
  QString text(std::string_view utf8);

 private:
  struct Hash {
    using is_transparent = void;
    size_t operator()(std::string_view text) const { return std::hash<std::string_view>()(text); }
  };

  std::unordered_map<std::string, QString, Hash, std::equal_to<>> texts_;
  qsizetype lookups_ = 0;
  bool pooling_ = true;
};

}  // namespace torvane
