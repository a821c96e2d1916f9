/*
 * Draws a saved playlist as one clickable card. The constructor copies the entry, builds the
 * avatar, the text lines and the trailing sign, and fixes whether the card is the current one;
 * afterwards the badge text and the busy state are what callers change. The look follows from two
 * values: current_ picks the badge, glow and icon, while emphasis_ blends the painted background
 * and border from plain to themed. The texts elide themselves to the room the layout leaves them,
 * and the child labels sit on top of what paintEvent draws.
 */
#include "accounts/screens/playlist_card.h"

#include <QBoxLayout>
#include <QEvent>
#include <QGraphicsDropShadowEffect>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QVariantAnimation>
#include <cmath>

#include "accounts/screens/saved_playlist_formatting.h"
#include "core/screens/progress_spinner.h"
#include "core/widgets/artwork_image_cache.h"
#include "core/widgets/icons.h"

namespace torvane {

namespace {

// A 70 x 70 circle tinted with the theme colour: the server icon, or a person pictogram.
class PlaylistAvatar : public QWidget {
 public:
  PlaylistAvatar(const QColor& theme, QWidget* parent) : QWidget(parent), theme_(theme) {
    setFixedSize(70, 70);
  }
  // Called from the image cache's callback, possibly after the first paint, so it asks for a
  // repaint; until then the pictogram shows.
  void setImage(const QImage& image) {
    image_ = image;
    update();
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    QPainterPath circle;
    circle.addEllipse(QRectF(rect()));
    QColor tint = theme_;
    tint.setAlphaF(0.22);
    p.fillPath(circle, tint);
    if (!image_.isNull()) {
      p.setClipPath(circle);
      // Scaled to device pixels and drawn at logical size, so it stays sharp on dense displays. At
      // a ratio of 2 a 200 x 100 image is fitted over 140 x 140 as 280 x 140, which is 140 x 70
      // logical; it is drawn from x = (70 - 140) / 2 = -35, and the clip cuts off both sides.
      const QImage scaled = image_.scaled(size() * devicePixelRatioF(), Qt::KeepAspectRatioByExpanding,
                                          Qt::SmoothTransformation);
      const QSizeF logical = QSizeF(scaled.size()) / devicePixelRatioF();
      p.drawImage(
          QRectF(QPointF((width() - logical.width()) / 2, (height() - logical.height()) / 2), logical),
          scaled);
      return;
    }
    // Without an image a head and shoulders are drawn, at coordinates that assume the fixed 70 x
    // 70 size.
    p.setPen(Qt::NoPen);
    p.setBrush(theme_);
    p.drawEllipse(QPointF(35, 27), 9, 9);
    QPainterPath body;
    body.moveTo(19, 52);
    body.cubicTo(19, 38, 51, 38, 51, 52);
    body.closeSubpath();
    p.drawPath(body);
  }

 private:
  QColor theme_;
  QImage image_;
};

// One line that ends in "…" when it does not fit, measured with the label's own (styled) font.
class ElidedLabel : public QLabel {
 public:
  explicit ElidedLabel(const QString& text) : full_(text) {
    setToolTip(text);
    // With the Ignored policy the layout may make the label narrower than its text; otherwise a
    // long name would claim its full width and push the badge and sign aside.
    setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    setMinimumWidth(0);
    // Clicks pass through to the card, which is the button.
    setAttribute(Qt::WA_TransparentForMouseEvents);
    alignToStart();
    elide();
  }

 protected:
  void resizeEvent(QResizeEvent* event) override {
    QLabel::resizeEvent(event);
    elide();
  }
  void changeEvent(QEvent* event) override {
    QLabel::changeEvent(event);
    // A new font changes the text's width, so the cut is measured again.
    if (event->type() == QEvent::FontChange || event->type() == QEvent::StyleChange) elide();
    if (event->type() == QEvent::LayoutDirectionChange) alignToStart();
  }

