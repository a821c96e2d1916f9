/*
 * Opens a panel at the bottom of a host widget, above a backdrop that covers the host. openOver
 * makes the sheet a child of the backdrop and watches the host for resizes. A press on the
 * backdrop, Escape or a downward drag ends in dismiss, a choice in finish, and both run
 * closeSheet. Closing deletes the backdrop and the sheet with it, so a sheet object serves one
 * opening.
 */
#include "player/widgets/player_bottom_sheet.h"

#include <QEvent>
#include <QKeyEvent>
#include <QLayout>
#include <QMouseEvent>
#include <algorithm>

namespace torvane {
namespace {

// Covers the player while a sheet is open: takes every press and lets the sheet decide.
class SheetBackdrop : public QWidget {
 public:
  SheetBackdrop(QWidget* host, PlayerBottomSheet* sheet) : QWidget(host), sheet_(sheet) {
    setAttribute(Qt::WA_StyledBackground);
    setStyleSheet(QStringLiteral("background: rgba(0, 0, 0, 82);"));
  }

 protected:
  void mousePressEvent(QMouseEvent* event) override {
    event->accept();
    if (sheet_) sheet_->dismiss();
  }

 private:
  QPointer<PlayerBottomSheet> sheet_;
};

}  // namespace

PlayerBottomSheet::PlayerBottomSheet(double maxHeightFactor, QWidget* parent)
    : QFrame(parent), maxHeightFactor_(maxHeightFactor) {
  setObjectName(QStringLiteral("playerBottomSheet"));
  setAttribute(Qt::WA_StyledBackground);
  const QColor bg = background();
  setStyleSheet(
      QStringLiteral("#playerBottomSheet { background: rgb(%1, %2, %3); border-top-left-radius: 20px; "
                     "border-top-right-radius: 20px; }")
          .arg(bg.red())
          .arg(bg.green())
          .arg(bg.blue()));
}

void PlayerBottomSheet::openOver(QWidget* host) {
  // A set backdrop_ means the sheet is open, so a second call does nothing.
  if (!host || backdrop_) return;
  auto* backdrop = new SheetBackdrop(host, this);
  backdrop_ = backdrop;
  // Remembered before the sheet takes the focus, so that closeSheet can give it back.
  focusBefore_ = host->window()->focusWidget();
  setParent(backdrop);
  host->installEventFilter(this);
  relayout();
  backdrop->show();
  backdrop->raise();
  show();
  setFocus(Qt::PopupFocusReason);
}

void PlayerBottomSheet::relayout() {
  if (!backdrop_) return;
  QWidget* host = backdrop_->parentWidget();
  backdrop_->setGeometry(host->rect());
  setGeometry(placement(backdrop_->rect()));
}

QRect PlayerBottomSheet::placement(const QRect& area) const {
  const int width = std::min(kMaxWidth, area.width());
  const int limit = int(area.height() * maxHeightFactor_);
  // The inner max keeps the clamp bounds in order even for a negative limit. With a height of 600
  // and a factor of 0.5, a preferred 400 becomes 300.
  const int height = std::clamp(preferredHeight(width), 0, std::max(0, limit));
  // QRect::bottom() is one less than the real edge, hence the + 1: for a 600 px area and a 300 px
  // sheet, y is 599 + 1 - 300 = 300.
  return {area.x() + (area.width() - width) / 2, area.bottom() + 1 - height, width, height};
}

int PlayerBottomSheet::preferredHeight(int width) const {
  // Wrapped text can need more height in a narrow sheet, so a layout that depends on width is
  // asked for the height at this width.
  if (QLayout* l = layout())
    return l->hasHeightForWidth() ? l->totalHeightForWidth(width) : l->totalSizeHint().height();
  return sizeHint().height();
}

void PlayerBottomSheet::dismiss() {
  closeSheet(false);
}

void PlayerBottomSheet::finish() {
  closeSheet(true);
}

void PlayerBottomSheet::closeSheet(bool withChoice) {
  if (!backdrop_) return;
  QWidget* backdrop = backdrop_;
  // Cleared first, so a further close request from a focus change or a signal handler returns at
  // once and the signals go out only once.
  backdrop_ = nullptr;
  if (QWidget* host = backdrop->parentWidget()) host->removeEventFilter(this);
  backdrop->hide();
  // Deferred because this can run inside an event handler of the backdrop or the sheet.
  backdrop->deleteLater();  // takes the sheet with it
  if (focusBefore_ && focusBefore_->isVisible()) focusBefore_->setFocus(Qt::PopupFocusReason);
  // dismissed() means closed without a choice; closed() follows in both cases.
  if (!withChoice) Q_EMIT dismissed();
  Q_EMIT closed();
}

void PlayerBottomSheet::changeEvent(QEvent* event) {
  if (event->type() == QEvent::LocaleChange) retranslate();
  QFrame::changeEvent(event);
}

bool PlayerBottomSheet::eventFilter(QObject* watched, QEvent* event) {
  // Only the host's resizes matter; the event still goes on to the host.
  if (backdrop_ && watched == backdrop_->parentWidget() && event->type() == QEvent::Resize) relayout();
  return QFrame::eventFilter(watched, event);
}

void PlayerBottomSheet::keyPressEvent(QKeyEvent* event) {
  if (event->key() == Qt::Key_Escape && isOpen()) {
    event->accept();
    dismiss();
    return;
  }
  QFrame::keyPressEvent(event);
}

void PlayerBottomSheet::mousePressEvent(QMouseEvent* event) {
  dragStartY_ = int(event->globalPosition().y());
  event->accept();  // a press on the panel never reaches the backdrop
}

void PlayerBottomSheet::mouseMoveEvent(QMouseEvent* event) {
  // A start of -1 means no drag is being tracked. It is reset before dismissing, so later moves of
  // the same press do nothing.
  if (dragStartY_ >= 0 && event->globalPosition().y() - dragStartY_ >= kDismissDragPx) {
    dragStartY_ = -1;
    dismiss();
  }
  event->accept();
}

void PlayerBottomSheet::mouseReleaseEvent(QMouseEvent* event) {
  dragStartY_ = -1;
  event->accept();
}

}  // namespace torvane
