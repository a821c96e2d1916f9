/*
 * Builds and updates the widgets of a catalogue grid page, while a subclass supplies the texts,
 * the model and the reaction to clicks through virtual methods. User input goes from the widgets
 * to those methods; the subclass changes the shared state (selection, sort, loading flag, colours)
 * and calls refresh() to show it. The constructor creates the widgets without texts, so
 * retranslate() must run once the subclass exists. Sizes follow from resize events. The grid also
 * gets a picture of what lies behind it, renewed when colours or sizes change.
 */
#include "titles/screens/title_grid_screen_base.h"

#include <QBoxLayout>
#include <QDebug>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPainter>
#include <QPushButton>
#include <QStackedWidget>
#include <QStyledItemDelegate>
#include <QToolButton>
#include <QWidgetAction>

#include "core/responsive_sizes.h"
#include "core/screens/progress_spinner.h"
#include "core/screens/round_back_button.h"
#include "core/widgets/icons.h"
#include "core/widgets/navigator.h"
#include "core/widgets/snack_bar_host.h"
#include "core/widgets/themed_background.h"
#include "platform/async.h"
#include "titles/screens/category_tile.h"
#include "titles/screens/poster_grid_view.h"
#include "titles/screens/title_grid_model.h"

namespace torvane {

namespace {

// The item text holds the category name; the id sits under this role, so the delegate can tell two
// categories of the same name apart.
constexpr int kCategoryIdRole = Qt::UserRole + 1;

// Paints the provider categories as tiles; the selected one (by id) in the accent colour.
class CategoryTileDelegate : public QStyledItemDelegate {
 public:
  using QStyledItemDelegate::QStyledItemDelegate;
  // May be empty, in which case paint() draws no tile as selected.
  std::function<bool(const QString& id)> isSelected;
  QColor accent;

