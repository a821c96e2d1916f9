/*
 * Holds a section's items and, by row number, the artworks built so far. The delegate asks
 * artworkAt while painting, which creates the artwork and starts its lookup; a redraw request from
 * the artwork then comes back as artworkChanged.
 */
#include "library/widgets/home_row_model.h"

#include <QPointer>

namespace torvane {

HomeRowModel::HomeRowModel(std::function<QString()> languageTag,
                           std::function<void(std::shared_ptr<HomeRowArtwork>)> startLookup, QObject* parent)
    : QAbstractListModel(parent),
      languageTag_(std::move(languageTag)),
      startLookup_(std::move(startLookup)) {}

HomeRowModel::~HomeRowModel() {
  // A running lookup may still share an artwork, so each is marked as unmounted before the model
  // goes.
  for (const auto& artwork : std::as_const(artworks_)) artwork->unmount();
}

void HomeRowModel::setItems(QList<HomeRowItem> items, double cardWidth) {
  const bool sameCount = items.size() == items_.size();
  if (!sameCount) beginResetModel();
  items_ = std::move(items);
  cardWidth_ = cardWidth;
  // State belongs to the row, not the title: the artwork of row 3 takes whatever item is now in
  // row 3. Nothing called in this loop may build a card, as an insert would invalidate the
  // iterator.
  for (auto it = artworks_.begin(); it != artworks_.end();) {
    if (it.key() >= items_.size()) {
      it.value()->unmount();
      it = artworks_.erase(it);
      continue;
    }
    it.value()->configure(items_.at(it.key()), cardWidth_);
    if (startLookup_) startLookup_(it.value());
    ++it;
  }
  if (!sameCount)
    endResetModel();
  else if (!items_.isEmpty())
    Q_EMIT dataChanged(index(0), index(int(items_.size()) - 1));
}

std::shared_ptr<HomeRowArtwork> HomeRowModel::artworkAt(int row) {
  if (row < 0 || row >= items_.size()) return nullptr;
  if (auto found = artworks_.value(row)) return found;
  // The artwork can outlive the model through its shared pointer, so the callback checks that the
  // model still exists.
  QPointer<HomeRowModel> self(this);
  auto artwork = std::make_shared<HomeRowArtwork>(items_.at(row), cardWidth_, languageTag_, [self, row] {
    if (self) Q_EMIT self->artworkChanged(row);
  });
  // Stored before the lookup starts, so a request for this row during the lookup gets the same
  // artwork.
  artworks_.insert(row, artwork);
  if (startLookup_) startLookup_(artwork);
  return artwork;
}

int HomeRowModel::rowCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : int(items_.size());
}

QVariant HomeRowModel::data(const QModelIndex& index, int role) const {
  if (!index.isValid() || index.row() >= items_.size()) return {};
  if (role == Qt::DisplayRole || role == Qt::AccessibleTextRole || role == Qt::ToolTipRole)
    return items_.at(index.row()).title;
  return {};
}

}  // namespace torvane
