/*
 * Shows one titled group of search results as a single widget that lays out, paints and hit-tests
 * its cards itself. New content or sizes update the geometry, and the card rectangles are computed
 * from the width whenever they are needed, so painting, mouse and keyboard agree on them. Painting
 * asks for the pictures of the cards it touches; missing ones are queued, loaded after the paint,
 * and repaint their cards on arrival. A current index serves as the keyboard focus inside the
 * group, beside separate hovered and pressed indexes.
 */
#include "library/widgets/search_result_group.h"

#include <QCursor>
#include <QHelpEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <QScrollArea>
#include <QStyle>
#include <QTimer>
#include <QToolTip>
#include <cmath>

#include "core/widgets/artwork_image_cache.h"
#include "core/widgets/themed_background.h"

namespace torvane {

namespace {
constexpr int kHeaderPadding = 16;
constexpr int kPanelRadius = 18;
}  // namespace

SearchResultGroup::SearchResultGroup(const SearchGridSizes& sizes, ArtworkImageCache* images, QWidget* parent)
    : QWidget(parent),
      sizes_(sizes),
      images_(images),
      panel_(QStringLiteral("SearchResultGroup"), kPanelRadius, [](QPainter& p, const QRectF& area) {
        QPainterPath panel;
        panel.addRoundedRect(area.adjusted(0.5, 0.5, -0.5, -0.5), kPanelRadius, kPanelRadius);
        p.fillPath(panel, QColor(255, 255, 255, 14));
        p.setPen(QPen(QColor(255, 255, 255, 22), 1));
        p.drawPath(panel);
      }) {
  setObjectName(QStringLiteral("SearchResultGroup"));
  title_ = new QLabel(this);
  title_->setObjectName(QStringLiteral("SearchGroupTitle"));
  count_ = new QLabel(this);
  count_->setObjectName(QStringLiteral("SearchGroupCount"));
  applyTitleStyle();
  setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
  setFocusPolicy(Qt::StrongFocus);
  // Without tracking, moves arrive only while a button is held, and hovering would not work.
  setMouseTracking(true);
}

void SearchResultGroup::applyTitleStyle() {
  title_->setStyleSheet(
      QStringLiteral("color: white; font-weight: 900; font-size: %1px; background: transparent;")
          .arg(int(sizes_.groupTitleSize)));
  count_->setStyleSheet(QStringLiteral("color: rgba(255,255,255,0.7); font-weight: 800; font-size: %1px;"
                                       " background: transparent;")
                            .arg(int(sizes_.groupTitleSize * 0.8)));
}

void SearchResultGroup::setSizes(const SearchGridSizes& sizes) {
  // The differences are taken before the new sizes are stored. Restyling and relayout are skipped
  // when nothing has changed.
  const bool titleChanged = sizes.groupTitleSize != sizes_.groupTitleSize;
  const bool gridChanged = sizes.maxCardWidth != sizes_.maxCardWidth ||
                           sizes.aspectRatio != sizes_.aspectRatio || sizes.insets != sizes_.insets ||
                           sizes.spacing != sizes_.spacing;
  sizes_ = sizes;
  if (titleChanged) applyTitleStyle();
  if (!titleChanged && !gridChanged) return;
  updateGeometry();
  placeTitle();
  update();
}

void SearchResultGroup::setContent(const QString& title, QList<Entry> entries, const QColor& accent) {
  // The group's height depends on the number of entries, not on what they hold, so the layout is
  // told only when the number differs.
  const qsizetype before = entries_.size();
  entries_ = std::move(entries);
  if (title_->text() != title) title_->setText(title);
  const QString count = QString::number(entries_.size());
  if (count_->text() != count) {
    count_->setText(count);
    placeTitle();
  }
  accent_ = accent;
  painter_.setAccent(accent);
  // Only the pictures of the cards shown are kept here (the artwork cache keeps the rest).
  QSet<QString> shownUrls;
  for (const Entry& entry : std::as_const(entries_)) shownUrls.insert(entry.data.imageUrl);
  for (auto it = pictures_.begin(); it != pictures_.end();) {
    it = shownUrls.contains(it.key()) ? std::next(it) : pictures_.erase(it);
  }
  // Keeps the current index valid: 7 becomes 2 when three entries are left, and an empty group has
  // 0, which the users of the index check against the count.
  current_ = std::clamp(current_, 0, std::max(0, int(entries_.size()) - 1));
  // The cards may have changed under a resting pointer, so the hover is worked out again. The
  // press is forgotten, or its release could activate an entry that was not the one pressed.
  hovered_ = underMouse() ? cardAt(mapFromGlobal(QCursor::pos())) : -1;
  pressed_ = -1;
  if (entries_.size() != before) updateGeometry();
  update();
}

QString SearchResultGroup::title() const {
  return title_->text();
}

QString SearchResultGroup::countText() const {
  return count_->text();
}

int SearchResultGroup::headerHeight() const {
  // The title's line height plus the padding above and below, less 8: a title size of 18 gives 26
  // + 32 - 8 = 50.
  return int(std::ceil(sizes_.groupTitleSize * 1.4)) + 2 * kHeaderPadding - 8;
}

// Rounding up favours one more, narrower column. With 900 usable, a maximum width of 180 and
// spacing 12, 900 / 192 = 4.69 gives 5 columns, each (900 - 48) / 5 = 170.4 wide. At least one
// column is returned, so callers can divide by the result.
int SearchResultGroup::columnsFor(int width) const {
  const double usable = std::max(1, width - sizes_.insets.left() - sizes_.insets.right());
  return std::max(1, int(std::ceil(usable / (sizes_.maxCardWidth + sizes_.spacing))));
}

QSizeF SearchResultGroup::cardSize(int width) const {
  const int columns = columnsFor(width);
  const double usable = std::max(1, width - sizes_.insets.left() - sizes_.insets.right());
  const double cardWidth = std::max(1.0, (usable - sizes_.spacing * (columns - 1)) / columns);
  return {cardWidth, cardWidth / sizes_.aspectRatio};
}

int SearchResultGroup::heightForWidth(int width) const {
  const int columns = columnsFor(width);
  // Division rounded up: 11 entries in 5 columns need (11 + 4) / 5 = 3 rows, and no entries need
  // none.
  const int rows = int((entries_.size() + columns - 1) / columns);
  const double cardHeight = cardSize(width).height();
  const double grid = rows > 0 ? rows * cardHeight + (rows - 1) * sizes_.spacing : 0;
  return headerHeight() + sizes_.insets.top() + int(std::ceil(grid)) + sizes_.insets.bottom();
}

QSize SearchResultGroup::sizeHint() const {
  const int w = std::max(width(), 400);
  return {w, heightForWidth(w)};
}

QRect SearchResultGroup::cardRect(int index) const {
  // An index out of range, such as the -1 for no card, gives an empty rectangle, and updating that
  // repaints nothing.
  if (index < 0 || index >= entries_.size()) return {};
  const int w = width();
  const int columns = columnsFor(w);
  const QSizeF card = cardSize(w);
  const int row = index / columns;
  const int column = index % columns;
  const double x = sizes_.insets.left() + column * (card.width() + sizes_.spacing);
  const double y = headerHeight() + sizes_.insets.top() + row * (card.height() + sizes_.spacing);
  // Positions are rounded one by one, but the size is cut to whole pixels the same way for each
  // card. Rounding the far edges instead would make sizes vary by a pixel, and the painter would
  // drop its caches between cards.
  const QRect place(int(std::round(x)), int(std::round(y)), int(card.width()), int(card.height()));
  return QStyle::visualRect(layoutDirection(), rect(), place);
}

int SearchResultGroup::cardAt(const QPoint& pos) const {
  // The gaps between cards and the header belong to no card and end in -1.
  for (int i = 0; i < entries_.size(); ++i) {
    if (cardRect(i).contains(pos)) return i;
  }
  return -1;
}

bool SearchResultGroup::showsPicture(int index) const {
  return index >= 0 && index < entries_.size() && pictures_.contains(entries_[index].data.imageUrl);
}

// The callback is copied before the call, because replacing the entries from inside it would
// destroy the function while it is still running.
void SearchResultGroup::activate(int index) {
  if (index < 0 || index >= entries_.size()) return;
  // The tap may hand this group new entries.
  const std::function<void()> tap = entries_[index].onTap;
  if (tap) tap();
}

void SearchResultGroup::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  placeTitle();
}

