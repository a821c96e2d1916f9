#pragma once

#include <QColor>
#include <QList>
#include <QString>
#include <optional>

#include "catalogue/channel_category.h"
#include "core/widgets/framed_line_edit.h"
#include "core/widgets/icons.h"
#include "core/widgets/screen.h"
#include "titles/screens/title_grid_sizes.h"
#include "titles/screens/title_screen_services.h"

class QLabel;
class QListWidget;
class QMenu;
class QPushButton;
class QStackedWidget;
class QToolButton;
class QFrame;

namespace torvane {

class CategoryTile;
class PosterGridView;
class ProgressSpinner;
class ThemedBackground;
class TitleGridModelBase;

// The sidebar entry that is active. `api`: one of the provider's categories.
enum class TitleSystemCategory { all, newest, favourite, watched, api };
using MovieSystemCategory = TitleSystemCategory;
using SeriesSystemCategory = TitleSystemCategory;

// The texts and icons that differ between the movies and the series grid.
struct TitleGridLabels {
  QString title;  // header title, also the grid title of `api` without a category
  QString searchHint;
  QString allTile;
  QString newTile;
  QString favouriteTitle;
  QString watchedTitle;
  QString emptyTitle;
  QString emptyHint;
  Icon icon = Icon::movie;  // first tile, placeholder and empty state
};

// The widgets and the state every grid shares; TitleGridScreen<Traits> adds the rows and queries.
class TitleGridScreenBase : public Screen {
  Q_OBJECT

 public:
  TitleGridScreenBase(TitleScreenServices services, Icon icon, QWidget* parent = nullptr);
  ~TitleGridScreenBase() override;

  // State, for tests.
  TitleSystemCategory systemCategory() const { return system_; }
  std::optional<ChannelCategory> selectedCategory() const { return selected_; }
  int sortIndex() const { return sort_; }
  bool isLoading() const { return loading_; }
  QString searchText() const { return searchText_; }
  QColor accentColor() const { return accent_; }
  QColor backgroundColor() const { return background_; }
  QString logoUrl() const { return logoUrl_; }
  const QList<ChannelCategory>& categories() const { return categories_; }
  TitleGridSizes sizes() const { return sizes_; }

  // Widgets, for tests.
  QLineEdit* searchField() const { return search_; }
  QToolButton* sortButton() const { return sortButton_; }
  QMenu* sortMenu() const { return sortMenu_; }
  CategoryTile* tile(TitleSystemCategory category) const;
  QListWidget* categoryList() const { return categoryList_; }
  PosterGridView* grid() const { return grid_; }
  QLabel* gridTitleLabel() const { return gridTitle_; }
  QLabel* countLabel() const { return count_; }
  QWidget* emptyState() const { return emptyPage_; }
  QWidget* spinnerPage() const { return spinnerPage_; }
  QFrame* sidebar() const { return sidebar_; }
  QStackedWidget* gridStack() const { return stack_; }

  // The grid title for the current selection.
  QString gridTitle() const;

 protected:
  virtual TitleGridLabels labels() const = 0;
  virtual QString countText(qint64 count) const = 0;
  virtual TitleGridModelBase* gridModel() const = 0;
  // The shown rows (after the search filter).
  int shownCount() const;

  // Actions of the widgets.
  virtual void showSystem(TitleSystemCategory category) = 0;
  virtual void selectCategory(const ChannelCategory& category) = 0;
  virtual void changeSort(int sort) = 0;
  virtual void openCard(int row) = 0;
  virtual void toggleHeart(int row) = 0;
  void searchChanged(const QString& text);
  // Hands the search text to the model.
  virtual void applySearch() = 0;

  // Rebuilds what follows the state: highlights, titles, count, stack page, colours.
  void refresh();
  // The grid's title, its count and which of grid, empty state and spinner shows.
  void showCount();
  void applyTheme(const std::optional<QColor>& dark, const std::optional<QColor>& theme, const QString& logo);
  void setCategories(QList<ChannelCategory> categories);
  // Logs the failure's type and tells the user; loading ends.
  void reportQueryFailure(const char* what);

  void retranslate() override;
  void resizeEvent(QResizeEvent* event) override;

  TitleScreenServices services_;
  QList<ChannelCategory> categories_;
  std::optional<ChannelCategory> selected_;
  TitleSystemCategory system_ = TitleSystemCategory::all;
  int sort_ = 0;
  bool loading_ = true;
  QString searchText_;
  QColor background_{21, 21, 37};
  QColor accent_{205, 174, 80};
  QString logoUrl_;
  // Bumped by every selection, sort and reload; only the latest one's answer is applied.
  quint64 serial_ = 0;

 private:
  void buildSortMenu();
  void applySizes();
  void updateGridBackdrop();

  Icon icon_;
  TitleGridSizes sizes_;
  ThemedBackground* background_widget_;
  QPushButton* back_;
  QLabel* title_;
  FramedLineEdit* search_;
  QToolButton* sortButton_;
  QMenu* sortMenu_;
  QFrame* sidebar_;
  QLabel* sidebarHeading_;
  QList<CategoryTile*> tiles_;
  QListWidget* categoryList_;
  QFrame* pane_;
  QLabel* gridTitle_;
  QLabel* count_;
  QStackedWidget* stack_;
  QWidget* spinnerPage_;
  ProgressSpinner* spinner_;
  QWidget* emptyPage_;
  QLabel* emptyIcon_;
  QLabel* emptyTitle_;
  QLabel* emptyHint_;

 protected:
  PosterGridView* grid_;
};

}  // namespace torvane
