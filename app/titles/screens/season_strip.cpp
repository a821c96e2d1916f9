/*
 * Shows a series' seasons as one scrolling row of chips, sized and painted by a delegate from a
 * small list model. The season number is the key throughout: the model hands it out, the strip
 * remembers the chosen one, and the delegate compares the two at each paint. A click or a
 * confirming key only emits that number; the highlight moves when setSelectedSeason or showSeason
 * is called. The list's current index is separate and serves the keyboard.
 */
#include "titles/screens/season_strip.h"

#include <QAbstractListModel>
#include <QFontMetricsF>
#include <QHash>
#include <QKeyEvent>
#include <QPainter>
#include <QStyledItemDelegate>
#include <cmath>
#include <optional>

#include "core/widgets/themed_background.h"

namespace torvane {

namespace {

constexpr int kSeasonChipHeight = 40;
constexpr int kSeasonStripHeight = 48;
constexpr int kSeasonChipGap = 8;
constexpr int kSeasonChipPadding = 16;
constexpr int kSeasonChipRadius = 16;

// Serves both measuring and painting, so a chosen label always fits the width reserved for it.
QFont chosenSeasonFont(QFont font) {
  font.setWeight(QFont::Black);
  return font;
}

// Every chip is as wide as its label in bold, so choosing one never moves the others.
int chipWidthIn(const QFontMetrics& bold, const QString& label) {
  // A label 70 pixels wide in bold gives 70 + 2 * 16 + 2 = 104.
  return bold.horizontalAdvance(label) + 2 * kSeasonChipPadding + 2;
}

// Whether every digit is as wide as the others and no two digits kern: then labels that differ
// only in their digits are equally wide.
bool digitsAreTabular(const QFont& font) {
  const QFontMetricsF metrics(font);
  const qreal one = metrics.horizontalAdvance(QLatin1Char('0'));
  QString pairs;
  for (char first = '0'; first <= '9'; ++first) {
    if (metrics.horizontalAdvance(QLatin1Char(first)) != one) return false;
    for (char second = '0'; second <= '9'; ++second) pairs += QLatin1Char(first) + QLatin1Char(second);
  }
  // The 100 ordered pairs form one string of 200 digits. Kerning would pull its width away from
  // 200 times one digit; the tolerance only absorbs floating-point rounding.
  return std::abs(metrics.horizontalAdvance(pairs) - one * qreal(pairs.size())) < 1e-3;
}

}  // namespace

// Gives each row two values: the label to show under DisplayRole and the season number under
// UserRole.
class SeasonChipsModel : public QAbstractListModel {
 public:
  using QAbstractListModel::QAbstractListModel;

  // Seasons and label function change inside one model reset, so a view never pairs new seasons
  // with the old labels. The reset also drops the view's current index, which setSeasons then puts
  // back.
  void reset(QList<SeriesSeason> seasons, SeasonStrip::Label label) {
    beginResetModel();
    seasons_ = std::move(seasons);
    label_ = std::move(label);
    endResetModel();
  }
  int rowCount(const QModelIndex& parent = {}) const override {
    return parent.isValid() ? 0 : int(seasons_.size());
  }
  QVariant data(const QModelIndex& index, int role) const override {
    if (!index.isValid() || index.row() >= seasons_.size()) return {};
    const SeriesSeason& season = seasons_.at(index.row());
    if (role == Qt::DisplayRole) return label_ ? label_(season) : season.number;
    if (role == Qt::UserRole) return season.number;
    return {};
  }
  // A linear scan: the first match wins if a number repeats, and -1 means no such season.
  int rowOf(const QString& key) const {
    for (qsizetype row = 0; row < seasons_.size(); ++row)
      if (seasons_.at(row).number == key) return int(row);
    return -1;
  }

 private:
  QList<SeriesSeason> seasons_;
  SeasonStrip::Label label_;
};

namespace {

// A pill of the chip height; the chosen season in the accent with a bold black label.
class SeasonChipDelegate : public QStyledItemDelegate {
 public:
  explicit SeasonChipDelegate(SeasonStrip* strip) : QStyledItemDelegate(strip), strip_(strip) {}

