#pragma once

#include <QString>
#include <optional>

namespace torvane {

// The kind of a category, stored by name in `channel_categories.type`.
enum class CategoryType { movie, series, live };

QString categoryTypeName(CategoryType type);
std::optional<CategoryType> categoryTypeFromName(const QString& name);

}  // namespace torvane
