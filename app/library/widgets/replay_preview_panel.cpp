/*
 * Places a video card and an information box side by side and fills the box from a
 * ReplayPreviewContent. An overlay covers the card, draws the badge, the mark and the frame, and
 * turns a left click into openRequested. setContent changes texts and visibility and hands the
 * overlay its state. Positions are worked out in arrange, which runs again after setSizes, a
 * resize or a change of layout direction.
 */
#include "library/widgets/replay_preview_panel.h"

#include <QEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QStyle>
#include <QVBoxLayout>

#include "core/widgets/icons.h"
#include "library/replay/replay_values.h"

namespace torvane {

// Drawn over the picture (a GL view draws below its siblings): the frame, the badge and the
// mark, or the live-TV icon without a channel. The whole card is its click target.
class ReplayVideoOverlay : public QWidget {
 public:
  explicit ReplayVideoOverlay(QWidget* parent) : QWidget(parent) {}

  // The class has no Q_OBJECT and so no signals of its own; this callback carries the click out.
  // It may be empty.
  std::function<void()> onClick;
  // Decides both the drawing and the click: while false, only the icon and the frame are painted
  // and clicks do nothing.
  bool hasChannel = false;
  QColor theme;
  QString badge;

 protected:
  // Acts on release and only while the pointer is still inside, so a press can be called off by
  // dragging away from the card.
  void mouseReleaseEvent(QMouseEvent* event) override {
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()) && hasChannel &&
        onClick)
      onClick();
  }
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // Half a pixel inward puts the 1 px frame on whole pixels, which keeps it sharp and inside the
    // widget.
    const QRectF box = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    if (!hasChannel) {
      p.drawPixmap(QPointF(box.center().x() - 28, box.center().y() - 28),
                   iconPixmap(Icon::liveTv, 56, theme));
    } else {
      // The preview badge: small heavy white letters on 58 % black, corners of 8.
      QFont font = p.font();
      font.setPixelSize(11);
      font.setWeight(QFont::Black);
      p.setFont(font);
      const double width = QFontMetricsF(font).horizontalAdvance(badge) + 18;
      const QRectF label(box.left() + 12, box.bottom() - 12 - 24, width, 24);
      p.setPen(Qt::NoPen);
      p.setBrush(QColor(0, 0, 0, int(0.58 * 255)));
      p.drawRoundedRect(label, 8, 8);
      p.setPen(Qt::white);
      p.drawText(label, Qt::AlignCenter, badge);
      // The open-in-full mark (drawn only: the whole card is the target).
      const QRectF mark(box.right() - 12 - 36, box.bottom() - 12 - 36, 36, 36);
      p.setPen(Qt::NoPen);
      p.setBrush(QColor(0, 0, 0, 170));
      p.drawEllipse(mark);
      p.drawPixmap(mark.center() - QPointF(9, 9), iconPixmap(Icon::expand, 18, Qt::white));
    }
    QPainterPath frame;
    frame.addRoundedRect(box, 12, 12);
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(QColor(255, 255, 255, 30), 1));
    p.drawPath(frame);
  }
};

namespace {

// Makes a wrapping label with a transparent background, so the box's fill shows through. maxLines
// limits the height only: QLabel does not shorten the text, so what does not fit is cut off.
QLabel* infoLabel(const char* name, const QString& style, int maxLines) {
  auto* label = new QLabel;
  label->setObjectName(QString::fromLatin1(name));
  label->setWordWrap(true);
  label->setStyleSheet(style + QStringLiteral(" background: transparent;"));
  label->setMaximumHeight(QFontMetrics(label->font()).lineSpacing() * maxLines + 24);
  label->setTextInteractionFlags(Qt::NoTextInteraction);
  return label;
}

}  // namespace

ReplayPreviewPanel::ReplayPreviewPanel(QWidget* video, QWidget* parent) : QWidget(parent), video_(video) {
  setObjectName(QStringLiteral("ReplayPreviewPanel"));
  card_ = new QWidget(this);
  card_->setObjectName(QStringLiteral("ReplayVideoCard"));
  card_->setAttribute(Qt::WA_StyledBackground);
  card_->setStyleSheet(QStringLiteral("#ReplayVideoCard { background: black; border-radius: 12px; }"));
  card_->setCursor(Qt::PointingHandCursor);
  // The card becomes the Qt parent and deletes the video with its other children. The pointer may
  // be null, so each later use checks it.
  if (video_) video_->setParent(card_);
  overlay_ = new ReplayVideoOverlay(card_);
  overlay_->onClick = [this] { Q_EMIT openRequested(); };

  info_ = new QWidget(this);
  info_->setObjectName(QStringLiteral("ReplayInfoBox"));
  info_->setAttribute(Qt::WA_StyledBackground);
  info_->setStyleSheet(
      QStringLiteral("#ReplayInfoBox { background: rgba(255,255,255,0.06); border: 1px solid"
                     " rgba(255,255,255,0.10); border-radius: 12px; }"));
  auto* column = new QVBoxLayout(info_);
  column->setContentsMargins(18, 18, 18, 18);
  column->setSpacing(6);
  name_ = infoLabel("ReplayInfoName", QStringLiteral("color: white; font-size: 22px; font-weight: 900;"), 2);
  category_ =
      infoLabel("ReplayInfoCategory", QStringLiteral("color: rgba(255,255,255,0.6); font-size: 14px;"), 2);
  programme_ =
      infoLabel("ReplayInfoProgramme", QStringLiteral("color: white; font-size: 16px; font-weight: 700;"), 4);
  time_ = infoLabel("ReplayInfoTime", QStringLiteral("font-size: 14px; font-weight: 700;"), 2);
  hint_ = infoLabel("ReplayInfoHint", QStringLiteral("font-size: 13px;"), 3);
  column->addWidget(name_);
  column->addWidget(category_);
  column->addSpacing(8);
  column->addWidget(programme_);
  column->addWidget(time_);
  column->addStretch(1);
  column->addWidget(hint_);
  // Not part of the column: the mark floats in the box's upper corner, where arrange puts it.
  historyMark_ = new QLabel(info_);
  historyMark_->setObjectName(QStringLiteral("ReplayHistoryMark"));
  historyMark_->setFixedSize(36, 36);
  historyMark_->setAlignment(Qt::AlignCenter);
  historyMark_->setStyleSheet(QStringLiteral("background: rgba(255,255,255,0.08); border-radius: 18px;"));
}

