/*
 * Gives views and accessibility the card's name as text; an invalid index or other role gets an
 * empty QVariant.
 */
#include "titles/screens/title_grid_model.h"

namespace torvane {

QVariant TitleGridModelBase::data(const QModelIndex& index, int role) const {
  if (!index.isValid() || index.row() >= rowCount()) return {};
  if (role == Qt::DisplayRole || role == Qt::AccessibleTextRole) return cardAt(index.row()).name;
  return {};
}

}  // namespace torvane