void SearchResultGroup::placeTitle() {
  const int w = width();
  const int header = headerHeight();
  const int countWidth = count_->sizeHint().width();
  const bool rtl = layoutDirection() == Qt::RightToLeft;
  // Three paddings are taken off: before the title, between title and count, and after the count.
  // At width 400 with a count 20 wide, the title spans 16 to 348 and the count 364 to 384.
  const QRect titleRect(kHeaderPadding, 0, std::max(0, w - 3 * kHeaderPadding - countWidth), header);
  const QRect countRect(w - kHeaderPadding - countWidth, 0, countWidth, header);
  title_->setGeometry(QStyle::visualRect(layoutDirection(), rect(), titleRect));
  count_->setGeometry(QStyle::visualRect(layoutDirection(), rect(), countRect));
  title_->setAlignment((rtl ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignVCenter);
}

// Looks in the group's own pictures first, then at requests already made, then in the artwork
// cache, and queues a load last. A null image tells the painter to use the placeholder. Without an
// image cache the group shows placeholders throughout.
QImage SearchResultGroup::imageFor(const QString& url) {
  if (url.isEmpty() || !images_) return {};
  if (const auto found = pictures_.constFind(url); found != pictures_.constEnd()) return *found;
  if (requested_.contains(url)) return {};  // on the way, or failed
  if (const auto cached = images_->cached(url)) {
    pictures_.insert(url, *cached);
    return *cached;
  }
  // Marked at once, so that cards sharing a URL, or repaints while it loads, do not queue it
  // again.
  requested_.insert(url);
  // Requested after the paint: a request (or a picture read and decoded from disk) made here
  // holds back the frame that shows a keystroke's results.
  if (pending_.isEmpty()) QTimer::singleShot(0, this, &SearchResultGroup::requestPending);
  // The first URL queued has started the timer; those added before it fires join the same batch.
  pending_ << url;
  return {};
}

void SearchResultGroup::requestPending() {
  QPointer<SearchResultGroup> self(this);
  // The list is emptied before the loads begin, so a URL queued from then on finds it empty and
  // starts a timer of its own.
  for (const QString& url : std::exchange(pending_, {})) {
    images_->load(url, this, [self, url](const QImage& image) {
      // The group may be gone when the picture arrives. A null image leaves the URL marked as
      // requested, so a failed load is not repeated at each paint.
      if (!self || image.isNull()) return;
      self->requested_.remove(url);
      bool shown = false;
      for (int i = 0; i < self->entries_.size(); ++i) {
        if (self->entries_[i].data.imageUrl != url) continue;
        shown = true;
        self->updateCard(i);
      }
      // Storing after the loop is early enough, since an update only schedules the paint. A
      // picture that no entry shows any more is not kept, and its URL can be requested again
      // later.
      if (shown) self->pictures_.insert(url, image);
    });
  }
}

void SearchResultGroup::updateCard(int index) {
  update(cardRect(index));
}

void SearchResultGroup::setCurrent(int index) {
  if (index < 0 || index >= entries_.size()) return;
  // Both cards are repainted, the old one to lose the focus ring and the new one to gain it. The
  // scrolling below also runs for an unchanged index, which brings the card back into view when
  // focus returns.
  if (index != current_) {
    updateCard(current_);
    current_ = index;
    updateCard(current_);
  }
  // The page scrolls to the focused card, as it would to a focused widget.
  for (QWidget* up = parentWidget(); up; up = up->parentWidget()) {
    auto* area = qobject_cast<QScrollArea*>(up);
    if (!area || !area->widget()) continue;
    const QRect card = cardRect(current_);
    const QPoint centre = mapTo(area->widget(), card.center());
    // The margins are half the card plus 8, so the whole card comes into view with some room
    // around it, not just its centre: a 170 x 329 card gives 93 and 172.
    area->ensureVisible(centre.x(), centre.y(), card.width() / 2 + 8, card.height() / 2 + 8);
    break;
  }
}

void SearchResultGroup::setHovered(int index) {
  if (index == hovered_) return;
  updateCard(hovered_);
  hovered_ = index;
  updateCard(hovered_);
  if (index >= 0) {
    setCursor(Qt::PointingHandCursor);
  } else {
    unsetCursor();
  }
}

bool SearchResultGroup::event(QEvent* event) {
  if (event->type() == QEvent::ToolTip) {
    auto* help = static_cast<QHelpEvent*>(event);
    const int index = cardAt(help->pos());
    if (index < 0) {
      QToolTip::hideText();
      event->ignore();
    } else {
      // Passing the card's rectangle makes the tooltip go away once the pointer leaves that card,
      // even if it stays within the group.
      QToolTip::showText(help->globalPos(), entries_[index].data.title, this, cardRect(index));
    }
    return true;
  }
  return QWidget::event(event);
}

bool SearchResultGroup::focusNextPrevChild(bool next) {
  // Tab walks the cards before it leaves the group.
  if (hasFocus()) {
    // With 12 cards, Tab on index 11 would lead to 12, so the base class moves the focus on to the
    // next widget; Shift+Tab on index 0 leaves likewise.
    const int to = current_ + (next ? 1 : -1);
    if (to >= 0 && to < entries_.size()) {
      setCurrent(to);
      return true;
    }
  }
  return QWidget::focusNextPrevChild(next);
}

void SearchResultGroup::focusInEvent(QFocusEvent* event) {
  QWidget::focusInEvent(event);
  // Tab enters at the first card and Backtab at the last, which continues the walk between groups;
  // other reasons keep the card that was current.
  if (event->reason() == Qt::TabFocusReason) current_ = 0;
  if (event->reason() == Qt::BacktabFocusReason) current_ = std::max(0, int(entries_.size()) - 1);
  setCurrent(current_);
  // Needed although the index was just set: setting an unchanged index repaints nothing, and the
  // ring depends on the focus too.
  updateCard(current_);
}

void SearchResultGroup::focusOutEvent(QFocusEvent* event) {
  QWidget::focusOutEvent(event);
  updateCard(current_);
}

void SearchResultGroup::keyPressEvent(QKeyEvent* event) {
  const int columns = columnsFor(width());
  const bool rtl = layoutDirection() == Qt::RightToLeft;
  int to = -1;
  switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Space:
    case Qt::Key_Select:
      // Keypad Enter carries the keypad modifier and still counts. Any other modifier leaves the
      // target at -1, and the key goes to the base class.
      if (event->modifiers() & ~Qt::KeypadModifier) break;
      activate(current_);
      return;
    case Qt::Key_Left:
      to = current_ + (rtl ? 1 : -1);
      break;
    case Qt::Key_Right:
      to = current_ + (rtl ? -1 : 1);
      break;
    case Qt::Key_Up:
      to = current_ - columns;
      break;
    case Qt::Key_Down:
      to = current_ + columns;
      break;
    case Qt::Key_Home:
      to = 0;
      break;
    case Qt::Key_End:
      to = int(entries_.size()) - 1;
      break;
    default:
      break;
  }
  // Left and right run on across row ends, while a step outside the entries goes to the base class
  // and can reach a parent. With 5 columns and 7 cards, Down from index 3 leads to 8 and is passed
  // on.
  if (to >= 0 && to < entries_.size()) {
    setCurrent(to);
    return;
  }
  QWidget::keyPressEvent(event);
}