 private:
  // A plain-text label aligns by its text's own direction: a Latin name on a right-to-left card
  // would sit at the far side. The start follows the card's direction instead.
  void alignToStart() {
    setAlignment(Qt::AlignAbsolute | Qt::AlignVCenter |
                 (layoutDirection() == Qt::RightToLeft ? Qt::AlignRight : Qt::AlignLeft));
  }

  void elide() {
    const int room = contentsRect().width();
    // Before the first layout there may be no width yet; the full text then stands in until a
    // resize elides it.
    const QString shown = room > 0 ? fontMetrics().elidedText(full_, Qt::ElideRight, room) : full_;
    // Setting the text makes the label ask for a new layout, so an unchanged text is not set
    // again.
    if (shown != text()) setText(shown);
  }

  QString full_;
};

}  // namespace

// Computes the relative luminance L and compares (L + 0.05)² with 0.15, which puts the border at L
// of about 0.337. Pure red has L = 0.2126 and gives 0.069, so it is dark; pure green has L =
// 0.7152 and gives 0.586, so it is not.
bool PlaylistCard::isDark(const QColor& color) {
  // Turns an sRGB channel in 0..1 into linear light, which the weights below expect.
  const auto channel = [](double c) { return c <= 0.03928 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4); };
  const double luminance =
      0.2126 * channel(color.redF()) + 0.7152 * channel(color.greenF()) + 0.0722 * channel(color.blueF());
  return (luminance + 0.05) * (luminance + 0.05) <= 0.15;
}

PlaylistCard::PlaylistCard(const SavedPlaylistEntry& entry, bool current, const QColor& themeColor,
                           ArtworkImageCache& images, QWidget* parent)
    : QAbstractButton(parent), entry_(entry), current_(current), theme_(themeColor) {
  setObjectName(QStringLiteral("PlaylistCard"));
  setCursor(Qt::PointingHandCursor);
  setMaximumSize(360, 168);
  setMinimumHeight(110);
  setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);

  auto* row = new QHBoxLayout(this);
  row->setContentsMargins(16, 14, 16, 14);
  row->setSpacing(14);
  auto* avatar = new PlaylistAvatar(theme_, this);
  avatar_ = avatar;
  row->addWidget(avatar_);
  if (!entry_.serverIcon.trimmed().isEmpty()) {
    images.load(entry_.serverIcon, avatar, [avatar](const QImage& image) { avatar->setImage(image); });
  }

  auto* texts = new QVBoxLayout;
  texts->setSpacing(3);
  auto* nameRow = new QHBoxLayout;
  nameRow->setSpacing(8);
  name_ = new ElidedLabel(playlistDisplayName(entry_));
  name_->setObjectName(QStringLiteral("PlaylistName"));
  name_->setStyleSheet(QStringLiteral("color: white; font-size: 16px; font-weight: 700;"));
  nameRow->addWidget(name_, 1);
  badge_ = new QLabel;
  badge_->setObjectName(QStringLiteral("PlaylistCurrentBadge"));
  // The badge is filled with the theme colour, so its text colour depends on how dark that is. The
  // text itself comes later through setCurrentLabel().
  badge_->setStyleSheet(QStringLiteral("background: %1; color: %2; border-radius: 9px; padding: 1px 8px;"
                                       " font-size: 11px; font-weight: 700;")
                            .arg(theme_.name(QColor::HexArgb), isDark(theme_) ? "white" : "black"));
  badge_->setVisible(current_);
  nameRow->addWidget(badge_);
  texts->addLayout(nameRow);
  auto* user = new ElidedLabel(entry_.username);
  user->setStyleSheet(QStringLiteral("color: rgba(255,255,255,0.72); font-size: 13px;"));
  texts->addWidget(user);
  auto* server = new ElidedLabel(playlistServerLabel(entry_));
  server->setStyleSheet(QStringLiteral("color: rgba(255,255,255,0.5); font-size: 12px;"));
  texts->addWidget(server);
  row->addLayout(texts, 1);

  sign_ = new QLabel;
  sign_->setObjectName(QStringLiteral("PlaylistSign"));
  sign_->setFixedWidth(28);
  sign_->setAlignment(Qt::AlignCenter);
  row->addWidget(sign_);
  spinner_ = new ProgressSpinner(22, 2, theme_);
  spinner_->hide();
  row->addWidget(spinner_);

  animation_ = new QVariantAnimation(this);
  animation_->setDuration(180);
  connect(animation_, &QVariantAnimation::valueChanged, this, [this](const QVariant& value) {
    emphasis_ = value.toDouble();
    update();
  });
  animation_->setStartValue(0.0);
  animation_->setEndValue(current_ ? 1.0 : 0.0);
  // Other cards never start the animation and keep emphasis_ at 0, the plain look. The effect set
  // here is also what hasGlow() tests for.
  if (current_) {
    animation_->start();
    auto* glow = new QGraphicsDropShadowEffect(this);
    glow->setColor(QColor(theme_.red(), theme_.green(), theme_.blue(), 110));
    glow->setBlurRadius(26);
    glow->setOffset(0, 8);
    setGraphicsEffect(glow);
  }
  updateSign();
}

