/*
 * Drives a catalogue grid from user action to shown rows, with the row-specific work left to the
 * traits. A choice of category or sort is stored in the base's fields and starts a coroutine,
 * which reads the database, hands the rows to the model and refreshes the widgets. Each read takes
 * a new number from serial_, so the answer of an overtaken read does not replace newer rows. After
 * a wait the coroutines check that the screen still exists before they touch it. The leaf must
 * call start() once, as the constructor here loads nothing.
 */
#pragma once

#include <QCoroTask>
#include <QPointer>
#include <memory>

#include "accounts/account_store.h"
#include "catalogue/catalogue_database.h"
#include "core/widgets/navigator.h"
#include "platform/async.h"
#include "titles/screens/poster_grid_view.h"
#include "titles/screens/provider_theme.h"
#include "titles/screens/title_grid_model.h"
#include "titles/screens/title_grid_screen_base.h"

namespace torvane {

// A catalogue grid over a traits type that names its row type, queries, texts and details page
// (MovieGridTraits, SeriesGridTraits). The screen opens its own database handle and leaves it
// open when it ends (its statements finish on the worker, which then closes).
template <typename Traits>
class TitleGridScreen : public TitleGridScreenBase {
 public:
  using Row = typename Traits::Row;
  using Sort = typename Traits::Sort;

  // The base constructor has already built grid_, so the model can be attached here; as a child of
  // the screen, the model is deleted by Qt.
  explicit TitleGridScreen(TitleScreenServices services, QWidget* parent = nullptr)
      : TitleGridScreenBase(services, Traits::kIcon, parent),
        database_(createScreenDatabase()),
        store_(services.accounts),
        model_(new TitleGridModel<Traits>(this)) {
    grid_->setModel(model_);
  }
  // A running coroutine holds its own shared_ptr to the database, so moving the member out does
  // not take the handle from under it.
  ~TitleGridScreen() override {
    // Queued statements run first; their answers find the screen gone.
    startDetached(closeCatalogueDatabase(std::move(database_)), "titles grid database close");
  }

  TitleGridModel<Traits>* model() const { return model_; }
  // sort_ is the index of the chosen menu action, so the numbers of Sort must follow the order of
  // the names in buildSortMenu().
  Sort sort() const { return Sort(sort_); }
  const std::shared_ptr<CatalogueDatabase>& database() const { return database_; }

 protected:
  // Call at the end of the leaf's constructor (the labels need the leaf).
  void start() {
    retranslate();
    startDetached(load(), "titles grid load");
  }

  TitleGridLabels labels() const override { return Traits::labels(texts()); }
  QString countText(qint64 count) const override { return Traits::countText(texts(), count); }
  TitleGridModelBase* gridModel() const override { return model_; }

  void showSystem(TitleSystemCategory category) override {
    system_ = category;
    // Without the reset, the last provider category would still be passed to the query along with
    // the system category.
    selected_.reset();
    startDetached(runSelection(), "titles grid selection");
  }
  void selectCategory(const ChannelCategory& category) override {
    system_ = TitleSystemCategory::api;
    selected_ = category;
    startDetached(runSelection(), "titles grid selection");
  }
  // The rows arrive already sorted, so a new order means a new query; the category and the search
  // text stay as they are.
  void changeSort(int sort) override {
    sort_ = sort;
    startDetached(runSelection(), "titles grid sort");
  }
  void openCard(int row) override {
    if (row < 0 || row >= model_->rowCount()) return;
    startDetached(openDetails(model_->rowAt(row)), "titles grid details");
  }
  void toggleHeart(int row) override {
    if (row < 0 || row >= model_->rowCount()) return;
    startDetached(toggleFavourite(model_->rowAt(row)), "titles grid favourite");
  }

 private:
  void searchApplied() { model_->setSearchText(searchText_); }
  void applySearch() override { searchApplied(); }

