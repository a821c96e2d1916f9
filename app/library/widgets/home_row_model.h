#pragma once

#include <QAbstractListModel>
#include <QHash>
#include <QList>
#include <functional>
#include <memory>

#include "library/widgets/home_row_artwork.h"
#include "library/widgets/home_row_item.h"

namespace torvane {

// The cards of one home section. A card's artwork (and with it its metadata lookup) is made
// only when the view first builds that card, i.e. paints it: cards outside the visible part of
// the rail look nothing up.
class HomeRowModel : public QAbstractListModel {
  Q_OBJECT

 public:
  // `startLookup` runs the metadata lookup of a card's artwork (the lookup skips a known key).
  HomeRowModel(std::function<QString()> languageTag,
               std::function<void(std::shared_ptr<HomeRowArtwork>)> startLookup, QObject* parent = nullptr);
  ~HomeRowModel() override;

  // The parent's rebuild: built cards keep their artwork state, take the new configuration and
  // look up again when their key changed.
  void setItems(QList<HomeRowItem> items, double cardWidth);
  const QList<HomeRowItem>& items() const { return items_; }

  // The card's artwork, built now when it was not yet.
  std::shared_ptr<HomeRowArtwork> artworkAt(int row);
  // The artwork when the card has been built, else null.
  std::shared_ptr<HomeRowArtwork> builtArtwork(int row) const { return artworks_.value(row); }
  int builtCount() const { return int(artworks_.size()); }

  int rowCount(const QModelIndex& parent = {}) const override;
  QVariant data(const QModelIndex& index, int role) const override;

 Q_SIGNALS:
  void artworkChanged(int row);

 private:
  std::function<QString()> languageTag_;
  std::function<void(std::shared_ptr<HomeRowArtwork>)> startLookup_;
  QList<HomeRowItem> items_;
  double cardWidth_ = 0;
  QHash<int, std::shared_ptr<HomeRowArtwork>> artworks_;
};

}  // namespace torvane
