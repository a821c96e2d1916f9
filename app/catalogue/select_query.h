#pragma once

#include <optional>
#include <vector>

#include "catalogue/sql_value.h"

namespace torvane {

// A column equals a bound value.
struct EqualityTerm {
  const char* column;
  SqlValue value;
};

struct OrderTerm {
  const char* column;
  bool descending = false;
};

// A select from one table: equality terms joined with AND, order terms, optional LIMIT/OFFSET.
// Column names must belong to the table (checked when the SQL is built).
struct SelectQuery {
  std::vector<EqualityTerm> where;
  std::vector<OrderTerm> orderBy;
  std::optional<qint64> limit;
  std::optional<qint64> offset;
};

}  // namespace torvane
