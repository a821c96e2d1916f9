#pragma once

#include <QColor>
#include <QList>
#include <QString>
#include <QWidget>
#include <optional>

#include "catalogue/channel_category.h"

class QAbstractButton;
class QLabel;
class QListView;
class QStandardItemModel;

namespace torvane {

class LiveTvCategoryTile;

// The live TV page's category pane: its title, the fixed entries "all channels" and "favourite",
// and the live categories in a list view below them (items made and painted only while in view).
class LiveTvCategoryPane : public QWidget {
  Q_OBJECT

 public:
  struct Texts {
    QString title;
    QString allChannels;
    QString favourite;
  };

  explicit LiveTvCategoryPane(QWidget* parent = nullptr);

  void setTexts(const Texts& texts);
  void setThemeColour(const QColor& colour);
  // The entries and which one is selected (none and not favourites: all channels).
  void setCategories(const QList<ChannelCategory>& categories);
  void setSelection(const std::optional<ChannelCategory>& selected, bool favouritesMode);

  QAbstractButton* allChannelsEntry() const;
  QAbstractButton* favouritesEntry() const;
  QListView* categoryList() const { return list_; }
  const QList<ChannelCategory>& categories() const { return categories_; }

 Q_SIGNALS:
  void allChannelsChosen();
  void favouritesChosen();
  void categoryChosen(const torvane::ChannelCategory& category);

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  QLabel* title_;
  LiveTvCategoryTile* all_;
  LiveTvCategoryTile* favourites_;
  QListView* list_;
  QStandardItemModel* model_;
  QList<ChannelCategory> categories_;
  QColor theme_;
};

}  // namespace torvane
