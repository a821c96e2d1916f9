/*
 * Builds the account card's widgets once in the constructor, then fills and sizes them on each
 * setDetails() call. That call derives fonts, avatar, padding and icon sizes from the page size,
 * writes the texts and ends in arrange(), which uses the panel's own width to stack the header and
 * place the tiles. Resizes and layout direction changes run arrange() again. Setting `columns_` to
 * 0 marks the grid as stale, which makes arrange() place the tiles anew even if the column count
 * stays the same.
 */
#include "accounts/screens/account_details_panel.h"

#include <QBoxLayout>
#include <QGridLayout>
#include <QLabel>
#include <QPainter>
#include <algorithm>

#include "accounts/screens/account_info_formatting.h"
#include "accounts/screens/account_status_badge.h"
#include "core/responsive_sizes.h"
#include "core/widgets/icons.h"
#include "core/widgets/text_direction.h"

namespace torvane {

namespace {
constexpr int kStackBelow = 520;
constexpr int kTwoColumnsFrom = 650;

int clampTo(double value, double low, double high) {
  // std::clamp needs `low` to be no greater than `high`. The nested upper limits in setDetails()
  // keep to this: the avatar's is at least 92 against 82, the icon disc's at least 38 against 36.
  return int(std::clamp(value, low, high));
}
}  // namespace

AccountDetailsPanel::AccountDetailsPanel(QWidget* parent) : QWidget(parent) {
  setObjectName(QStringLiteral("AccountDetailsPanel"));
  auto* column = new QVBoxLayout(this);
  column->setSpacing(20);
  header_ = new QBoxLayout(QBoxLayout::LeftToRight);
  header_->setSpacing(18);
  avatar_ = new QLabel;
  avatar_->setAlignment(Qt::AlignCenter);
  header_->addWidget(avatar_);
  texts_ = new QWidget;
  auto* texts = new QVBoxLayout(texts_);
  texts->setContentsMargins(0, 0, 0, 0);
  texts->setSpacing(6);
  userLabel_ = new QLabel;
  name_ = new QLabel;
  name_->setObjectName(QStringLiteral("AccountUsername"));
  // With an ignored width, a long name does not force the panel to grow; the label takes whatever
  // room the header leaves.
  name_->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
  badge_ = new AccountStatusBadge;
  texts->addWidget(userLabel_);
  texts->addWidget(name_);
  texts->addWidget(badge_, 0, Qt::AlignLeading);
  header_->addWidget(texts_, 1);
  column->addLayout(header_);
  tiles_ = new QGridLayout;
  column->addLayout(tiles_);
  // The tiles are only collected in lists here. arrange() puts them in the grid, once a width and
  // thus a column count is known.
  for (int i = 0; i < 5; ++i) {
    auto* tile = new QWidget;
    tile->setObjectName(QStringLiteral("AccountInfoTile"));
    tile->setAttribute(Qt::WA_StyledBackground);
    // The id selector keeps the background and border on the tile itself; a rule without a
    // selector would also reach the labels inside it.
    tile->setStyleSheet(
        QStringLiteral("#AccountInfoTile { background: rgba(255,255,255,0.05);"
                       " border: 1px solid rgba(255,255,255,0.08); border-radius: 14px; }"));
    auto* row = new QHBoxLayout(tile);
    row->setContentsMargins(12, 10, 12, 10);
    row->setSpacing(12);
    auto* icon = new QLabel;
    // setDetails() finds the icon and the label of a tile by object name, so these names must
    // match the ones used there.
    icon->setObjectName(QStringLiteral("TileIcon"));
    icon->setAlignment(Qt::AlignCenter);
    row->addWidget(icon);
    auto* words = new QVBoxLayout;
    words->setSpacing(2);
    auto* label = new QLabel;
    label->setObjectName(QStringLiteral("TileLabel"));
    auto* value = new QLabel;
    value->setObjectName(QStringLiteral("TileValue"));
    for (QLabel* l : {label, value}) l->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    words->addWidget(label);
    words->addWidget(value);
    row->addLayout(words, 1);
    tileWidgets_.append(tile);
    tileValues_.append(value);
  }
}

QString AccountDetailsPanel::usernameText() const {
  return name_->text();
}

QString AccountDetailsPanel::tileValue(int index) const {
  // QList::value() gives null for an index outside the list, so a bad index yields an empty text.
  return tileValues_.value(index) ? tileValues_[index]->text() : QString();
}

void AccountDetailsPanel::setDetails(const AccountDetails& details, const Translations& t,
                                     const QColor& theme, const QImage& logo, int pageWidth, int pageHeight) {
  const double w = pageWidth;
  const double h = pageHeight;
  padding_ = int(responsivePanelPadding(w, h));
  layout()->setContentsMargins(padding_, padding_, padding_, padding_);
  tiles_->setSpacing(int(0.54 * padding_));
  // The width proposes a size and the height caps it: a 1600 by 700 page asks for 144 px, but 0.16
  // * 700 allows 112, so the avatar is 112 px.
  const int avatar = clampTo(0.09 * w, 82, std::clamp(0.16 * h, 92.0, 132.0));
  const int nameSize = clampTo(0.026 * w, 24, 36);
  const int userLabelSize = clampTo(0.01 * w, 12, 14);
  const int tileLabelSize = clampTo(0.01 * w, 11, 13);
  const int tileValueSize = clampTo(0.014 * w, 15, 19);
  const int iconDisc = clampTo(0.03 * w, 36, std::clamp(0.052 * h, 38.0, 48.0));
  const int badgeHeight = clampTo(0.042 * h, 34, 42);

  avatar_->setFixedSize(avatar, avatar);
  avatar_->setStyleSheet(QStringLiteral("background: rgba(255,255,255,0.06); border-radius: 18px;"));
  // Without a logo the person icon is drawn at half the avatar's size. A logo is fitted, with its
  // proportions kept, into 80% of the box, which is 80 by 80 px for a 100 px avatar.
  avatar_->setPixmap(logo.isNull() ? iconPixmap(Icon::person, avatar / 2, theme)
                                   : QPixmap::fromImage(logo.scaled(QSize(avatar, avatar) * 0.8, Qt::KeepAspectRatio,
                                                                    Qt::SmoothTransformation)));
  userLabel_->setText(t.username());
  userLabel_->setStyleSheet(
      QStringLiteral("color: rgba(255,255,255,0.6); font-size: %1px;").arg(userLabelSize));
  name_->setText(details.username.isEmpty() ? t.unknown() : details.username);
  followTextDirection(name_, name_->text());
  name_->setStyleSheet(QStringLiteral("color: white; font-weight: 800; font-size: %1px;").arg(nameSize));
  badge_->setStatus(details.status,
                    details.status.isEmpty() ? t.unknown() : translateAccountValue(details.status, t), theme,
                    badgeHeight);

  // The order here sets the indexes of tileValue(), and the entry count must match the five tiles
  // made in the constructor.
  const struct {
    QString label;
    QString value;
    Icon icon;
  } tiles[] = {
      {t.creatingDate(), details.created, Icon::calendar},
      {t.status(), details.status, Icon::verified},
      {t.connections(), details.activeConnections + QStringLiteral(" / ") + details.maxConnections, Icon::hub},
      {t.expiration(), details.expiry, Icon::timer},
      {t.trial(), translateAccountValue(details.trial, t), Icon::premium},
  };
  QColor tint = theme;
  tint.setAlphaF(0.18);
  for (int i = 0; i < 5; ++i) {
    QWidget* tile = tileWidgets_[i];
    auto* icon = tile->findChild<QLabel*>(QStringLiteral("TileIcon"));
    icon->setFixedSize(iconDisc, iconDisc);
    // Multiplying first matters in integer arithmetic, as 11 / 20 alone would be 0: a 40 px disc
    // gets a 22 px icon.
    icon->setPixmap(iconPixmap(tiles[i].icon, iconDisc * 11 / 20, theme));
    // HexArgb keeps the tint's alpha in the style sheet; the default name() format would drop it
    // and give an opaque disc. A radius of half the size makes it round.
    icon->setStyleSheet(
        QStringLiteral("background: %1; border-radius: %2px;").arg(tint.name(QColor::HexArgb)).arg(iconDisc / 2));
    auto* label = tile->findChild<QLabel*>(QStringLiteral("TileLabel"));
    label->setText(tiles[i].label);
    label->setStyleSheet(
        QStringLiteral("color: rgba(255,255,255,0.55); font-size: %1px;").arg(tileLabelSize));
    const QString value = tiles[i].value;
    tileValues_[i]->setText(value.isEmpty() ? t.unknown() : translateAccountValue(value, t));
    followTextDirection(tileValues_[i], tileValues_[i]->text());
    tileValues_[i]->setStyleSheet(
        QStringLiteral("color: white; font-weight: 700; font-size: %1px;").arg(tileValueSize));
  }
  // Padding, and with it the grid spacing, may have changed, so the tile heights must be worked
  // out again.
  columns_ = 0;
  arrange();
}

void AccountDetailsPanel::arrange() {
  // Both breakpoints apply to the width inside the padding: a 560 px panel with a padding of 24
  // has 512 px left and stacks its header.
  const int inner = width() - 2 * padding_;
  const bool stacked = inner < kStackBelow;
  {
    stacked_ = stacked;
    header_->setDirection(stacked ? QBoxLayout::TopToBottom : QBoxLayout::LeftToRight);
    header_->setAlignment(avatar_, stacked ? Qt::AlignHCenter : Qt::AlignLeading | Qt::AlignVCenter);
    texts_->layout()->setAlignment(badge_, stacked ? Qt::AlignHCenter : Qt::AlignLeading);
    name_->setAlignment(stacked ? Qt::AlignHCenter : pageStart(this));
    userLabel_->setAlignment(stacked ? Qt::AlignHCenter : Qt::AlignLeading);
  }
  // Alignments are set before the early return below, so a call from changeEvent(), which leaves
  // `columns_` alone, still renews them.
  for (QLabel* value : tileValues_) value->setAlignment(pageStart(this) | Qt::AlignVCenter);
  const int columns = inner < kTwoColumnsFrom ? 1 : 2;
  if (columns == columns_) return;
  columns_ = columns;
  const double ratio = columns == 1 ? 4.4 : 3.1;
  const int spacing = tiles_->spacing();
  // Two columns in 700 px with a spacing of 10 give tiles of (700 - 10) / 2 = 345 px, and 345 /
  // 3.1 makes them 111 px high.
  const int tileWidth = (inner - (columns - 1) * spacing) / columns;
  for (int i = 0; i < tileWidgets_.size(); ++i) {
    // Adding a tile that is already in the grid moves it to its new cell. With two columns, tile 3
    // lands in row 1, column 1, and tile 4 stands alone in row 2.
    tiles_->addWidget(tileWidgets_[i], i / columns, i % columns);
    // The floor of 48 px also covers a panel so narrow that the computed width is tiny or
    // negative.
    tileWidgets_[i]->setFixedHeight(std::max(48, int(tileWidth / ratio)));
  }
}

void AccountDetailsPanel::changeEvent(QEvent* event) {
  QWidget::changeEvent(event);
  if (event->type() == QEvent::LayoutDirectionChange) arrange();
}

void AccountDetailsPanel::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  // Tile heights follow the width, so they must be renewed even when the resize keeps the same
  // number of columns.
  columns_ = 0;
  arrange();
}

void AccountDetailsPanel::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  p.setBrush(QColor(255, 255, 255, 12));
  p.setPen(QPen(QColor(255, 255, 255, 24), 1));
  // The half-pixel inset puts the 1 px pen on pixel centres, so the outline stays sharp and is not
  // clipped at the widget's edge.
  p.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 22, 22);
}

}  // namespace torvane
