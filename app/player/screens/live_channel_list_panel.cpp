/*
 * Shows a scrollable channel list and reports which row was tapped. The panel builds a model over
 * the channel list, a view, and a delegate that reads name, logo address and current flag from the
 * model by role. A row whose logo is not cached yet is painted with the live TV mark while a load
 * runs; when the image arrives, the model signals a change for the rows with that address and the
 * view paints them again. A tap goes to the select action alone: the highlight moves when
 * setCurrentIndex is called, which the panel passes on to the model.
 */
#include "player/screens/live_channel_list_panel.h"

#include <QEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <QStyledItemDelegate>
#include <QVBoxLayout>

#include "core/translations.h"
#include "core/widgets/artwork_image_cache.h"
#include "core/widgets/icons.h"
#include "core/widgets/theme.h"

namespace torvane {
namespace {

// Paints a row: the logo box (38 x 38, the stream icon fitted whole, else a live TV mark), the
// name on one line, and for the current row a play mark and a light background.
class LiveChannelDelegate : public QStyledItemDelegate {
 public:
  LiveChannelDelegate(ArtworkImageCache* artwork, LiveChannelListModel* model, QObject* parent)
      : QStyledItemDelegate(parent), artwork_(artwork), model_(model) {}

  QSize sizeHint(const QStyleOptionViewItem&, const QModelIndex&) const override {
    return {LiveChannelListPanel::kWidth, LiveChannelListPanel::kRowHeight};
  }

  void paint(QPainter* p, const QStyleOptionViewItem& option, const QModelIndex& index) const override {
    p->save();
    p->setRenderHint(QPainter::Antialiasing);
    const bool current = index.data(LiveChannelListModel::IsCurrentRole).toBool();
    const QRect r = option.rect;
    if (current) p->fillRect(r, QColor(255, 255, 255, 41));
    // Nonzero in a right-to-left layout, where logo, name and play mark are mirrored by hand
    // below, since the painter does not flip coordinates itself.
    const int left = option.direction == Qt::RightToLeft;
    // Logo box.
    QRect logo(r.x() + 14, r.y() + 12, 38, 38);
    if (left) logo.moveRight(r.right() - 14);
    p->setPen(QPen(QColor(255, 255, 255, current ? 71 : 26), 1));
    p->setBrush(QColor(255, 255, 255, current ? 46 : 20));
    // The half pixel inset puts the 1 px outline on pixel centres, so it stays inside the box and
    // is not smeared over two pixels.
    p->drawRoundedRect(QRectF(logo).adjusted(0.5, 0.5, -0.5, -0.5), 10, 10);
    const QRect inner = logo.adjusted(4, 4, -4, -4);
    const QImage image = logoImage(index.data(LiveChannelListModel::StreamIconRole).toString());
    if (!image.isNull()) {
      // The inner box is 30 x 30 after the 4 px inset. A 100 x 50 logo becomes 30 x 15 and is
      // moved down by (30 - 15) / 2 = 7 to sit in the middle.
      const QSize fitted = image.size().scaled(inner.size(), Qt::KeepAspectRatio);
      const QRect target(inner.x() + (inner.width() - fitted.width()) / 2,
                         inner.y() + (inner.height() - fitted.height()) / 2, fitted.width(), fitted.height());
      p->drawImage(target, image);
    } else {
      p->drawPixmap(QPoint(logo.center().x() - 9, logo.center().y() - 9),
                    iconPixmap(Icon::liveTv, 20, current ? QColor(Qt::white) : QColor(255, 255, 255, 138)));
    }
    // Name and play mark.
    QRect text(logo.right() + 11, r.y(), r.right() - 14 - logo.right() - 10, r.height());
    if (left) text = QRect(r.x() + 14, r.y(), logo.left() - 10 - r.x() - 14, r.height());
    // The play mark takes the trailing 20 px of the name's area, and the name is cut back by it
    // plus a gap of 8 px. This must come before the text is elided, which uses the remaining
    // width.
    if (current) {
      QRect play(text.right() - 19, r.center().y() - 10, 20, 20);
      if (left) play.moveLeft(text.left());
      p->drawPixmap(play.topLeft(), iconPixmap(Icon::play, 20, Qt::white));
      if (left)
        text.setLeft(play.right() + 9);
      else
        text.setRight(play.left() - 9);
    }
    QFont font = Theme::current().font();
    font.setPixelSize(14);
    font.setWeight(current ? QFont::Black : QFont::Bold);
    p->setFont(font);
    p->setPen(current ? QColor(Qt::white) : QColor(255, 255, 255, 179));
    const QString name = index.data(LiveChannelListModel::ChannelNameRole).toString();
    // AlignLeading follows the painter's layout direction, and the elided text keeps a long name
    // on one line.
    p->drawText(text, Qt::AlignVCenter | Qt::AlignLeading,
                QFontMetrics(font).elidedText(name, Qt::ElideRight, text.width()));
    p->restore();
  }

 private:
  // The cached logo, else nothing for now: a load is asked for once per address and repaints
  // the rows that show it when it arrives.
  QImage logoImage(const QString& url) const {
    // Without a cache or an address the row keeps the live TV mark.
    if (url.isEmpty() || !artwork_) return {};
    if (const auto cached = artwork_->cached(url)) return *cached;
    if (requested_.contains(url)) return {};
    // Noted before the load starts, so repeated paints while it runs do not ask again. The set is
    // mutable because paint() is const.
    requested_.insert(url);
    QPointer<LiveChannelListModel> model(model_);
    // The image itself is not kept here: the callback just makes the rows repaint, and they look
    // in the cache again. The guarded pointer covers a load that ends after the model is gone.
    artwork_->load(url, model_, [model, url](const QImage& image) {
      if (model && !image.isNull()) model->logoArrived(url);
    });
    return {};
  }