  // The cell is the chip plus its trailing gap, at the full strip height: a 104 pixel chip gets a
  // cell of 112 by 48. paint() and chipRect() must take the same gap off again.
  QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override {
    // Asked once a chip: the metrics of the bold font are kept while the font stays.
    if (!metrics_ || option.font != metricsFont_) {
      metricsFont_ = option.font;
      const QFont bold = chosenSeasonFont(option.font);
      metrics_.emplace(bold);
      tabularDigits_ = digitsAreTabular(bold);
      // These widths were measured in the previous font.
      widths_.clear();
    }
    return {chipWidth(index.data().toString()) + kSeasonChipGap, kSeasonStripHeight};
  }

  void paint(QPainter* p, const QStyleOptionViewItem& option, const QModelIndex& index) const override {
    const bool rtl = option.direction == Qt::RightToLeft;
    // The gap lies on the trailing side, so on the left in right-to-left layouts. Vertically (48 -
    // 40) / 2 = 4 pixels go from the top and the bottom.
    const QRect chip = option.rect.adjusted(rtl ? kSeasonChipGap : 0, (kSeasonStripHeight - kSeasonChipHeight) / 2,
                                            rtl ? 0 : -kSeasonChipGap, -(kSeasonStripHeight - kSeasonChipHeight) / 2);
    // The strip's own key decides, as the view runs with NoSelection and has no selected state to
    // offer.
    const bool chosen = index.data(Qt::UserRole).toString() == strip_->selectedSeason();
    p->save();
    p->setRenderHint(QPainter::Antialiasing);
    const qreal ratio = p->device()->devicePixelRatioF();
    p->drawPixmap(chip.topLeft(), chosen ? roundedPicture(chip.size(), ratio, kSeasonChipRadius, strip_->accent(),
                                                          strip_->accent())
                                         : roundedPicture(chip.size(), ratio, kSeasonChipRadius,
                                                          QColor(255, 255, 255, 26), QColor(255, 255, 255, 31)));
    // Marks the keyboard position, which may be on another chip than the chosen one. The ring is
    // inset by 2 and its radius cut by 2, so it follows the chip's corners.
    if (option.state & QStyle::State_HasFocus) {
      p->setPen(QPen(chosen ? Qt::black : Qt::white, 2));
      p->setBrush(Qt::NoBrush);
      p->drawRoundedRect(QRectF(chip).adjusted(2, 2, -2, -2), kSeasonChipRadius - 2, kSeasonChipRadius - 2);
    }
    p->setFont(chosen ? chosenSeasonFont(option.font) : option.font);
    p->setPen(chosen ? Qt::black : Qt::white);
    p->drawText(chip, Qt::AlignCenter | Qt::TextSingleLine, index.data().toString());
    p->restore();
  }

 private:
  // Shaping each label of a strip of 80,000 seasons held the UI thread for a quarter of a second:
  // with tabular digits a label is measured once for each shape ("Season 00"), not once a chip.
  int chipWidth(const QString& label) const {
    // Relies on sizeHint having filled metrics_ first. Without tabular digits two labels of one
    // shape may differ in width, so each is measured itself.
    if (!tabularDigits_) return chipWidthIn(*metrics_, label);
    QString shape = label;
    for (QChar& c : shape) {
      // "Season 12" and "Season 47" both become "Season 00" and share an entry, while "Season 7"
      // becomes "Season 0" and gets its own.
      if (c > u'0' && c <= u'9') c = u'0';
    }
    auto known = widths_.constFind(shape);
    if (known != widths_.cend()) return *known;
    // Labels with varied text could add shapes without end. Emptying the table costs only new
    // measurements.
    if (widths_.size() >= kMaxShapes) widths_.clear();
    return *widths_.insert(shape, chipWidthIn(*metrics_, label));
  }