  void paint(QPainter* p, const QStyleOptionViewItem& option, const QModelIndex& index) const override {
    const bool selected = isSelected && isSelected(index.data(kCategoryIdRole).toString());
    const QColor iconColor = selected ? QColor(Qt::black) : QColor(255, 255, 255, 220);
    // The row is 54 high and the tile leaves out the lowest 8, so 46 are painted and the rest is
    // the gap to the next tile.
    const QRect rect = option.rect.adjusted(0, 0, 0, -8);
    CategoryTile::paintTile(*p, rect, index.data().toString(), iconPixmap(Icon::folder, 20, iconColor),
                            selected, accent, option.state & QStyle::State_MouseOver, option.font,
                            option.direction);
  }
  // One size for every item, as the list's uniform item sizes require.
  QSize sizeHint(const QStyleOptionViewItem&, const QModelIndex&) const override { return {180, 54}; }
};

// The id selector keeps the panel look from spreading to child widgets. The object name must be
// set before this is called, or the rule matches nothing.
QString panelStyle(const QString& name) {
  return QStringLiteral(
             "#%1 { background: rgba(255,255,255,0.06); border: 1px solid rgba(255,255,255,0.10);"
             " border-radius: 22px; }")
      .arg(name);
}

}  // namespace

// Labels come from virtual methods that a subclass implements, so none can be asked for here; the
// text widgets stay blank until retranslate().
TitleGridScreenBase::TitleGridScreenBase(TitleScreenServices services, Icon icon, QWidget* parent)
    : Screen(parent), services_(services), icon_(icon) {
  auto* outer = new QVBoxLayout(this);
  outer->setContentsMargins(0, 0, 0, 0);
  auto* content = new QWidget;
  background_widget_ = new ThemedBackground(services_.images, content, background_);
  outer->addWidget(background_widget_);

  auto* page = new QVBoxLayout(content);
  page->setSpacing(14);

  // Header.
  auto* header = new QHBoxLayout;
  header->setSpacing(12);
  back_ = makeRoundBackButton(QStringLiteral("TitleGridBack"));
  connect(back_, &QPushButton::clicked, this, [this] { closeCurrentScreen(this); });
  header->addWidget(back_);
  title_ = new QLabel;
  title_->setObjectName(QStringLiteral("TitleGridHeading"));
  // An ignored width hint lets the heading take the space left over, so a long text cannot push
  // the search field or sort button aside.
  title_->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
  header->addWidget(title_, 1);
  search_ = new FramedLineEdit;
  search_->setObjectName(QStringLiteral("TitleGridSearch"));
  search_->setFixedHeight(46);
  search_->setClearButtonEnabled(false);
  search_->addAction(iconSet(Icon::search, 18, QColor(255, 255, 255, 180)), QLineEdit::LeadingPosition);
  connect(search_, &QLineEdit::textEdited, this, [this](const QString& text) { searchChanged(text); });
  // textEdited reports only the user's typing, while textChanged also reports text set by code.
  // The comparison with searchText_ keeps one keystroke from being searched twice.
  connect(search_, &QLineEdit::textChanged, this, [this](const QString& text) {
    if (text != searchText_) searchChanged(text);
  });
  header->addWidget(search_);
  sortButton_ = new QToolButton;
  sortButton_->setObjectName(QStringLiteral("TitleGridSort"));
  sortButton_->setFixedHeight(46);
  // The limit of 196 keeps a long sort name from widening the button further.
  sortButton_->setMaximumWidth(46 + 150);
  sortButton_->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
  sortButton_->setPopupMode(QToolButton::InstantPopup);
  sortMenu_ = new QMenu(sortButton_);
  sortButton_->setMenu(sortMenu_);
  header->addWidget(sortButton_);
  page->addLayout(header);

  // Body: sidebar and grid pane.
  auto* body = new QHBoxLayout;
  body->setSpacing(14);
  sidebar_ = new QFrame;
  sidebar_->setObjectName(QStringLiteral("TitleGridSidebar"));
  sidebar_->setStyleSheet(panelStyle(sidebar_->objectName()));
  auto* side = new QVBoxLayout(sidebar_);
  side->setContentsMargins(12, 16, 12, 12);
  side->setSpacing(8);
  sidebarHeading_ = new QLabel;
  sidebarHeading_->setStyleSheet(QStringLiteral(
      "color: rgba(255,255,255,0.6); font-size: 12px; font-weight: 900; letter-spacing: 1px;"));
  side->addWidget(sidebarHeading_);
  // The order is fixed: tile() and refresh() use the number of a TitleSystemCategory as the index
  // here, and retranslate() names the tiles by positions 0 to 3.
  const QList<std::pair<TitleSystemCategory, CategoryTile::IconPainter>> tiles = {
      {TitleSystemCategory::all,
       [icon](int extent, const QColor& color) { return iconPixmap(icon, extent, color); }},
      {TitleSystemCategory::newest,
       [](int extent, const QColor& color) { return iconPixmap(Icon::newBadge, extent, color); }},
      {TitleSystemCategory::favourite,
       [](int extent, const QColor& color) { return iconPixmap(Icon::favourite, extent, color); }},
      {TitleSystemCategory::watched,
       [](int extent, const QColor& color) { return iconPixmap(Icon::watched, extent, color); }},
  };
  for (const auto& [category, painter] : tiles) {
    auto* tile = new CategoryTile(painter);
    // The capture copies the category, because the loop variable refers into a list that is gone
    // when the constructor ends.
    connect(tile, &QAbstractButton::clicked, this, [this, category = category] { showSystem(category); });
    tiles_.push_back(tile);
    side->addWidget(tile);
  }
  categoryList_ = new QListWidget;
  categoryList_->setObjectName(QStringLiteral("TitleGridCategories"));
  categoryList_->setFrameShape(QFrame::NoFrame);
  categoryList_->setUniformItemSizes(true);
  // Qt's own selection is off, since the highlight is worked out from the screen's state; two
  // sources could disagree after a system tile is clicked.
  categoryList_->setSelectionMode(QAbstractItemView::NoSelection);
  categoryList_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  categoryList_->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
  categoryList_->setMouseTracking(true);
  categoryList_->setStyleSheet(QStringLiteral("QListWidget { background: transparent; }"));
  auto* tileDelegate = new CategoryTileDelegate(categoryList_);
  // Asked at each paint, so the answer follows the current state: choosing a system tile ends the
  // highlight here with nothing to clear in the list.
  tileDelegate->isSelected = [this](const QString& id) {
    return system_ == TitleSystemCategory::api && selected_ && selected_->categoryId == id;
  };
  categoryList_->setItemDelegate(tileDelegate);
  connect(categoryList_, &QListWidget::clicked, this, [this](const QModelIndex& index) {
    const int row = index.row();
    // List rows and categories_ share their positions; the range check covers an index with no
    // matching category.
    if (row >= 0 && row < categories_.size()) selectCategory(categories_[row]);
  });
  side->addWidget(categoryList_, 1);
  body->addWidget(sidebar_);

  pane_ = new QFrame;
  pane_->setObjectName(QStringLiteral("TitleGridPane"));
  pane_->setStyleSheet(panelStyle(pane_->objectName()));
  auto* paneLayout = new QVBoxLayout(pane_);
  paneLayout->setContentsMargins(0, 14, 0, 0);
  paneLayout->setSpacing(8);
  auto* head = new QHBoxLayout;
  head->setContentsMargins(18, 0, 18, 0);
  gridTitle_ = new QLabel;
  gridTitle_->setObjectName(QStringLiteral("TitleGridTitle"));
  gridTitle_->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
  gridTitle_->setStyleSheet(QStringLiteral("color: white; font-size: 20px; font-weight: 900;"));
  head->addWidget(gridTitle_, 1);
  count_ = new QLabel;
  count_->setObjectName(QStringLiteral("TitleGridCount"));
  count_->setStyleSheet(QStringLiteral("color: rgba(255,255,255,0.65); font-size: 13px; font-weight: 700;"));
  head->addWidget(count_);
  paneLayout->addLayout(head);

  // Spinner, empty notice and grid share one place; showCount() decides which of them is visible.
  stack_ = new QStackedWidget;
  spinnerPage_ = new QWidget;
  auto* spinnerLayout = new QVBoxLayout(spinnerPage_);
  spinner_ = new ProgressSpinner(40, 3, accent_);
  spinnerLayout->addWidget(spinner_, 0, Qt::AlignCenter);
  stack_->addWidget(spinnerPage_);
  emptyPage_ = new QWidget;
  emptyPage_->setObjectName(QStringLiteral("TitleGridEmpty"));
  auto* emptyLayout = new QVBoxLayout(emptyPage_);
  emptyLayout->addStretch(1);
  emptyIcon_ = new QLabel;
  emptyIcon_->setAlignment(Qt::AlignCenter);
  emptyLayout->addWidget(emptyIcon_);
  emptyTitle_ = new QLabel;
  emptyTitle_->setAlignment(Qt::AlignCenter);
  emptyTitle_->setStyleSheet(QStringLiteral("color: white; font-size: 20px; font-weight: 900;"));
  emptyLayout->addWidget(emptyTitle_);
  emptyHint_ = new QLabel;
  emptyHint_->setAlignment(Qt::AlignCenter);
  emptyHint_->setWordWrap(true);
  emptyHint_->setStyleSheet(QStringLiteral("color: rgba(255,255,255,0.65); font-size: 14px;"));
  emptyLayout->addWidget(emptyHint_);
  emptyLayout->addStretch(1);
  stack_->addWidget(emptyPage_);
  grid_ = new PosterGridView(new PosterCardDelegate(services_.images, icon_));
  grid_->setObjectName(QStringLiteral("TitleGridView"));
  connect(grid_, &PosterGridView::cardOpened, this, [this](int row) { openCard(row); });
  connect(grid_, &PosterGridView::heartTapped, this, [this](int row) { toggleHeart(row); });
  stack_->addWidget(grid_);
  paneLayout->addWidget(stack_, 1);
  body->addWidget(pane_, 1);
  page->addLayout(body, 1);
}

TitleGridScreenBase::~TitleGridScreenBase() = default;

// Gives null for a category whose number lies past the last tile, so a caller has to check the
// result.
CategoryTile* TitleGridScreenBase::tile(TitleSystemCategory category) const {
  const int index = int(category);
  return index < tiles_.size() ? tiles_[index] : nullptr;
}

QString TitleGridScreenBase::gridTitle() const {
  const TitleGridLabels l = labels();
  switch (system_) {
    case TitleSystemCategory::all:
      return l.allTile;
    case TitleSystemCategory::newest:
      return l.newTile;
    case TitleSystemCategory::favourite:
      return l.favouriteTitle;
    case TitleSystemCategory::watched:
      return l.watchedTitle;
    case TitleSystemCategory::api:
      // The provider's own name is shown for a chosen category; with none chosen, the general
      // title stands in.
      return selected_ ? selected_->categoryName : l.title;
  }
  return l.title;
}

// Counts the rows after the search filter, not those the query returned; without a model the count
// is 0.
int TitleGridScreenBase::shownCount() const {
  const TitleGridModelBase* model = gridModel();
  return model ? model->rowCount() : 0;
}

// The text is stored first because applySearch() takes no argument and the subclass reads
// searchText_. The count comes last, when the filter has settled.
void TitleGridScreenBase::searchChanged(const QString& text) {
  searchText_ = text;
  applySearch();
  showCount();
}

void TitleGridScreenBase::showCount() {
  gridTitle_->setText(gridTitle());
  count_->setText(countText(shownCount()));
  // Loading wins over the count: 0 rows while loading show the spinner, 0 rows afterwards the
  // empty notice, and 12 rows afterwards the grid.
  QWidget* page = loading_ ? spinnerPage_ : (shownCount() == 0 ? emptyPage_ : static_cast<QWidget*>(grid_));
  stack_->setCurrentWidget(page);
}

void TitleGridScreenBase::buildSortMenu() {
  // The actions are made once and updated in place: one may be emitting `triggered` when the
  // state it changes is shown.
  const Translations t = texts();
  // The position of a name is the sort number handed to changeSort(): the third entry, A to Z,
  // sends 2. Reordering this list changes what each entry sorts by.
  const QStringList names = {t.newestFirst(), t.oldestFirst(), t.aToZ(),
                             t.zToA(),        t.ratingHigh(),  t.ratingLow()};
  if (sortMenu_->actions().isEmpty()) {
    for (int i = 0; i < names.size(); ++i) {
      QAction* action = sortMenu_->addAction(names[i]);
      action->setObjectName(QStringLiteral("TitleGridSort%1").arg(i));
      action->setCheckable(true);
      connect(action, &QAction::triggered, this, [this, i] { changeSort(i); });
    }
  }
  const QList<QAction*> actions = sortMenu_->actions();
  for (int i = 0; i < actions.size() && i < names.size(); ++i) {
    actions[i]->setText(names[i]);
    // A clicked checkable action toggles itself, so each one is set again to leave exactly the
    // current sort ticked. setChecked() does not emit triggered, so no further query starts.
    actions[i]->setChecked(i == sort_);
    actions[i]->setIcon(
        iconSet(i == sort_ ? Icon::checkLarge : Icon::sort, 18, i == sort_ ? accent_ : Qt::white));
  }
  // value() gives an empty text when sort_ is outside the list, where indexing would be out of
  // bounds.
  sortButton_->setText(names.value(sort_));
  sortButton_->setToolTip(t.sort());
}

// Brings the widgets in line with the current state and starts no query, so it can be repeated
// freely. Call it after changing the selection, sort, colours or loading flag, as those are plain
// fields that announce nothing.
void TitleGridScreenBase::refresh() {
  const TitleGridLabels l = labels();
  for (int i = 0; i < tiles_.size(); ++i) {
    tiles_[i]->setAccent(accent_);
    tiles_[i]->setSelected(int(system_) == i);
  }
  if (auto* delegate = static_cast<CategoryTileDelegate*>(categoryList_->itemDelegate()))
    delegate->accent = accent_;
  // The view cannot know that the delegate's accent or the selected category has changed, so it is
  // told to repaint.
  categoryList_->viewport()->update();
  spinner_->setColor(accent_);
  grid_->cardDelegate()->setAccent(accent_);
  grid_->cardDelegate()->setWatchedText(texts().watched());
  showCount();
  emptyIcon_->setPixmap(iconPixmap(l.icon, 72, accent_));
  background_widget_->setThemeColor(background_);
  search_->setFramedStyleSheet(
      QStringLiteral("QLineEdit { background: rgba(255,255,255,0.08); color: white;"
                     " border: 1px solid transparent; border-radius: 14px; padding: 0 10px;"
                     " font-size: 14px; selection-background-color: %1; }"
                     " QLineEdit:focus { border: 1px solid %1; }")
          .arg(accent_.name()));
  sortButton_->setIcon(iconSet(Icon::sort, 18, accent_));
  sortButton_->setStyleSheet(
      QStringLiteral("QToolButton { background: rgba(255,255,255,0.08); color: white;"
                     " border: none; border-radius: 14px; padding: 0 14px;"
                     " font-weight: bold; }"
                     " QToolButton::menu-indicator { image: none; width: 0; }"));
  updateGridBackdrop();
  buildSortMenu();
}

// A colour that is absent keeps the present one, while the logo is replaced even by an empty
// address. The colours are only stored here and reach the widgets with the next refresh().
void TitleGridScreenBase::applyTheme(const std::optional<QColor>& dark, const std::optional<QColor>& theme,
                                     const QString& logo) {
  if (dark) background_ = *dark;
  if (theme) accent_ = *theme;
  logoUrl_ = logo;
  background_widget_->setLogoUrl(logo);
}

// Rebuilds the list in the order of categories_, which the click handler relies on to turn a row
// into a category. The chosen category is held by value in selected_, so it survives the
// replacement.
void TitleGridScreenBase::setCategories(QList<ChannelCategory> categories) {
  categories_ = std::move(categories);
  categoryList_->clear();
  for (const ChannelCategory& category : categories_) {
    // Passing the list as parent appends the item and gives the list its ownership, so clear()
    // deletes it later.
    auto* item = new QListWidgetItem(category.categoryName, categoryList_);
    item->setData(kCategoryIdRole, category.categoryId);
  }
}

// Call it from within a catch block, since the log line names the type of the exception being
// handled. The user sees only a general message, and the rows on screen are left alone.
void TitleGridScreenBase::reportQueryFailure(const char* what) {
  qWarning().noquote() << QStringLiteral("%1 failed: %2")
                              .arg(QString::fromLatin1(what),
                                   QString::fromLatin1(currentExceptionTypeName()));
  showSnackBar(this, texts().failedToLoadData());
}

// Needs the finished subclass, as labels() is virtual. It ends with refresh() because the grid
// title, the count and the sort names are also texts but depend on the state.
void TitleGridScreenBase::retranslate() {
  const TitleGridLabels l = labels();
  title_->setText(l.title);
  search_->setPlaceholderText(l.searchHint);
  sidebarHeading_->setText(texts().categories());
  tiles_[0]->setText(l.allTile);
  tiles_[1]->setText(l.newTile);
  tiles_[2]->setText(texts().favourite());
  tiles_[3]->setText(texts().watched());
  emptyTitle_->setText(l.emptyTitle);
  emptyHint_->setText(l.emptyHint);
  refresh();
}

// Works from the outside in: page insets first, then the body that remains, then the sidebar and
// the rule for the cards. Each step uses the result of the one before.
void TitleGridScreenBase::applySizes() {
  const PagePadding padding = responsivePagePadding(width(), height());
  auto* content = background_widget_->child();
  content->layout()->setContentsMargins(int(padding.left), int(padding.top), int(padding.right),
                                        int(padding.bottom));
  title_->setStyleSheet(QStringLiteral("color: white; font-weight: 900; font-style: italic; font-size: %1px;")
                            .arg(int(responsiveTitleSize(width()))));
  // The search field follows the width of the whole window, which may be wider than this screen.
  search_->setFixedWidth(gridSearchFieldWidth(window() ? window()->width() : width()));
  // The body: what is left under the header and its gap, inside the page insets.
  const double bodyWidth = width() - padding.left - padding.right;
  // 46 is the fixed height of the header controls and 14 the page spacing below them. With a
  // height of 800 and insets of 20 above and below, the body gets 800 - 40 - 60 = 700.
  const double bodyHeight = height() - padding.top - padding.bottom - 46 - 14;
  sizes_ = titleGridSizes(bodyWidth, bodyHeight);
  sidebar_->setFixedWidth(int(sizes_.sidebarWidth));
  // The grid works out its cells from its own width, once the layouts have placed it.
  grid_->setLayoutRule({sizes_.maxCardWidth, sizes_.aspectRatio, int(sizes_.sideInset), int(sizes_.topInset),
                        int(sizes_.bottomInset)});
  updateGridBackdrop();
}

// Joins the page background and the translucent pane into one opaque picture for the grid. It must
// run again when a colour changes, hence the call in refresh(), and when the size changes, hence
// the one in applySizes().
void TitleGridScreenBase::updateGridBackdrop() {
  // The grid's geometry follows once the layouts have run: drawn from the next event.
  QMetaObject::invokeMethod(
      this,
      [this] {
        // The queued call can arrive before the grid has a size, and a pixmap without area could
        // not be painted on.
        if (grid_->width() <= 0 || grid_->height() <= 0) return;
        const qreal ratio = devicePixelRatioF();
        // Made in device pixels to stay sharp: a grid of 400 by 300 at ratio 2 needs 800 by 600.
        // Setting the ratio afterwards lets the drawing below go on in widget coordinates.
        QPixmap backdrop(grid_->size() * ratio);
        backdrop.setDevicePixelRatio(ratio);
        backdrop.fill(background_);
        // The grid's rectangle in the coordinates of the background widget, so the part cut out is
        // the part directly behind the grid.
        const QRect inBackground(grid_->mapTo(background_widget_, QPoint()), grid_->size());
        // Child widgets are drawn only when DrawChildren is given. Leaving it out here and for the
        // pane keeps the grid from being painted into its own backdrop.
        background_widget_->render(&backdrop, QPoint(), QRegion(inBackground), QWidget::DrawWindowBackground);
        // The pane's own fill and rounded border over it, as its style sheet paints them.
        const QRect inPane(grid_->mapTo(pane_, QPoint()), grid_->size());
        pane_->render(&backdrop, QPoint(), QRegion(inPane), QWidget::RenderFlags());
        grid_->setBackdrop(backdrop);
      },
      Qt::QueuedConnection);
}

// The base class handles the event first; the sizes are then derived from the new width and
// height.
void TitleGridScreenBase::resizeEvent(QResizeEvent* event) {
  Screen::resizeEvent(event);
  applySizes();
}

}  // namespace torvane
