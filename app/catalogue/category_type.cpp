/*
 * Converts category kinds to the names stored in the database and back.
 */
#include "catalogue/category_type.h"

namespace torvane {

QString categoryTypeName(CategoryType type) {
  switch (type) {
    case CategoryType::movie:
      return QStringLiteral("movie");
    case CategoryType::series:
      return QStringLiteral("series");
    case CategoryType::live:
      break;
  }
  // Also the answer for a value outside the enum.
  return QStringLiteral("live");
}

std::optional<CategoryType> categoryTypeFromName(const QString& name) {
  // Compares against categoryTypeName, so each spelling exists once.
  for (CategoryType type : {CategoryType::movie, CategoryType::series, CategoryType::live}) {
    if (categoryTypeName(type) == name) return type;
  }
  return std::nullopt;
}

}  // namespace torvane