  static constexpr qsizetype kMaxShapes = 4096;
  SeasonStrip* strip_;
  mutable QFont metricsFont_;
  mutable std::optional<QFontMetrics> metrics_;
  mutable bool tabularDigits_ = false;
  mutable QHash<QString, int> widths_;
};

}  // namespace

SeasonStrip::SeasonStrip(QWidget* parent) : QListView(parent), model_(new SeasonChipsModel(this)) {
  setObjectName(QStringLiteral("SeasonStrip"));
  setModel(model_);
  setItemDelegate(new SeasonChipDelegate(this));
  setFlow(QListView::LeftToRight);
  setWrapping(false);
  setMovement(QListView::Static);
  setResizeMode(QListView::Fixed);
  // Labels differ in length; with uniform sizes the view would give every chip the size of one.
  setUniformItemSizes(false);
  // Laid out a batch at a time between events: the window never waits for all the chips.
  setLayoutMode(QListView::Batched);
  setBatchSize(50);
  setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
  setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  setSelectionMode(QAbstractItemView::NoSelection);
  setEditTriggers(QAbstractItemView::NoEditTriggers);
  setFrameShape(QFrame::NoFrame);
  setFixedHeight(kSeasonStripHeight);
  setMouseTracking(false);
  viewport()->setCursor(Qt::PointingHandCursor);
  viewport()->setAutoFillBackground(false);
  connect(this, &QAbstractItemView::clicked, this,
          [this](const QModelIndex& index) { Q_EMIT seasonChosen(index.data(Qt::UserRole).toString()); });
}

// The selected key survives a change of seasons even when no row has it. If one does, it becomes
// the current index, so the arrow keys start from there; NoUpdate leaves the selection model's
// selection alone.
void SeasonStrip::setSeasons(QList<SeriesSeason> seasons, Label label) {
  model_->reset(std::move(seasons), std::move(label));
  if (const int row = model_->rowOf(selected_); row >= 0)
    selectionModel()->setCurrentIndex(model_->index(row), QItemSelectionModel::NoUpdate);
}

void SeasonStrip::setSelectedSeason(const QString& key) {
  if (selected_ == key) return;
  selected_ = key;
  // A repaint is enough: widths are always those of the bold label, so no chip needs a new layout.
  viewport()->update();
}

// The key is stored before the row is looked up, so a season that is not in the list yet is still
// highlighted once setSeasons brings it.
void SeasonStrip::showSeason(const QString& key) {
  setSelectedSeason(key);
  const int row = model_->rowOf(key);
  if (row < 0) return;
  const QModelIndex index = model_->index(row);
  selectionModel()->setCurrentIndex(index, QItemSelectionModel::NoUpdate);
  scrollTo(index);
}

void SeasonStrip::setAccent(const QColor& accent) {
  if (accent_ == accent) return;
  accent_ = accent;
  viewport()->update();
}

int SeasonStrip::chipCount() const {
  return model_->rowCount();
}

QString SeasonStrip::chipLabel(int row) const {
  return model_->index(row).data().toString();
}

// The painted chip in viewport coordinates, so it shifts with scrolling. It repeats the insets of
// the delegate's paint(), and an invalid row gives an empty rectangle.
QRect SeasonStrip::chipRect(int row) const {
  const QRect rect = visualRect(model_->index(row));
  if (rect.isEmpty()) return {};
  const int inset = (kSeasonStripHeight - kSeasonChipHeight) / 2;
  return isRightToLeft() ? rect.adjusted(kSeasonChipGap, inset, 0, -inset) : rect.adjusted(0, inset, -kSeasonChipGap, -inset);
}

// The chip alone, without the gap that sizeHint adds.
int SeasonStrip::chipWidth(const QFont& font, const QString& label) {
  return chipWidthIn(QFontMetrics(chosenSeasonFont(font)), label);
}

void SeasonStrip::keyPressEvent(QKeyEvent* event) {
  const int key = event->key();
  // Without a current chip these keys go to the list view like all others, arrows included.
  if ((key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Space) && currentIndex().isValid()) {
    Q_EMIT seasonChosen(currentIndex().data(Qt::UserRole).toString());
    event->accept();
    return;
  }
  QListView::keyPressEvent(event);
}

}  // namespace torvane