// With the Fixed vertical policy this makes a card 120 high, while its width may vary up to the
// maximum of 360.
QSize PlaylistCard::sizeHint() const {
  return {360, 120};
}

bool PlaylistCard::hasGlow() const {
  return graphicsEffect() != nullptr;
}

QString PlaylistCard::nameText() const {
  return playlistDisplayName(entry_);
}

void PlaylistCard::setCurrentLabel(const QString& text) {
  badge_->setText(text);
}

void PlaylistCard::setBusy(bool busy) {
  busy_ = busy;
  updateSign();
}

// Busy wins over current: the current card also shows the spinner while it is being checked.
PlaylistCard::Sign PlaylistCard::sign() const {
  if (busy_) return Sign::busy;
  return current_ ? Sign::home : Sign::download;
}

// Shows either the spinner or the icon, never both. The constructor calls this last because both
// widgets must exist.
void PlaylistCard::updateSign() {
  spinner_->setVisible(busy_);
  sign_->setVisible(!busy_);
  const QColor color = current_ ? theme_ : QColor(255, 255, 255, 110);
  sign_->setPixmap(iconPixmap(current_ ? Icon::home : Icon::download, 22, color));
}

void PlaylistCard::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  // The border is up to 1.6 wide and centred on the box edge, so it reaches 0.8 outwards; the
  // inset of 1 keeps it from being clipped.
  const QRectF box = QRectF(rect()).adjusted(1, 1, -1, -1);
  // Blends each channel and the alpha by emphasis_. Halfway through the animation the fill's alpha
  // lies between 10/255 (0.04) and 0.14, at about 0.09.
  const auto mix = [this](const QColor& plain, const QColor& current) {
    const double e = emphasis_;
    return QColor::fromRgbF(plain.redF() + (current.redF() - plain.redF()) * e,
                            plain.greenF() + (current.greenF() - plain.greenF()) * e,
                            plain.blueF() + (current.blueF() - plain.blueF()) * e,
                            plain.alphaF() + (current.alphaF() - plain.alphaF()) * e);
  };
  QColor fillCurrent = theme_;
  fillCurrent.setAlphaF(0.14);
  p.setBrush(mix(QColor(255, 255, 255, 10), fillCurrent));
  p.setPen(QPen(mix(QColor(255, 255, 255, 26), theme_), 1 + 0.6 * emphasis_));
  p.drawRoundedRect(box, 18, 18);
  // The focus ring lies 2 inside the border with a radius smaller by 2, so the two curves run
  // parallel.
  if (hasFocus()) {
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(QColor(255, 255, 255, 160), 1.2));
    p.drawRoundedRect(box.adjusted(2, 2, -2, -2), 16, 16);
  }
}

}  // namespace torvane