  ArtworkImageCache* artwork_;
  LiveChannelListModel* model_;
  mutable QSet<QString> requested_;
};

}  // namespace

LiveChannelListModel::LiveChannelListModel(QList<Channel> channels, QObject* parent)
    : QAbstractListModel(parent), channels_(std::move(channels)) {}

int LiveChannelListModel::rowCount(const QModelIndex& parent) const {
  // A flat list: rows exist under the invalid root index alone, and a channel has no children.
  return parent.isValid() ? 0 : int(channels_.size());
}

QVariant LiveChannelListModel::data(const QModelIndex& index, int role) const {
  if (!index.isValid() || index.row() >= channels_.size()) return {};
  const Channel& channel = channels_[index.row()];
  switch (role) {
    case Qt::DisplayRole:
    case ChannelNameRole:
      return channel.name;
    case StreamIconRole:
      return channel.streamIcon;
    case IsCurrentRole:
      return index.row() == current_;
    default:
      return {};
  }
}

// Moves the highlight. Both the old and the new row must repaint: going from 3 to 7 signals rows 3
// and 7. An index outside the list, such as the initial -1, leaves no row flagged and is skipped
// in the loop.
void LiveChannelListModel::setCurrentIndex(int index) {
  if (index == current_) return;
  const int old = current_;
  current_ = index;
  for (int row : {old, index}) {
    if (row >= 0 && row < channels_.size()) Q_EMIT dataChanged(this->index(row), this->index(row));
  }
}

void LiveChannelListModel::logoArrived(const QString& url) {
  // Goes through the whole list because several channels may share one logo address.
  for (int row = 0; row < channels_.size(); ++row) {
    if (channels_[row].streamIcon == url) Q_EMIT dataChanged(index(row), index(row), {StreamIconRole});
  }
}

LiveChannelListPanel::LiveChannelListPanel(QString title, QList<Channel> channels, ArtworkImageCache* artwork,
                                           std::function<void(int)> onSelect, QWidget* parent)
    : QFrame(parent), title_(std::move(title)) {
  setObjectName(QStringLiteral("liveChannelListPanel"));
  setAttribute(Qt::WA_StyledBackground);
  setStyleSheet(
      QStringLiteral("#liveChannelListPanel{background:rgba(0,0,0,199);border:1px solid "
                     "rgba(255,255,255,36);border-radius:18px;}"));
  setFixedWidth(kWidth);
  auto* column = new QVBoxLayout(this);
  // One pixel on each side keeps the children off the panel's border.
  column->setContentsMargins(1, 1, 1, 1);
  column->setSpacing(0);
  auto* header = new QWidget(this);
  auto* headerColumn = new QVBoxLayout(header);
  headerColumn->setContentsMargins(16, 14, 16, 10);
  headerColumn->setSpacing(4);
  small_ = new QLabel(header);
  small_->setStyleSheet(
      QStringLiteral("color:rgba(255,255,255,138);font-size:12px;font-weight:700;background:transparent;"));
  heading_ = new QLabel(header);
  heading_->setWordWrap(true);
  heading_->setMaximumHeight(2 * 26);
  heading_->setStyleSheet(
      QStringLiteral("color:white;font-size:18px;font-weight:900;background:transparent;"));
  headerColumn->addWidget(small_);
  headerColumn->addWidget(heading_);
  column->addWidget(header);

  model_ = new LiveChannelListModel(std::move(channels), this);
  list_ = new QListView(this);
  list_->setModel(model_);
  // The view does not take ownership of its delegate, so the list is given as its parent.
  list_->setItemDelegate(new LiveChannelDelegate(artwork, model_, list_));
  // Lets the view measure one row and use that size for the rest, which fits the delegate's
  // constant size hint.
  list_->setUniformItemSizes(true);
  list_->setSelectionMode(QAbstractItemView::NoSelection);
  list_->setFocusPolicy(Qt::NoFocus);
  list_->setFrameShape(QFrame::NoFrame);
  list_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  list_->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
  list_->setMouseTracking(true);
  list_->setStyleSheet(QStringLiteral("QListView{background:transparent;}"));
  list_->viewport()->setAutoFillBackground(false);
  column->addWidget(list_, 1);
  connect(list_, &QListView::clicked, this, [onSelect = std::move(onSelect)](const QModelIndex& index) {
    if (onSelect && index.isValid()) onSelect(index.row());
  });
  // Last, since it writes to both header labels.
  retranslate();
}

void LiveChannelListPanel::setCurrentIndex(int index) {
  model_->setCurrentIndex(index);
}

void LiveChannelListPanel::changeEvent(QEvent* event) {
  if (event->type() == QEvent::LocaleChange) retranslate();
  QFrame::changeEvent(event);
}

void LiveChannelListPanel::retranslate() {
  const Translations t = Translations::of(locale());
  small_->setText(t.translate(QStringLiteral("channels")));
  // A list without a title of its own gets the translated "all channels" heading, so that one
  // changes with the language while a given title stays.
  heading_->setText(title_.isEmpty() ? t.translate(QStringLiteral("all_channels")) : title_);
}

}  // namespace torvane