void SearchResultGroup::leaveEvent(QEvent* event) {
  QWidget::leaveEvent(event);
  setHovered(-1);
}

void SearchResultGroup::mouseMoveEvent(QMouseEvent* event) {
  setHovered(cardAt(event->position().toPoint()));
  QWidget::mouseMoveEvent(event);
}

void SearchResultGroup::mousePressEvent(QMouseEvent* event) {
  const int index = cardAt(event->position().toPoint());
  if (event->button() != Qt::LeftButton || index < 0) {
    QWidget::mousePressEvent(event);
    return;
  }
  pressed_ = index;
  setCurrent(index);
  event->accept();
}

void SearchResultGroup::mouseReleaseEvent(QMouseEvent* event) {
  const int index = cardAt(event->position().toPoint());
  // A tap needs press and release on the same card, so dragging off a card before letting go
  // cancels it.
  const bool tap = event->button() == Qt::LeftButton && index >= 0 && index == pressed_;
  pressed_ = -1;
  if (!tap) {
    QWidget::mouseReleaseEvent(event);
    return;
  }
  event->accept();
  // Comes last, with the press already cleared, because the tap may replace the entries.
  activate(index);
}

void SearchResultGroup::paintEvent(QPaintEvent* event) {
  // The translucent panel is a picture: blended anew on every change of the results, its
  // antialiased edges went through Qt's thread pool while the window waited.
  QPainter p(this);
  panel_.paint(p, event->region(), size(), devicePixelRatioF());
  p.setRenderHint(QPainter::Antialiasing);

  // Costs nothing while the font stays the same; a changed one makes the painter lay out and draw
  // its text again.
  painter_.setFont(font());
  const bool focused = hasFocus();
  for (int i = 0; i < entries_.size(); ++i) {
    const QRect card = cardRect(i);
    // Skipping cards outside the painted area also holds back their pictures, which are requested
    // only from here; cards scrolled out of sight load nothing until they are painted.
    if (!event->rect().intersects(card)) continue;
    const SearchResultCardData& data = entries_[i].data;
    const QImage image = imageFor(data.imageUrl);
    painter_.paint(p, card, data, image, {i == hovered_, focused && i == current_});
  }
}

}  // namespace torvane