// Channel and archive are checked separately. Without a channel the name turns into the prompt to
// select one, the category into the "no category" text, which also serves a channel with an empty
// category, and the video is hidden. The overlay's fields are plain members, so it needs the
// update at the end to show them.
void ReplayPreviewPanel::setContent(const ReplayPreviewContent& content, const Translations& texts) {
  const bool has = content.channel.has_value();
  name_->setText(has ? content.channel->name : texts.selectAChannel());
  category_->setText(has && !content.channel->categoryName.isEmpty() ? content.channel->categoryName
                                                                     : texts.noCategory());
  // The first programme in the server's order, not the one running now.
  const bool programme = !content.archive.isEmpty();
  programme_->setVisible(programme);
  time_->setVisible(programme);
  if (programme) {
    programme_->setText(content.archive.first().title);
    time_->setText(formatProgrammeTimeRange(content.archive.first(), content.locale, content.use24Hour));
  } else {
    // Clearing as well as hiding keeps programmeTitle and programmeTime from returning the
    // previous channel's texts.
    programme_->clear();
    time_->clear();
  }
  // A new style sheet replaces the old one entirely, so the size, weight and background from the
  // constructor are repeated with the colour.
  time_->setStyleSheet(
      QStringLiteral("color: %1; font-size: 14px; font-weight: 700; background: transparent;")
          .arg(content.theme.name()));
  hint_->setText(texts.livePreviewHint());
  hint_->setStyleSheet(
      QStringLiteral("color: %1; font-size: 13px; background: transparent;").arg(content.theme.name()));
  historyMark_->setPixmap(iconPixmap(Icon::history, 20, Qt::white));
  if (video_) video_->setVisible(has);
  overlay_->hasChannel = has;
  overlay_->theme = content.theme;
  overlay_->badge = texts.preview();
  overlay_->setCursor(has ? Qt::PointingHandCursor : Qt::ArrowCursor);
  overlay_->update();
}

// arrange is called directly because a new card width alone causes no resize event.
void ReplayPreviewPanel::setSizes(int height, int cardWidth) {
  setFixedHeight(height);
  cardWidth_ = cardWidth;
  arrange();
}

void ReplayPreviewPanel::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  arrange();
}

// Switching between left-to-right and right-to-left leaves the size as it is, so resizeEvent would
// not place the parts again.
void ReplayPreviewPanel::changeEvent(QEvent* event) {
  QWidget::changeEvent(event);
  if (event->type() == QEvent::LayoutDirectionChange) arrange();
}

void ReplayPreviewPanel::arrange() {
  const int h = height();
  // Keeps 120 px for the information box after the 12 px gap. A panel 500 wide cuts a 430 card to
  // 368; below 132 the card's width is 0.
  const int cardWidth = std::min(cardWidth_, std::max(0, width() - 12 - 120));
  const QRect card(0, 0, cardWidth, h);
  const QRect info(cardWidth + 12, 0, std::max(0, width() - cardWidth - 12), h);
  // The rectangles are written for left-to-right and visualRect mirrors them: in right-to-left
  // layout that 368 px card starts at x = 132.
  card_->setGeometry(QStyle::visualRect(layoutDirection(), rect(), card));
  info_->setGeometry(QStyle::visualRect(layoutDirection(), rect(), info));
  if (video_) video_->setGeometry(card_->rect().adjusted(1, 1, -1, -1));
  overlay_->setGeometry(card_->rect());
  // The overlay has to lie above the video, both to be seen and to get the clicks.
  overlay_->raise();
  const QRect mark(info_->width() - 10 - 36, 10, 36, 36);
  historyMark_->setGeometry(QStyle::visualRect(layoutDirection(), info_->rect(), mark));
  // The name stops short of the mark on its side: a Latin name keeps to the left in right-to-left
  // layout too, where the mark sits.
  const int room = 36 + 10 + 8 - 18;  // the mark and a gap, less the column's margin
  const bool rtl = layoutDirection() == Qt::RightToLeft;
  // room comes to 36 px. Contents margins are not mirrored by Qt, so the side is picked by hand.
  name_->setContentsMargins(rtl ? room : 0, 0, rtl ? 0 : room, 0);
}

QString ReplayPreviewPanel::nameText() const {
  return name_->text();
}
QString ReplayPreviewPanel::categoryText() const {
  return category_->text();
}
QString ReplayPreviewPanel::programmeTitle() const {
  return programme_->text();
}
QString ReplayPreviewPanel::programmeTime() const {
  return time_->text();
}
QString ReplayPreviewPanel::hintText() const {
  return hint_->text();
}

}  // namespace torvane