  // The first loading phase: provider theme, categories and every row in the current sort.
  QCoro::Task<> load() {
    // The guard turns null when the screen is destroyed; it has to be tested after a co_await and
    // before any member is used.
    QPointer<TitleGridScreenBase> self(this);
    // A selection made during this load raises serial_. If this load took 1 and the selection 2,
    // the rows read here are dropped, but theme and categories still apply.
    const quint64 serial = ++serial_;
    std::shared_ptr<CatalogueDatabase> db = database_;
    const ProviderTheme theme = readProviderTheme(store_.loadCurrentAccount());
    const Sort sort = Sort(sort_);
    try {
      QCoro::Task<QList<ChannelCategory>> categoriesTask = db->getVisibleCategories(Traits::kCategoryType);
      QList<ChannelCategory> categories = co_await categoriesTask;
      if (!self) co_return;
      applyTheme(theme.dark, theme.theme, theme.logoUrl);
      setCategories(std::move(categories));
      QCoro::Task<std::optional<TitleRows<Row>>> headTask =
          Traits::head(db, TitleSystemCategory::all, std::nullopt, sort);
      std::optional<TitleRows<Row>> head = co_await headTask;
      if (!self) co_return;
      if (head && serial == serial_) showHead(std::move(*head));
      QCoro::Task<TitleRows<Row>> rowsTask = Traits::query(db, TitleSystemCategory::all, std::nullopt, sort);
      TitleRows<Row> rows = co_await rowsTask;
      if (!self) co_return;
      if (serial == serial_) {
        // Moving the value out of head leaves the optional engaged, so this still tells whether a
        // first part is on screen and can be extended in place.
        if (head) {
          model_->extendRows(std::move(rows));
        } else {
          model_->setRows(std::move(rows));
        }
        loading_ = false;
      }
    } catch (...) {
      if (!self) co_return;
      applyTheme(theme.dark, theme.theme, theme.logoUrl);
      // An overtaken load must leave the flag alone, because the newer query is still running and
      // ends the loading phase itself.
      if (serial == serial_) loading_ = false;
      reportQueryFailure("Titles grid load");
    }
    searchApplied();
    refresh();
  }

  // The current selection's query with the current sort; with `withLoading` a loading phase.
  QCoro::Task<> runQuery(bool withLoading) {
    QPointer<TitleGridScreenBase> self(this);
    const quint64 serial = ++serial_;
    if (withLoading) {
      loading_ = true;
      refresh();
    }
    std::shared_ptr<CatalogueDatabase> db = database_;
    // Selection and sort are copied before the first wait, so the head and the full list answer
    // the same question even if the user picks something else meanwhile.
    const TitleSystemCategory system = system_;
    const std::optional<ChannelCategory> selected = selected_;
    const Sort sort = Sort(sort_);
    try {
      std::optional<TitleRows<Row>> head;
      if (withLoading) {
        QCoro::Task<std::optional<TitleRows<Row>>> headTask = Traits::head(db, system, selected, sort);
        head = co_await headTask;
        if (!self || serial != serial_) co_return;
        if (head) showHead(std::move(*head));
      }
      QCoro::Task<TitleRows<Row>> rowsTask = Traits::query(db, system, selected, sort);
      TitleRows<Row> rows = co_await rowsTask;
      // A newer query owns the model and loading_ by now, so an overtaken one leaves without
      // changing either.
      if (!self || serial != serial_) co_return;
      if (head) {
        model_->extendRows(std::move(rows));
      } else {
        model_->setRows(std::move(rows));
      }
    } catch (...) {
      if (!self || serial != serial_) co_return;
      reportQueryFailure("Titles grid query");
    }
    // Cleared even for a quiet reload: that reload may have overtaken a query which showed the
    // spinner and will no longer clear it.
    loading_ = false;
    searchApplied();
    refresh();
  }

  // The first screenful of a list whose rest is being read: shown at once, loading ends.
  void showHead(TitleRows<Row> head) {
    model_->setRows(std::move(head));
    loading_ = false;
    searchApplied();
    refresh();
  }

  QCoro::Task<> runSelection() { return runQuery(true); }
  // Reads the same selection again without the spinner or a head, so the old rows stay visible
  // until the new ones replace them.
  QCoro::Task<> reload() { return runQuery(false); }

  // The row is taken by value, so the coroutine keeps its own copy while the model may be reset.
  // The heart changes only through the reload after a successful write; a failed write leaves the
  // rows as they were.
  QCoro::Task<> toggleFavourite(Row row) {
    QPointer<TitleGridScreenBase> self(this);
    std::shared_ptr<CatalogueDatabase> db = database_;
    try {
      QCoro::Task<> write = Traits::setFavourite(*db, row, !row.isFavourite);
      co_await write;
    } catch (...) {
      if (!self) co_return;
      reportQueryFailure("Favourite change");
      co_return;
    }
    if (!self) co_return;
    QCoro::Task<> again = reload();
    co_await again;
  }

  // Does nothing without a navigator or the title routes. When the push task completes, the rows
  // are read again, so changes stored in the meantime show up in the grid.
  QCoro::Task<> openDetails(Row row) {
    QPointer<TitleGridScreenBase> self(this);
    Navigator* navigator = Navigator::of(this);
    if (!navigator || !services_.titles) co_return;
    QCoro::Task<QVariant> pushed = navigator->push(Traits::detailsScreen(*services_.titles, row));
    co_await pushed;
    if (!self) co_return;
    QCoro::Task<> again = reload();
    co_await again;
  }

  std::shared_ptr<CatalogueDatabase> database_;
  AccountStore store_;
  TitleGridModel<Traits>* model_;
};

}  // namespace torvane
